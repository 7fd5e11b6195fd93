// Feeds arbitrary bytes, as a file in memory, to the FFmpeg media reader and converts the first
// samples: no container or stream may crash, leak, hang or read out of bounds, and every buffer
// holds whole pixels.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/linux/ffmpeg_media.hpp"

namespace {

constexpr int kMostSamples = 40;
constexpr std::uint64_t kMostConvertedPixels = 1 << 22;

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
        if (buffer && buffer->size() % 4 != 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("video", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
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
