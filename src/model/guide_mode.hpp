#pragma once

#include <string_view>

#include "json/writer.hpp"

namespace zv::model {

// The kind of guide; declared order is significant for readers.
enum class GuideMode { HowTo, ProblemReport, QaBug };

std::string_view to_string(GuideMode mode);
void write_json(json::Writer& w, GuideMode mode);

}  // namespace zv::model
