// PNG reading. Pictures as this system writes them (8-bit RGBA or RGB, not interlaced, no chunk
// that changes colours) are read directly: their compressed rows are inflated in one pass over the
// IDAT chunks straight into the pixel buffer and unfiltered there in place, faster than libpng's
// row by row.
// Everything else goes through libpng's simplified reader, which converts every colour type and bit
// depth to RGBA8, and so does any picture in which the direct reader meets something unusual (a bad
// checksum, a short or overlong stream, an unknown filter), so that damaged files succeed or fail
// exactly as libpng decides. Only a file whose chunks before the pixels run past its end is refused
// before libpng sees it (see header_chunks_fit).

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>

#include "image/image_codec.hpp"
#include "image/image_formats.hpp"
#include "image/image_texts.hpp"

namespace zv::image {
namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kChunkFraming = 12;  // length, type, CRC
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr std::uint32_t kHeaderLength = 13;
constexpr std::uint8_t kColorRgb = 2, kColorRgba = 6;

// Chunks that leave RGBA8 pixels as they are; any other ancillary chunk (gamma, colour profile,
// transparency, palette) sends the picture to libpng, which applies it.
constexpr std::string_view kPassiveChunks[] = {"pHYs", "tIME", "tEXt", "zTXt", "iTXt"};

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct DirectPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned channels = 0;                          // 3 or 4
    std::vector<std::span<const std::uint8_t>> idat;  // the compressed rows, chunk by chunk
};

bool read_header(std::span<const std::uint8_t> data, DirectPicture& picture) {
    if (data.size() != kHeaderLength) return false;
    picture.width = be32(data.data());
    picture.height = be32(data.data() + 4);
    const std::uint8_t depth = data[8], color = data[9], compression = data[10], filter = data[11],
                       interlace = data[12];
    if (depth != 8 || (color != kColorRgb && color != kColorRgba) || compression != 0 || filter != 0 ||
        interlace != 0) {
        return false;
    }
    picture.channels = color == kColorRgba ? 4 : 3;
    return picture.width > 0 && picture.height > 0 && picture.width <= PNG_USER_WIDTH_MAX &&
           picture.height <= PNG_USER_HEIGHT_MAX && fits_decode_limit(picture.width, picture.height);
}

// The layout of a picture the direct reader can take, or none. Every chunk's CRC is checked.
std::optional<DirectPicture> direct_picture(std::span<const std::uint8_t> bytes) {
    DirectPicture picture;
    bool header = false, idat_ended = false;
    for (std::size_t at = kSignatureSize; bytes.size() - at >= kChunkFraming;) {
        const std::uint32_t length = be32(&bytes[at]);
        if (length > kMaxChunkLength || length > bytes.size() - at - kChunkFraming) return std::nullopt;
        const std::uint8_t* typed = &bytes[at + 4];
        if (crc32_z(0, typed, length + 4) != be32(typed + 4 + length)) return std::nullopt;
        const std::string_view type(reinterpret_cast<const char*>(typed), 4);
        const auto data = bytes.subspan(at + 8, length);
        at += kChunkFraming + length;
        if (!header) {
            if (type != "IHDR" || !read_header(data, picture)) return std::nullopt;
            header = true;
        } else if (type == "IDAT") {
            if (idat_ended) return std::nullopt;
            picture.idat.push_back(data);
        } else {
            idat_ended = !picture.idat.empty();
            if (type == "IEND") return idat_ended ? std::optional(std::move(picture)) : std::nullopt;
            if (std::find(std::begin(kPassiveChunks), std::end(kPassiveChunks), type) == std::end(kPassiveChunks)) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

// libpng reads each chunk before the first IDAT into a buffer of the length the chunk declares,
// allocated and cleared before a byte of it is read, so that a few bytes could declare gigabytes.
// Such a chunk can only end in libpng's error for data that is not there, which is given at once.
// From the first IDAT on, chunks are read piece by piece; an early IEND or a length over 2^31 - 1
// fails in libpng before anything is allocated for it.
bool header_chunks_fit(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kLengthAndType = 8;
    for (std::size_t at = kSignatureSize; at + kLengthAndType <= bytes.size();) {
        const std::uint32_t length = be32(&bytes[at]);
        const std::string_view type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (type == "IDAT" || type == "IEND" || length > kMaxChunkLength) return true;
        if (length > bytes.size() - at - kLengthAndType) return false;
        at += kChunkFraming + length;  // past the end when the CRC is cut short: a small read fails
    }
    return true;
}

// The most bytes a zlib stream inflates to for each of its bytes: a deflate match of 258 bytes takes
// at least two bits.
constexpr std::uint64_t kMostInflatedPerByte = 258 * 8 / 2;

// Whether the IDAT chunks hold bytes enough to inflate to the pixels that the header declares. A file
// with fewer can only end in an error for data that is not there, once both readers allocated and
// cleared the whole picture's buffer: a header and an empty stream would cost 512 MiB each time.
// Headers either reader refuses anyway are left to it.
bool idat_may_fill(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kHeaderData = kSignatureSize + 8;
    if (bytes.size() < kHeaderData + kHeaderLength || be32(&bytes[kSignatureSize]) != kHeaderLength ||
        std::string_view(reinterpret_cast<const char*>(&bytes[kSignatureSize + 4]), 4) != "IHDR") {
        return true;
    }
    const std::uint32_t width = be32(&bytes[kHeaderData]);
    const std::uint32_t height = be32(&bytes[kHeaderData + 4]);
    const std::uint8_t depth = bytes[kHeaderData + 8];
    const std::uint8_t color = bytes[kHeaderData + 9];
    // Samples per pixel by colour type: grey, -, RGB, palette, grey and alpha, -, RGBA.
    constexpr unsigned kSamples[] = {1, 0, 3, 1, 2, 0, 4};
    if (color >= std::size(kSamples) || kSamples[color] == 0 || !fits_decode_limit(width, height)) return true;
    const std::uint64_t pixel_bytes = pixel_count(width, height) * depth * kSamples[color] / 8;
    std::uint64_t idat = 0;
    for (std::size_t at = kSignatureSize; bytes.size() - at >= 8;) {
        const std::uint32_t length = be32(&bytes[at]);
        if (std::string_view(reinterpret_cast<const char*>(&bytes[at + 4]), 4) == "IDAT") {
            idat += std::min<std::uint64_t>(length, bytes.size() - at - 8);
        }
        if (length > bytes.size() - at - 8) break;
        at += std::min<std::size_t>(kChunkFraming + length, bytes.size() - at);
    }
    return idat * kMostInflatedPerByte >= pixel_bytes;
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes one row's filter. `in` holds the filtered bytes (kChannels per pixel), `out` receives
// RGBA, `above` is the RGBA row above (zeros for the first). `out` may lie up to the whole row
// before `in` in the same buffer: each byte is read before anything is written over it.
template <unsigned kChannels, typename Predict>
void unfilter_pixels(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* above, std::uint32_t width,
                     Predict predict) {
    std::uint8_t left[kChannels] = {}, up_left[kChannels] = {};
    for (std::uint32_t x = 0; x < width; ++x, in += kChannels, out += 4, above += 4) {
        for (unsigned c = 0; c < kChannels; ++c) {
            const std::uint8_t up = above[c];
            left[c] = static_cast<std::uint8_t>(in[c] + predict(left[c], up, up_left[c]));
            up_left[c] = up;
            out[c] = left[c];
        }
        if constexpr (kChannels == 3) out[3] = 0xFF;
    }
}

template <unsigned kChannels>
bool unfilter_row(std::uint8_t filter, const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* above,
                  std::uint32_t width) {
    switch (filter) {
        case 0: unfilter_pixels<kChannels>(in, out, above, width, [](int, int, int) { return 0; }); return true;
        case 1: unfilter_pixels<kChannels>(in, out, above, width, [](int left, int, int) { return left; }); return true;
        case 2: unfilter_pixels<kChannels>(in, out, above, width, [](int, int up, int) { return up; }); return true;
        case 3:
            unfilter_pixels<kChannels>(in, out, above, width, [](int left, int up, int) { return (left + up) / 2; });
            return true;
        case 4: unfilter_pixels<kChannels>(in, out, above, width, paeth); return true;
        default: return false;
    }
}

struct Inflater {
    z_stream z{};
    bool open = inflateInit(&z) == Z_OK;
    ~Inflater() {
        if (open) inflateEnd(&z);
    }
};

// Inflates the zlib stream that the IDAT chunks hold, chunk after chunk, into exactly `size` bytes
// at `out`. The stream must end with the last chunk's last byte and fill `out` exactly; its Adler-32
// is checked on the way.
bool inflate_rows(const std::vector<std::span<const std::uint8_t>>& idat, std::uint8_t* out, std::size_t size) {
    Inflater inflater;
    if (!inflater.open) return false;
    z_stream& z = inflater.z;
    z.next_out = out;
    std::size_t out_left = size;
    int status = Z_OK;
    for (const auto& data : idat) {
        if (status == Z_STREAM_END) return false;  // chunks after the end of the stream
        z.next_in = const_cast<Bytef*>(data.data());
        std::size_t in_left = data.size();
        // zlib counts in uInt: large chunks and buffers are handed over in pieces.
        while (status == Z_OK && (in_left > 0 || z.avail_in > 0)) {
            const uInt in_piece = static_cast<uInt>(std::min<std::size_t>(in_left, UINT_MAX - z.avail_in));
            z.avail_in += in_piece;
            in_left -= in_piece;
            const uInt out_piece = static_cast<uInt>(std::min<std::size_t>(out_left, UINT_MAX - z.avail_out));
            z.avail_out += out_piece;
            out_left -= out_piece;
            status = inflate(&z, Z_NO_FLUSH);
        }
        if (status != Z_OK && status != Z_STREAM_END) return false;
    }
    return status == Z_STREAM_END && z.avail_in == 0 && z.avail_out == 0 && out_left == 0;
}

// Inflates the rows to the end of `pixels` and unfilters them forward into RGBA from its start:
// the RGBA rows never overtake the filtered bytes still to be read. False on anything unusual.
bool read_direct(const DirectPicture& picture, std::vector<std::uint8_t>& pixels) {
    const std::size_t in_row = std::size_t{picture.width} * picture.channels + 1;
    const std::size_t out_row = std::size_t{picture.width} * 4;
    const std::size_t filtered = in_row * picture.height;
    const std::size_t rgba = out_row * picture.height;
    pixels.resize(std::max(rgba, filtered));
    std::uint8_t* rows = pixels.data() + (pixels.size() - filtered);
    if (!inflate_rows(picture.idat, rows, filtered)) return false;

    const std::vector<std::uint8_t> zeros(out_row);
    const std::uint8_t* above = zeros.data();
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* in = rows + in_row * y;
        std::uint8_t* out = pixels.data() + out_row * y;
        const bool done = picture.channels == 4 ? unfilter_row<4>(in[0], in + 1, out, above, picture.width)
                                                : unfilter_row<3>(in[0], in + 1, out, above, picture.width);
        if (!done) return false;
        above = out;
    }
    pixels.resize(rgba);
    return true;
}

// Reads the header into `png`, a cleared png_image; on failure nothing is left to free.
Result<void, std::string> begin_libpng_read(png_image& png, std::span<const std::uint8_t> bytes) {
    if (!header_chunks_fit(bytes)) return unexpected(std::string(texts::kPngDataMissing));
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        return unexpected(std::string(png.message));
    }
    return {};
}

Result<RgbaImage, std::string> decode_with_libpng(std::span<const std::uint8_t> bytes,
                                                  std::vector<std::uint8_t> storage) {
    png_image png{};
    if (auto begun = begin_libpng_read(png, bytes); !begun) return unexpected(std::move(begun).error());
    if (!fits_decode_limit(png.width, png.height)) {
        std::string refusal = too_large_to_decode(png.width, png.height);
        png_image_free(&png);
        return unexpected(std::move(refusal));
    }
    png.format = PNG_FORMAT_RGBA;
    // 16-bit samples without a gAMA or sRGB chunk are taken as sRGB, as 8-bit ones are, and only
    // scaled; libpng would otherwise take them as linear light and brighten them.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    RgbaImage image{png.width, png.height, std::move(storage)};
    image.pixels.resize(static_cast<std::size_t>(pixel_count(png.width, png.height)) * 4);
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        std::string message = png.message;
        png_image_free(&png);
        return unexpected(std::move(message));
    }
    return image;
}

}  // namespace

Result<RgbaImage, std::string> decode_png(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t> storage) {
    if (!idat_may_fill(bytes)) return unexpected(std::string(texts::kPngDataMissing));
    if (const auto picture = direct_picture(bytes)) {
        RgbaImage image{picture->width, picture->height, std::move(storage)};
        if (read_direct(*picture, image.pixels)) return image;
        storage = std::move(image.pixels);
    }
    return decode_with_libpng(bytes, std::move(storage));
}

Result<ImageSize, std::string> read_png_size(std::span<const std::uint8_t> bytes) {
    png_image png{};
    if (auto begun = begin_libpng_read(png, bytes); !begun) return unexpected(std::move(begun).error());
    const ImageSize size{png.width, png.height};
    png_image_free(&png);
    return size;
}

}  // namespace zv::image
