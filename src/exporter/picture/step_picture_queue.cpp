/*
 * Picks the number of render threads, which also sets how far the queue works ahead.
 */
#include "exporter/picture/step_picture_queue.hpp"

namespace zv::exporter {

// hardware_concurrency may return 0 when the count is unknown; max then gives 1.
std::size_t render_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace zv::exporter
