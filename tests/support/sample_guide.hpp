#pragma once
// Guides built in memory for the writer and reader tests and the benchmarks.

#include <cstddef>

#include "model/guide.hpp"

namespace zv::fixtures {

// A small problem report holding every item kind (branches nested two deep), every annotation
// geometry, every finding status and both present and absent optional values.
model::GuideDocument make_sample_guide();

// A realistic recorded how-to guide of `steps` steps, each with two captures of three annotations,
// Japanese and English texts and a privacy finding or two.
model::GuideDocument make_large_guide(std::size_t steps);

}  // namespace zv::fixtures
