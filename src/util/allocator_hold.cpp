#include "util/allocator_hold.hpp"

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace zv::util {
namespace {

// The largest block whose freeing still raises the allocator's thresholds: 32 MiB counts the block's
// header, rounded up to a page.
constexpr std::size_t kThresholdRaisingBytes = 32 * 1024 * 1024 - 8 * 1024;

std::mutex holds_mutex;
std::size_t holds = 0;

// Allocates and frees a block of kThresholdRaisingBytes. Below the threshold it would raise, the
// allocator maps it of its own, and freeing it raises the threshold; where the threshold is that
// high already, it comes from a heap and changes nothing.
void raise_threshold() {
    void* volatile block = std::malloc(kThresholdRaisingBytes);
    std::free(block);
}

}  // namespace

AllocatorHold::AllocatorHold() {
    const std::lock_guard lock(holds_mutex);
    if (holds++ == 0) raise_threshold();
}

AllocatorHold::~AllocatorHold() {
    const std::lock_guard lock(holds_mutex);
    if (--holds == 0) malloc_trim(0);
}

}  // namespace zv::util
