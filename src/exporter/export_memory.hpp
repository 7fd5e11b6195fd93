#pragma once
// Keeps the memory an export frees with the process while the export runs, so that each picture's
// buffers (decoded pixels, compressed bands, encoded files, Base64 text, deflated entries) reuse the
// pages of the last picture's instead of having the system map and clear new ones each time. When
// the last running export ends, the allocator's usual settings come back and the memory no longer in
// use is handed back to the system, so an idle window holds no more than before.

namespace zv::exporter {

// Held for the length of one export, on the thread that runs it; exports running at the same time
// share the settings, which stay until the last of them ends. When a hold ends, the pixels its
// thread kept for a next render are freed (the render pool's own threads end with the export).
class ExportMemoryHold {
public:
    ExportMemoryHold();
    ~ExportMemoryHold();
    ExportMemoryHold(const ExportMemoryHold&) = delete;
    ExportMemoryHold& operator=(const ExportMemoryHold&) = delete;
};

}  // namespace zv::exporter
