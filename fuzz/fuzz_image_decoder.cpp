// Feeds arbitrary bytes to the picture decoders (PNG and JPEG, chosen by content) and, when a
// picture comes out, to the mosaic and the PNG encoder: none may crash, leak, read out of bounds or
// allocate without bound, whatever size a header declares, and the size read from the header alone
// must be the size decoded.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image/image_codec.hpp"
#include "image/image_mosaic.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto declared = zv::image::read_image_size(bytes);
    auto image = zv::image::decode_image(bytes);
    if (!image) return 0;
    // What the header declares is what decoding gives.
    if (!declared || declared->width != image->width || declared->height != image->height) std::abort();
    // Keep the rest cheap: a decoded picture may legitimately be a few hundred megabytes.
    if (static_cast<std::uint64_t>(image->width) * image->height <= 1 << 20) {
        (void)zv::image::encode_png(*image);
        (void)zv::image::mosaic_image_region(bytes, zv::model::Rect{1.5, 2, 30, 17});
    }
    return 0;
}
