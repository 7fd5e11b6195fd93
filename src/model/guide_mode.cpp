/*
 * Gives a guide mode's written name, as text or as a JSON string.
 */
#include "model/guide_mode.hpp"

namespace zv::model {

std::string_view to_string(GuideMode mode) { return enum_name(kGuideModeNames, mode); }

void write_json(json::Writer& w, GuideMode mode) { w.string(to_string(mode)); }

}  // namespace zv::model
