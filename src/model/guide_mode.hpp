#pragma once

#include <array>
#include <string_view>

#include "json/writer.hpp"
#include "model/enum_names.hpp"

namespace zv::model {

// The kind of guide; declared order is significant for readers.
enum class GuideMode { HowTo, ProblemReport, QaBug };

// Written names in declared order: the name of a mode is kGuideModeNames[index of the mode].
inline constexpr std::array<std::string_view, 3> kGuideModeNames = {"how_to", "problem_report", "qa_bug"};

std::string_view to_string(GuideMode mode);
void write_json(json::Writer& w, GuideMode mode);

}  // namespace zv::model
