// What an export leaves of the memory allocator. This program is built without the sanitizers that
// the other tests run under, as they put an allocator of their own in the C library's place.

#include <malloc.h>

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "exporter/export_memory.hpp"

namespace zv::exporter {

// The render pool is not part of this program: no thread keeps pixels for a next render.
void release_spare_pixels() {}

namespace {

constexpr std::size_t kPictureBytes = std::size_t{1920} * 1080 * 4;  // a full-HD picture's pixels
constexpr int kPictures = 20;

// How many of kPictures picture-sized blocks, each allocated and freed in turn, the allocator maps
// of their own instead of taking them from its heap.
int mapped_pictures() {
    int mapped = 0;
    for (int i = 0; i < kPictures; ++i) {
        const auto before = mallinfo2().hblks;
        auto* block = static_cast<volatile char*>(std::malloc(kPictureBytes));
        block[kPictureBytes - 1] = 1;
        if (mallinfo2().hblks > before) ++mapped;
        std::free(const_cast<char*>(block));
    }
    return mapped;
}

// The allocator raises its own threshold for mapping a block when a mapped one is freed, so that
// after the first picture the others come from the heap. An export must leave that at work.
TEST(ExportAllocator, AfterAnExportLargeBlocksAreMappedNoMoreOftenThanBefore) {
    const int before = mapped_pictures();
    {
        const ExportMemoryHold export_memory;
        std::thread([] { mapped_pictures(); }).join();  // pictures rendered on a thread of the export
    }
    EXPECT_LE(mapped_pictures(), before);
}

}  // namespace
}  // namespace zv::exporter
