// PNG through libpng: the simplified reader (it converts every colour type and bit depth to RGBA8)
// and the full writer (only it lets us choose compression level and filters).

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "capture/codec_texts.hpp"
#include "capture/image_codec.hpp"
#include "capture/image_formats.hpp"

namespace zv::capture {
namespace {

// Measured on 1920 x 1080 screens: level 1 with the "sub" filter encodes a flat application
// window in about 22 ms and a photo wallpaper in about 43 ms, where libpng's default (level 6,
// adaptive filters) takes 72 and 250 ms for files only 15-25 % smaller. Without a filter,
// photographic content grows by half.
constexpr int kPngCompressionLevel = 1;
constexpr int kPngFilters = PNG_FILTER_SUB;

// Where libpng's error handler leaves its message before jumping back into write_png.
struct PngWriteError {
    char message[200] = {};
};

void on_png_error(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngWriteError*>(png_get_error_ptr(png));
    std::strncpy(error->message, message, sizeof error->message - 1);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended) png_error(png, texts::kOutOfMemory.data());
}

// libpng reports failures by jumping back here, so this frame holds nothing with a destructor.
bool write_png(const RgbaImage& image, std::vector<std::uint8_t>& out, PngWriteError& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
    if (png == nullptr) {
        std::strncpy(error.message, texts::kOutOfMemory.data(), sizeof error.message - 1);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (info == nullptr) png_error(png, texts::kOutOfMemory.data());
    png_set_write_fn(png, &out, append_png_bytes, nullptr);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kPngCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kPngFilters);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        png_write_row(png, image.pixels.data() + stride * y);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Result<std::vector<std::uint8_t>, std::string> encode_png(const RgbaImage& image) {
    if (auto problem = pixel_buffer_problem(image)) return unexpected(std::move(*problem));
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(pixel_count(image.width, image.height) / 4) + 1024);
    PngWriteError error;
    if (!write_png(image, out, error)) return unexpected(std::string(error.message));
    return out;
}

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

}  // namespace zv::capture
