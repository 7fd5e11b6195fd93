// Feeds arbitrary bytes to the JSON reader and to the record readers on every source: none may
// crash, leak or read out of bounds, however deep, long or broken the input.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/record_reader.hpp"
#include "model/read_export_options.hpp"
#include "model/read_guide_mode.hpp"
#include "model/read_handbook.hpp"
#include "model/read_library.hpp"
#include "model/read_settings.hpp"

namespace {

using namespace zv;

// The same value goes to each reader whatever its JSON kind, so a text such as `[1]` also reaches
// the readers that expect another shape. Results are dropped: a refusal is a normal outcome here.
void read_from_parsed(const json::Value& value) {
    (void)model::read_app_settings(value);
    (void)model::read_export_options(value);
    (void)model::read_capture_scope(value);
    (void)model::read_video_scene_candidate_list(value);
    (void)model::read_handbook_document(value);
    (void)model::read_guide_mode_from_value(value);
    (void)model::read_rect(value);
}

// Two record types are read from one buffered item. The first read gets its own copy of the
// subtree, because the second moves the original away; swapping them would hand the copy a
// moved-from subtree.
void read_from_buffer(std::string_view text) {
    json::TextIn in(text);
    auto subtree = in.buffer();
    if (!subtree) return;
    (void)json::read_from_subtree<model::CaptureScope>(json::Subtree(*subtree));
    (void)json::read_from_subtree<model::AppSettings>(std::move(*subtree));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Only text that parses gets this far, while the calls below take the raw text, so broken
    // input still reaches them.
    if (auto value = json::parse_value(text)) read_from_parsed(*value);
    read_from_buffer(text);
    json::TextIn skipping(text);
    // The end check runs only once a whole value has been skipped.
    if (skipping.skip()) (void)skipping.finish();
    (void)model::parse_library_index_json(text);
    (void)model::parse_handbook_json(text);
    (void)json::read_from_text<model::ExportOptions>(text);
    (void)json::read_from_text<model::CaptureScope>(text);
    (void)json::read_from_text<model::GuideMode>(
        text, [](json::TextIn& in, model::GuideMode& mode) { return model::read_guide_mode_from_text(in, mode); });
    return 0;
}
