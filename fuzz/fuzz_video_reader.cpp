// Feeds arbitrary bytes, as a file in memory, to the FFmpeg media reader and converts the first
// samples: no container or stream may crash, leak, hang or read out of bounds, and every buffer
// holds whole rows of the stream's frame size. Inputs that begin with kRawVideoMark are raw YUV
// video in a minimal container whose frame size and chroma layout come from the next bytes, so
// that every frame size (most of them no multiple of 16) and layout reaches the decoder and the
// scaler.

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "platform/linux/ffmpeg_media.hpp"

namespace {

constexpr int kMostSamples = 40;
constexpr std::uint64_t kMostConvertedPixels = 1 << 22;
constexpr unsigned kMostRawWidth = 2000;
constexpr unsigned kMostRawHeight = 600;
// A first byte that begins no container of interest.
constexpr std::uint8_t kRawVideoMark = 0xFF;

struct ChromaLayout {
    const char* name;  // as the container writes it
    AVPixelFormat format;
};
constexpr std::array<ChromaLayout, 5> kLayouts = {{{"420jpeg", AV_PIX_FMT_YUV420P},
                                                   {"422", AV_PIX_FMT_YUV422P},
                                                   {"444", AV_PIX_FMT_YUV444P},
                                                   {"411", AV_PIX_FMT_YUV411P},
                                                   {"mono", AV_PIX_FMT_GRAY8}}};

// A YUV4MPEG2 stream: a header line, then frames of exactly the layout's size, filled from the
// input's bytes (repeated when they run out), one to three frames.
std::string raw_video(const std::uint8_t* data, std::size_t size) {
    if (size < 7) return {};
    const unsigned width = 1 + ((data[1] << 8 | data[2]) % kMostRawWidth);
    const unsigned height = 1 + ((data[3] << 8 | data[4]) % kMostRawHeight);
    const ChromaLayout& layout = kLayouts[data[5] % kLayouts.size()];
    const int frames = 1 + data[6] % 3;
    const int frame_bytes =
        av_image_get_buffer_size(layout.format, static_cast<int>(width), static_cast<int>(height), 1);
    if (frame_bytes <= 0) return {};
    std::string out =
        "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F2:1 Ip A1:1 C" + layout.name + "\n";
    const std::string_view pixels(reinterpret_cast<const char*>(data + 7), size - 7);
    for (int f = 0; f < frames; ++f) {
        out += "FRAME\n";
        for (int i = 0; i < frame_bytes; ++i) out.push_back(pixels.empty() ? '\x80' : pixels[i % pixels.size()]);
    }
    return out;
}

void read_samples(zv::platform::MediaSourceReader& reader) {
    if (!reader.set_rgb32_output()) return;
    auto size = reader.frame_size();
    if (!size) return;
    const std::uint64_t pixels = std::uint64_t{size->width} * size->height;
    for (int i = 0; i < kMostSamples; ++i) {
        auto sample = reader.read_sample();
        if (!sample || !*sample) return;
        if (pixels > kMostConvertedPixels) continue;
        auto buffer = (*sample)->lock_buffer();
        if (buffer && buffer->size() != pixels * 4) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string raw = size > 0 && data[0] == kRawVideoMark ? raw_video(data, size) : std::string();
    const std::string_view file = raw.empty() ? std::string_view(reinterpret_cast<const char*>(data), size) : raw;
    const int fd = memfd_create("video", 0);
    if (fd < 0) return 0;
    if (write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size())) {
        const zv::platform::FfmpegMedia media;
        auto session = media.start();
        if (session) {
            auto reader = (*session)->open("/proc/self/fd/" + std::to_string(fd));
            if (reader) read_samples(**reader);
        }
    }
    close(fd);
    return 0;
}
