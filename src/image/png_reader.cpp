// PNG reading through libpng's simplified reader, which converts every colour type and bit depth
// to RGBA8.

#include <png.h>

#include "image/image_codec.hpp"
#include "image/image_formats.hpp"
#include "image/image_texts.hpp"

namespace zv::image {

Result<RgbaImage, std::string> decode_png(std::span<const std::uint8_t> bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        return unexpected(std::string(png.message));
    }
    if (!fits_decode_limit(png.width, png.height)) {
        png_image_free(&png);
        return unexpected(std::string(texts::kImageTooLarge));
    }
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image{png.width, png.height, {}};
    image.pixels.resize(static_cast<std::size_t>(pixel_count(png.width, png.height)) * 4);
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        std::string message = png.message;
        png_image_free(&png);
        return unexpected(std::move(message));
    }
    return image;
}

Result<ImageSize, std::string> read_png_size(std::span<const std::uint8_t> bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        return unexpected(std::string(png.message));
    }
    const ImageSize size{png.width, png.height};
    png_image_free(&png);
    return size;
}

}  // namespace zv::image
