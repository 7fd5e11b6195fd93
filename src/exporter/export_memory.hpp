#pragma once
// The memory an export works in and leaves behind: the allocator's hold of a run of pictures
// (util/allocator_hold.hpp), and the pixels the renderer keeps for a next picture.

#include "util/allocator_hold.hpp"

namespace zv::exporter {

// Held for the length of one export, on the thread that runs it; exports running at the same time
// share one hold, which ends when the last of them ends. When a hold ends, the pixels its thread
// kept for a next render are freed (the render pool's own threads end with the export), before the
// memory no longer in use is handed back to the system.
class ExportMemoryHold {
public:
    ExportMemoryHold() = default;
    ~ExportMemoryHold();
    ExportMemoryHold(const ExportMemoryHold&) = delete;
    ExportMemoryHold& operator=(const ExportMemoryHold&) = delete;

private:
    util::AllocatorHold allocator_;
};

}  // namespace zv::exporter
