#pragma once
// The memory an export works in and leaves behind. The allocator has a rule of its own for large
// blocks: freeing a block it mapped of its own raises the size from which it maps blocks (up to
// 32 MiB) and the free memory it keeps at the tops of its heaps (twice that). An export starts by
// freeing such a block, so that each picture's buffers (decoded pixels, compressed bands, encoded
// files, Base64 text, deflated entries) reuse the pages of the last picture's instead of having the
// system map and clear new ones each time. No setting is fixed, as that would end the rule for the
// life of the process. When the last running export ends, the memory no longer in use is handed
// back to the system, so an idle window holds no more than before.

namespace zv::exporter {

// Held for the length of one export, on the thread that runs it; exports running at the same time
// share one hold, which ends when the last of them ends. When a hold ends, the pixels its thread
// kept for a next render are freed (the render pool's own threads end with the export).
class ExportMemoryHold {
public:
    ExportMemoryHold();
    ~ExportMemoryHold();
    ExportMemoryHold(const ExportMemoryHold&) = delete;
    ExportMemoryHold& operator=(const ExportMemoryHold&) = delete;
};

}  // namespace zv::exporter
