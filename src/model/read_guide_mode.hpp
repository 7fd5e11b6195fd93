#pragma once
// Readers of the guide mode. From JSON text (stored guides, the library index) it is a string or
// an object whose one key is the name and whose value is null; from a parsed value (command
// arguments) a string or a single-key object whose value is null.

#include <string_view>

#include "json/record_reader.hpp"
#include "model/guide_mode.hpp"

namespace zv::model {

// The mode a name stands for, or the unknown-variant error listing the three names.
Result<GuideMode, json::ReadError> match_guide_mode(std::string_view name);

Result<void, json::ReadError> read_guide_mode_from_text(json::TextIn& in, GuideMode& out);
Result<void, json::ReadError> read_guide_mode_from_value(json::ValueIn& in, GuideMode& out);
// The `mode` argument of create_guide.
Result<GuideMode, json::ReadError> read_guide_mode_from_value(const json::Value& argument);

// Records holding a mode read it by the rules of their source.
inline Result<void, json::ReadError> read_value(json::TextIn& in, GuideMode& out) {
    return read_guide_mode_from_text(in, out);
}
inline Result<void, json::ReadError> read_value(json::ValueIn& in, GuideMode& out) {
    return read_guide_mode_from_value(in, out);
}

}  // namespace zv::model
