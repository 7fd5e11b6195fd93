/*
 * Turns a JSON string or single-key object into a GuideMode. Both forms of JSON text end in
 * set_mode, which finds the name through match_guide_mode and passes a failure through the
 * reader's locate; parsed values go to json::read_unit_variant with the same name table. Either
 * way the result is the name's index in kGuideModeNames cast to the enum, so table and enumerators
 * must keep the same order.
 */
#include "model/read_guide_mode.hpp"

namespace zv::model {

namespace text = json::text;

Result<GuideMode, json::ReadError> match_guide_mode(std::string_view name) {
    if (auto index = json::match_name(name, kGuideModeNames.data(), kGuideModeNames.size())) {
        return static_cast<GuideMode>(*index);
    }
    return unexpected(json::ReadError{json::unknown_variant(name, kGuideModeNames.data(), kGuideModeNames.size()), {}});
}

namespace {

Result<void, json::ReadError> set_mode(const json::TextIn& in, std::string_view name, GuideMode& out) {
    auto mode = match_guide_mode(name);
    if (!mode) return unexpected(in.locate(std::move(mode).error()));
    // Reached only after a match, so an unknown name leaves the caller's value unchanged.
    out = *mode;
    return {};
}

}  // namespace

Result<void, json::ReadError> read_guide_mode_from_text(json::TextIn& in, GuideMode& out) {
    ZV_READ_TRY_ASSIGN(kind, in.peek());
    if (kind == json::Kind::String) {
        ZV_READ_TRY_ASSIGN(name, in.string_view());
        return set_mode(in, name, out);
    }
    if (kind != json::Kind::Object) return unexpected(in.error_at_next(text::kExpectedValue));
    ZV_READ_TRY(in.begin_object());
    std::string_view name;
    ZV_READ_TRY_ASSIGN(has_key, in.next_key(name));
    // An empty object names no mode and is an error, not a default.
    if (!has_key) return unexpected(in.error(text::kExpectedValue));
    // The key is matched before its value is looked at, so an unknown name is reported ahead of a
    // wrong value.
    ZV_READ_TRY(set_mode(in, name, out));
    ZV_READ_TRY_ASSIGN(unit, in.peek());
    if (unit != json::Kind::Null) return unexpected(in.invalid_type(text::kExpectUnit));
    ZV_READ_TRY(in.null());
    return in.close_object_strictly();
}

Result<void, json::ReadError> read_guide_mode_from_value(json::ValueIn& in, GuideMode& out) {
    ZV_READ_TRY_ASSIGN(index, json::read_unit_variant(in, kGuideModeNames.data(), kGuideModeNames.size(), false));
    out = static_cast<GuideMode>(index);
    return {};
}

Result<GuideMode, json::ReadError> read_guide_mode_from_value(const json::Value& argument) {
    return json::read_from_value<GuideMode>(
        argument, [](json::ValueIn& in, GuideMode& out) { return read_guide_mode_from_value(in, out); });
}

}  // namespace zv::model
