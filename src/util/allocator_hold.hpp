#pragma once
// The memory that work through many large pictures, one after another, works in and leaves behind.
// The allocator has a rule of its own for large blocks: freeing a block it mapped of its own raises
// the size from which it maps blocks (up to 32 MiB) and the free memory it keeps at the tops of its
// heaps (twice that). A hold starts by freeing such a block, so that each picture's buffers (decoded
// pixels, compressed bands, encoded files, Base64 text, deflated entries) reuse the pages of the last
// picture's instead of having the system map and clear new ones each time. No setting is fixed, as
// that would end the rule for the life of the process. When the last hold ends, the memory no longer
// in use is handed back to the system, so an idle program holds no more than before.

namespace zv::util {

// Held for the length of one such piece of work; work running at the same time shares one hold,
// which ends when the last of it ends.
class AllocatorHold {
public:
    AllocatorHold();
    ~AllocatorHold();
    AllocatorHold(const AllocatorHold&) = delete;
    AllocatorHold& operator=(const AllocatorHold&) = delete;
};

}  // namespace zv::util
