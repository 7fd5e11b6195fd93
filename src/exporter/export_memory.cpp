/*
 * Frees the spare pixels in the destructor body, before the allocator hold member ends.
 */
#include "exporter/export_memory.hpp"

#include "exporter/picture/render.hpp"

namespace zv::exporter {

ExportMemoryHold::~ExportMemoryHold() { release_spare_pixels(); }

}  // namespace zv::exporter
