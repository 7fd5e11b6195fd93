// JPEG through libjpeg-turbo. Its error handler must not return, so errors jump back to the frame
// that set up the codec; that frame keeps the codec object in a guard declared before the jump
// target, which therefore still releases it.

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "image/image_codec.hpp"
#include "image/image_formats.hpp"
#include "image/image_texts.hpp"

namespace zv::image {
namespace {

constexpr int kJpegQuality = 75;
// Progressive files can hold any number of scans, each a full pass over the picture: a small file
// with thousands of them would take minutes to decode.
constexpr int kMaxJpegScans = 500;

struct JpegErrorManager {
    jpeg_error_mgr base{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

JpegErrorManager& error_manager(j_common_ptr codec) { return *reinterpret_cast<JpegErrorManager*>(codec->err); }

void keep_message(JpegErrorManager& manager, std::string_view message) {
    const std::size_t length = std::min(message.size(), sizeof manager.message - 1);
    std::memcpy(manager.message, message.data(), length);
    manager.message[length] = '\0';
}

[[noreturn]] void fail_with(j_common_ptr codec, std::string_view message) {
    keep_message(error_manager(codec), message);
    std::longjmp(error_manager(codec).jump, 1);
}

[[noreturn]] void on_jpeg_error(j_common_ptr codec) {
    JpegErrorManager& manager = error_manager(codec);
    codec->err->format_message(codec, manager.message);
    std::longjmp(manager.jump, 1);
}

// Warnings are silent, except running out of data, at the end of the file or at a marker inside the
// picture's data: the library would pad the rest of the picture with grey, so that a few bytes could
// declare a picture of any size and be decoded in full.
void on_jpeg_message(j_common_ptr codec, int level) {
    const int code = codec->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) fail_with(codec, texts::kTruncatedJpeg);
}

void on_jpeg_progress(j_common_ptr codec) {
    const auto* decoder = reinterpret_cast<j_decompress_ptr>(codec);
    if (decoder->input_scan_number > kMaxJpegScans) fail_with(codec, texts::kTooManyScans);
}

JpegErrorManager& install_error_manager(jpeg_common_struct& codec, JpegErrorManager& manager) {
    codec.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = on_jpeg_error;
    manager.base.emit_message = on_jpeg_message;
    return manager;
}

struct Decompressor {
    jpeg_decompress_struct codec{};
    ~Decompressor() { jpeg_destroy_decompress(&codec); }
};

struct Compressor {
    jpeg_compress_struct codec{};
    unsigned char* buffer = nullptr;  // malloc'ed by the memory destination
    unsigned long size = 0;
    ~Compressor() {
        jpeg_destroy_compress(&codec);
        std::free(buffer);
    }
};

bool read_jpeg(std::span<const std::uint8_t> bytes, RgbaImage& image, JpegErrorManager& errors) {
    Decompressor d;
    install_error_manager(*reinterpret_cast<jpeg_common_struct*>(&d.codec), errors);
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&d.codec);
    errors.progress.progress_monitor = on_jpeg_progress;
    d.codec.progress = &errors.progress;
    // Whole-picture buffers of progressive files count against this; beyond it libjpeg fails.
    d.codec.mem->max_memory_to_use = static_cast<long>(kMaxDecodedImageBytes);
    jpeg_mem_src(&d.codec, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.codec, TRUE);
    if (!fits_decode_limit(d.codec.image_width, d.codec.image_height)) {
        // Not through fail_with: a jump would pass over the message's destruction.
        keep_message(errors, too_large_to_decode(d.codec.image_width, d.codec.image_height));
        return false;
    }
    d.codec.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d.codec);
    image.width = d.codec.output_width;
    image.height = d.codec.output_height;
    image.pixels.resize(static_cast<std::size_t>(pixel_count(image.width, image.height)) * 4);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    while (d.codec.output_scanline < d.codec.output_height) {
        JSAMPROW row = image.pixels.data() + stride * d.codec.output_scanline;
        jpeg_read_scanlines(&d.codec, &row, 1);
    }
    jpeg_finish_decompress(&d.codec);
    return true;
}

bool read_jpeg_header(std::span<const std::uint8_t> bytes, ImageSize& size, JpegErrorManager& errors) {
    Decompressor d;
    install_error_manager(*reinterpret_cast<jpeg_common_struct*>(&d.codec), errors);
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&d.codec);
    jpeg_mem_src(&d.codec, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.codec, TRUE);
    size = {d.codec.image_width, d.codec.image_height};
    return true;
}

bool write_jpeg(const RgbaImage& image, std::vector<std::uint8_t>& out, JpegErrorManager& errors) {
    Compressor c;
    install_error_manager(*reinterpret_cast<jpeg_common_struct*>(&c.codec), errors);
    if (setjmp(errors.jump)) return false;
    jpeg_create_compress(&c.codec);
    jpeg_mem_dest(&c.codec, &c.buffer, &c.size);
    c.codec.image_width = image.width;
    c.codec.image_height = image.height;
    // The extended RGBA input ignores the fourth byte: alpha is dropped, not composited.
    c.codec.input_components = 4;
    c.codec.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&c.codec);
    jpeg_set_quality(&c.codec, kJpegQuality, TRUE);
    jpeg_start_compress(&c.codec, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    while (c.codec.next_scanline < c.codec.image_height) {
        // libjpeg only reads the rows, but its interface takes them as mutable.
        JSAMPROW row = const_cast<std::uint8_t*>(image.pixels.data()) + stride * c.codec.next_scanline;
        jpeg_write_scanlines(&c.codec, &row, 1);
    }
    jpeg_finish_compress(&c.codec);
    out.assign(c.buffer, c.buffer + c.size);
    return true;
}

}  // namespace

Result<RgbaImage, std::string> decode_jpeg(std::span<const std::uint8_t> bytes) {
    RgbaImage image;
    JpegErrorManager errors;
    if (!read_jpeg(bytes, image, errors)) return unexpected(std::string(errors.message));
    return image;
}

Result<ImageSize, std::string> read_jpeg_size(std::span<const std::uint8_t> bytes) {
    ImageSize size;
    JpegErrorManager errors;
    if (!read_jpeg_header(bytes, size, errors)) return unexpected(std::string(errors.message));
    return size;
}

Result<std::vector<std::uint8_t>, std::string> encode_jpeg(const RgbaImage& image) {
    if (auto problem = pixel_buffer_problem(image)) return unexpected(std::move(*problem));
    std::vector<std::uint8_t> out;
    JpegErrorManager errors;
    if (!write_jpeg(image, out, errors)) return unexpected(std::string(errors.message));
    return out;
}

}  // namespace zv::image
