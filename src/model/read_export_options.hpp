/*
 * Describes how export options, capture scopes and video scene candidates are read from JSON.
 * Plain records are field tables whose order also fixes the array form. The password has its own
 * reader, which fills a wiping buffer directly. A capture scope is read in two stages: the tag is
 * found and the remaining content buffered, then the tag's position in the name table picks the
 * record that reads this content.
 */
#pragma once
// Readers of the command arguments around capture and export: `options` of export_guide and
// export_multilingual_bundle, `scope` of the capture commands and `candidates` of
// import_video_frames_as_guide.

#include <vector>

#include "json/record_reader.hpp"
#include "model/command_results.hpp"
#include "model/export_options.hpp"
#include "model/read_geometry.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::model {

// A password: taken from the source straight into a wiping buffer, with no plain copy between.
struct ReadSecretText {
    // A template over the input, so the same reader serves whichever source the options come from.
    template <typename In>
    Result<void, json::ReadError> operator()(In& in, util::WipingBuffer& out) const {
        ZV_READ_TRY_ASSIGN(kind, in.peek());
        // The kind is checked first so that a number or an object is reported as a wrong type with
        // the expected string named.
        if (kind != json::Kind::String) return unexpected(in.invalid_type(json::text::kExpectString));
        // Only a view of the source's characters is held here; reading into a std::string would
        // leave a copy of the password that nobody wipes.
        ZV_READ_TRY_ASSIGN(text, in.string_view());
        out = util::WipingBuffer::from_text(text);
        return {};
    }
};

// Lets read_optional deal with the optional part and passes ReadSecretText for the value, so a
// password that is present still goes directly into the wiping buffer.
struct ReadOptionalSecretText {
    template <typename In>
    Result<void, json::ReadError> operator()(In& in, std::optional<util::WipingBuffer>& out) const {
        return json::read_optional(in, out, ReadSecretText{});
    }
};

}  // namespace zv::model

namespace zv::json {

// The array form may stop after `problemDescription`; the later options then read as none.
template <>
struct RecordFields<model::ExportOptions> {
    using T = model::ExportOptions;
    static constexpr std::string_view expecting = "struct ExportOptions";
    static constexpr bool writable = false;  // holds the package password
    // In the array form position decides the key: the sixth element is problemDescription and the
    // seventh layoutTemplate. A new option therefore belongs at the end as an optional_tail;
    // placed in the middle, it would shift the meaning of every element after it, and as a plain
    // field it would make shorter arrays fail.
    static constexpr auto fields = std::make_tuple(
        field("includeCheckboxes", &T::include_checkboxes),
        field("password", &T::password, model::ReadOptionalSecretText{}), field("encryptZvale", &T::encrypt_zvale),
        field("markdownEmbedBase64", &T::markdown_embed_base64), field("ticketNumber", &T::ticket_number),
        field("problemDescription", &T::problem_description), optional_tail("layoutTemplate", &T::layout_template),
        optional_tail("includeTimestamps", &T::include_timestamps),
        optional_tail("includeEventLogs", &T::include_event_logs), optional_tail("eventLogs", &T::event_logs),
        optional_tail("gifDelaySeconds", &T::gif_delay_seconds), optional_tail("author", &T::author),
        optional_tail("includeFlowchart", &T::include_flowchart),
        optional_tail("scormPracticeMode", &T::scorm_practice_mode),
        optional_tail("xliffTargetLanguage", &T::xliff_target_language),
        optional_tail("captionStyle", &T::caption_style),
        optional_tail("showStandardCaption", &T::show_standard_caption),
        optional_tail("showTelopCaption", &T::show_telop_caption));
};

// The tables of the three scope variants don't list "kind", because read_tagged_content has
// already taken the tag out when the body is read.
template <>
struct RecordFields<model::CaptureScope::FullScreen> {
    using T = model::CaptureScope::FullScreen;
    static constexpr std::string_view expecting = "struct variant CaptureScope::FullScreen";
    static constexpr auto fields = std::make_tuple(field("displayId", &T::display_id));
};

// In the array form the tag is followed by the window handle and then the title.
template <>
struct RecordFields<model::CaptureScope::Window> {
    using T = model::CaptureScope::Window;
    static constexpr std::string_view expecting = "struct variant CaptureScope::Window";
    static constexpr auto fields = std::make_tuple(field("windowHandle", &T::window_handle), field("title", &T::title));
};

template <>
struct RecordFields<model::CaptureScope::Region> {
    using T = model::CaptureScope::Region;
    static constexpr std::string_view expecting = "struct variant CaptureScope::Region";
    static constexpr auto fields = std::make_tuple(field("displayId", &T::display_id), field("rect", &T::rect));
};

// The single reader and the list reader both rest on this table, so a key changed here changes the
// input of both.
template <>
struct RecordFields<model::VideoSceneCandidate> {
    using T = model::VideoSceneCandidate;
    static constexpr std::string_view expecting = "struct VideoSceneCandidate";
    static constexpr auto fields = std::make_tuple(
        field("index", &T::index), field("timestampSeconds", &T::timestamp_seconds), field("diffScore", &T::diff_score),
        field("thumbnailDataUrl", &T::thumbnail_data_url), field("width", &T::width), field("height", &T::height));
};

}  // namespace zv::json

namespace zv::model {

// The last argument is false, unlike in the geometry and guide item tags, which also accept a
// variant's position: here the tag has to be a name.
inline constexpr json::TagFormat kCaptureScopeTag{"kind", "internally tagged enum CaptureScope",
                                                  kCaptureScopeKindNames.data(), kCaptureScopeKindNames.size(), false};

// A capture scope from any source: the tag "kind" at any position of an object (or first in an
// array), the variant's keys read from the buffered rest.
template <typename In>
Result<void, json::ReadError> read_value(In& in, CaptureScope& out) {
    ZV_READ_TRY_ASSIGN(content, json::read_tagged_content(in, kCaptureScopeTag));
    // The argument only carries the variant's type, which selects the field table; its value is
    // not used. The body is moved out of content, so this may run once per scope.
    const auto read_body = [&](auto variant) -> Result<void, json::ReadError> {
        auto body = json::read_from_subtree<decltype(variant)>(std::move(content.body));
        // The body was read from a buffer, so its error is passed through in.locate to be placed
        // in the original source. out.kind is assigned only on success and keeps its former value
        // otherwise.
        if (!body) return unexpected(in.locate(std::move(body).error()));
        out.kind = std::move(*body);
        return {};
    };
    // Case numbers are positions in kCaptureScopeKindNames. A fourth name added there would be
    // read as a Region until it gets a case of its own.
    switch (content.variant) {
        case 0: return read_body(CaptureScope::FullScreen{});
        case 1: return read_body(CaptureScope::Window{});
        default: return read_body(CaptureScope::Region{});
    }
}

Result<ExportOptions, json::ReadError> read_export_options(const json::Value& argument);
Result<CaptureScope, json::ReadError> read_capture_scope(const json::Value& argument);
Result<VideoSceneCandidate, json::ReadError> read_video_scene_candidate(const json::Value& argument);
Result<std::vector<VideoSceneCandidate>, json::ReadError> read_video_scene_candidate_list(const json::Value& argument);

}  // namespace zv::model
