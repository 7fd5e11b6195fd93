/*
 * Turns a guide's texts into an XLIFF 2.0 document that pairs each source text with its
 * translation, if there is one. build_xliff_document() writes the header and the guide's title and
 * subtitle, then write_xliff_items() walks the items recursively; both append to one string. Each
 * text becomes a unit whose id joins a kind prefix with the item's own id, so a unit can be traced
 * back to its place in the guide. The file is written only after the whole document has been
 * built.
 */
#include "exporter/packages/xliff_export.hpp"

#include <variant>

#include "exporter/markup_text.hpp"
#include "exporter/output_files.hpp"

namespace zv::exporter {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kClosing = "  </file>\n</xliff>\n";
constexpr std::string_view kXliffNamespace = "urn:oasis:names:tc:xliff:document:2.0";

// The two "meta:" names are complete ids, used with an empty id behind them; the others are
// prefixes that end in a colon.
constexpr std::string_view kTitleUnit = "meta:title";
constexpr std::string_view kSubtitleUnit = "meta:subtitle";
constexpr std::string_view kSectionPrefix = "section:";
constexpr std::string_view kStepPrefix = "step:";
constexpr std::string_view kSubStepPrefix = "substep:";
constexpr std::string_view kCalloutPrefix = "callout:";
constexpr std::string_view kBranchPrefix = "branch:";
constexpr std::string_view kBranchCasePrefix = "branch_case:";

// The entry of `language` (exact key), if any.
template <typename Map, typename Field>
std::optional<std::string_view> entry_of(const Map& map, std::string_view language, Field field) {
    // There is no fallback between related languages: a text stored under "en" isn't found for
    // "en-US".
    const auto found = map.find(language);
    if (found == map.end()) return std::nullopt;
    // The view points into the map's own string, so `field` has to return a reference. By value,
    // it would leave the view pointing at a destroyed temporary.
    return std::string_view(field(found->second));
}

// Source and target of one text map: the source is empty when the guide lacks it.
template <typename Map, typename Field>
void write_text_unit(std::string& out, std::string_view id, const Map& map, std::string_view source_language,
                     std::string_view target_language, Field field) {
    // A missing source becomes empty text here, while a missing target is passed on as no value.
    // The unit is written in either case, so texts still to be translated show up in the file.
    write_xliff_unit(out, id, entry_of(map, source_language, field).value_or(""),
                     entry_of(map, target_language, field));
}

void write_localized_unit(std::string& out, std::string_view prefix, std::string_view id,
                          const model::LocalizedText& text, std::string_view source_language,
                          std::string_view target_language) {
    // The joined id is a temporary that lives until this call returns, long enough for the view
    // taken of it. The lambda's explicit return type matters: without it the string would be
    // copied.
    write_text_unit(out, std::string(prefix).append(id), text, source_language, target_language,
                    [](const std::string& s) -> const std::string& { return s; });
}

// Step texts hold an entry per language rather than a plain string, and only its instruction is
// exported.
void write_step_text_unit(std::string& out, std::string_view prefix, std::string_view id, const model::StepText& text,
                          std::string_view source_language, std::string_view target_language) {
    write_text_unit(out, std::string(prefix).append(id), text, source_language, target_language,
                    [](const model::StepInstructionEntry& e) -> const std::string& { return e.instruction; });
}

// Starts with a space, so calls can be chained right after a tag name. Only the value is escaped;
// names are expected to be valid XML already.
void append_attribute(std::string& out, std::string_view name, std::string_view value) {
    out.append(" ").append(name).append("=\"");
    append_escaped_xml(out, value);
    out.append("\"");
}

}  // namespace

void write_xliff_unit(std::string& out, std::string_view id, std::string_view source,
                      std::optional<std::string_view> target) {
    out.append("    <unit");
    append_attribute(out, "id", id);
    out.append(">\n      <segment>\n        <source>");
    append_escaped_xml(out, source);
    out.append("</source>\n        <target>");
    // A missing target and an empty one look the same in the output: the target element is there
    // with nothing in it.
    if (target) append_escaped_xml(out, *target);
    out.append("</target>\n      </segment>\n    </unit>\n");
}

// Appends units in guide order and as a flat list, with nesting visible only in their sequence. A
// branch "b1" whose case "c1" holds step "s1" gives "branch:b1", "branch_case:c1", "step:s1". Item
// kinds not named below add nothing.
void write_xliff_items(std::string& out, const std::vector<model::GuideItem>& items, std::string_view source_language,
                       std::string_view target_language) {
    for (const auto& item : items) {
        if (const auto* section = std::get_if<model::SectionItem>(&item.value)) {
            write_localized_unit(out, kSectionPrefix, section->id, section->title, source_language, target_language);
        } else if (const auto* step = std::get_if<model::StepItem>(&item.value)) {
            write_step_text_unit(out, kStepPrefix, step->id, step->text, source_language, target_language);
            // Sub-steps follow their step directly, each as a unit of its own.
            for (const auto& sub : step->sub_steps) {
                write_step_text_unit(out, kSubStepPrefix, sub.id, sub.text, source_language, target_language);
            }
        } else if (const auto* callout = std::get_if<model::CalloutItem>(&item.value)) {
            write_localized_unit(out, kCalloutPrefix, callout->id, callout->text, source_language, target_language);
        } else if (const auto* branch = std::get_if<model::BranchItem>(&item.value)) {
            write_localized_unit(out, kBranchPrefix, branch->id, branch->title, source_language, target_language);
            for (const auto& branch_case : branch->cases) {
                write_localized_unit(out, kBranchCasePrefix, branch_case.id, branch_case.condition, source_language,
                                     target_language);
                // A case holds the same kind of list as the guide, so branches inside branches are
                // covered too; the recursion goes as deep as they are nested.
                write_xliff_items(out, branch_case.items, source_language, target_language);
            }
        }
    }
}

std::string build_xliff_document(const model::GuideDocument& guide, std::string_view target_language) {
    // A view into the guide, which outlives this call.
    const std::string_view source_language = guide.source_language;
    std::string out(kDeclaration);
    out.append("<xliff");
    append_attribute(out, "version", "2.0");
    append_attribute(out, "xmlns", kXliffNamespace);
    append_attribute(out, "srcLang", source_language);
    append_attribute(out, "trgLang", target_language);
    out.append(">\n  <file");
    append_attribute(out, "id", guide.guide_id);
    out.append(">\n");
    write_localized_unit(out, kTitleUnit, "", guide.metadata.title, source_language, target_language);
    // A guide without a subtitle gets no unit for it, whereas the title's unit is written even
    // when both its texts are missing.
    if (guide.metadata.subtitle) {
        write_localized_unit(out, kSubtitleUnit, "", *guide.metadata.subtitle, source_language, target_language);
    }
    write_xliff_items(out, guide.items, source_language, target_language);
    // Closes the file and xliff elements opened above, so units have to be added before this.
    out.append(kClosing);
    return out;
}

Result<std::uint64_t, ExportError> export_xliff_file(const model::GuideDocument& guide,
                                                     std::string_view target_language, const std::string& output_path) {
    const auto document = build_xliff_document(guide, target_language);
    if (auto written = write_output_file(output_path, document); !written)
        return unexpected(std::move(written).error());
    // The byte count comes from the string just written, so the file needn't be asked for its
    // size.
    return document.size();
}

// Takes the target language from the job's options; the source language is the guide's own.
ExportOutcome write_xliff_export(const ExportJob& job) {
    auto size = export_xliff_file(job.guide, model::xliff_target_language(job.options), job.output_path);
    if (!size) return unexpected(std::move(size).error());
    return model::ExportResult{job.output_path, *size};
}

}  // namespace zv::exporter
