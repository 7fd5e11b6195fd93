#include "exporter/export_memory.hpp"

#include <malloc.h>

#include <cstddef>
#include <mutex>

#include "exporter/picture/render.hpp"

namespace zv::exporter {
namespace {

// Blocks up to this size come from the heap rather than a mapping of their own (the largest value
// the allocator takes): a whole 1920 x 1080 RGBA picture is about 8 MB.
constexpr int kExportMmapThreshold = 32 * 1024 * 1024;
// Free memory at the top of a heap is kept up to this much before it is returned.
constexpr int kExportTrimThreshold = 256 * 1024 * 1024;
// The allocator's own starting values, in force outside exports.
constexpr int kUsualMmapThreshold = 128 * 1024;
constexpr int kUsualTrimThreshold = 128 * 1024;

std::mutex holds_mutex;
std::size_t holds = 0;

}  // namespace

ExportMemoryHold::ExportMemoryHold() {
    const std::lock_guard lock(holds_mutex);
    if (holds++ > 0) return;
    mallopt(M_MMAP_THRESHOLD, kExportMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kExportTrimThreshold);
}

ExportMemoryHold::~ExportMemoryHold() {
    release_spare_pixels();
    const std::lock_guard lock(holds_mutex);
    if (--holds > 0) return;
    mallopt(M_TRIM_THRESHOLD, kUsualTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kUsualMmapThreshold);
    malloc_trim(0);
}

}  // namespace zv::exporter
