#include "importer/xliff_import.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "importer/import_texts.hpp"
#include "importer/text_scan.hpp"
#include "util/read_file.hpp"
#include "util/unicode_text.hpp"

namespace zv::importer {
namespace {

constexpr std::string_view kRootStart = "<xliff";
constexpr std::string_view kUnitStart = "<unit ";
constexpr std::string_view kUnitEnd = "</unit>";
constexpr std::string_view kTargetStart = "<target>";
constexpr std::string_view kTargetEnd = "</target>";

// Unit ids are the kind of text, ":", and the id of its item.
constexpr std::string_view kMetaUnits = "meta";
constexpr std::string_view kTitleUnit = "title";
constexpr std::string_view kSubtitleUnit = "subtitle";
constexpr std::string_view kSectionUnits = "section";
constexpr std::string_view kStepUnits = "step";
constexpr std::string_view kSubStepUnits = "substep";
constexpr std::string_view kCalloutUnits = "callout";
constexpr std::string_view kBranchUnits = "branch";
constexpr std::string_view kBranchCaseUnits = "branch_case";

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kEntities = {{
    {"&apos;", "'"}, {"&quot;", "\""}, {"&gt;", ">"}, {"&lt;", "<"}, {"&amp;", "&"},
}};

const std::string* translation(const XliffUnits& units, std::string_view kind, std::string_view id) {
    const auto found = units.find(std::string(kind).append(":").append(id));
    return found == units.end() ? nullptr : &found->second;
}

void translate_text(model::LocalizedText& text, const std::string& language, const std::string* translated) {
    if (translated) text[language] = *translated;
}

void translate_sentence(model::StepText& text, const std::string& language, const std::string* translated) {
    if (translated) text[language] = model::StepInstructionEntry{.instruction = *translated, .edited = true};
}

// The unit's id and translation; none for a unit that is malformed or carries no translation.
std::optional<std::pair<std::string, std::string>> read_unit(std::string_view unit) {
    const auto tag_end = unit.find('>');
    if (tag_end == std::string_view::npos) return std::nullopt;
    auto id = read_xml_attribute(unit.substr(0, tag_end + 1), "id");
    const auto start = unit.find(kTargetStart);
    if (!id || start == std::string_view::npos) return std::nullopt;
    const auto content = start + kTargetStart.size();
    const auto end = unit.find(kTargetEnd, content);
    if (end == std::string_view::npos) return std::nullopt;
    std::string translated = unescape_xml_text(util::trim_unicode_whitespace(unit.substr(content, end - content)));
    if (translated.empty()) return std::nullopt;
    return std::pair{std::move(*id), std::move(translated)};
}

// Every "<unit " ... "</unit>" of the text; a later unit of the same id replaces an earlier one.
XliffUnits read_units(std::string_view text) {
    XliffUnits units;
    for (std::size_t from = 0;;) {
        const auto start = text.find(kUnitStart, from);
        if (start == std::string_view::npos) break;
        const auto end = text.find(kUnitEnd, start);
        if (end == std::string_view::npos) break;
        from = end + kUnitEnd.size();
        if (auto unit = read_unit(text.substr(start, from - start))) units[std::move(unit->first)] = std::move(unit->second);
    }
    return units;
}

}  // namespace

std::string unescape_xml_text(std::string_view text) {
    std::string out(text);
    for (const auto& [entity, character] : kEntities) out = replace_all(out, entity, character);
    return out;
}

std::optional<std::string> read_xml_attribute(std::string_view tag, std::string_view name) {
    const std::string opening = std::string(name) + "=\"";
    const auto start = tag.find(opening);
    if (start == std::string_view::npos) return std::nullopt;
    const auto value = start + opening.size();
    const auto end = tag.find('"', value);
    if (end == std::string_view::npos) return std::nullopt;
    return unescape_xml_text(tag.substr(value, end - value));
}

void apply_xliff_item_translations(std::vector<model::GuideItem>& items, const std::string& language,
                                   const XliffUnits& units) {
    if (units.empty()) return;
    for (auto& item : items) {
        if (auto* section = std::get_if<model::SectionItem>(&item.value)) {
            translate_text(section->title, language, translation(units, kSectionUnits, section->id));
        } else if (auto* step = std::get_if<model::StepItem>(&item.value)) {
            translate_sentence(step->text, language, translation(units, kStepUnits, step->id));
            for (auto& sub_step : step->sub_steps) {
                translate_sentence(sub_step.text, language, translation(units, kSubStepUnits, sub_step.id));
            }
        } else if (auto* callout = std::get_if<model::CalloutItem>(&item.value)) {
            translate_text(callout->text, language, translation(units, kCalloutUnits, callout->id));
        } else if (auto* branch = std::get_if<model::BranchItem>(&item.value)) {
            translate_text(branch->title, language, translation(units, kBranchUnits, branch->id));
            for (auto& branch_case : branch->cases) {
                translate_text(branch_case.condition, language, translation(units, kBranchCaseUnits, branch_case.id));
                apply_xliff_item_translations(branch_case.items, language, units);
            }
        }
    }
}

Result<std::string, std::string> apply_xliff_translations(model::GuideDocument& guide, std::string_view text) {
    const auto root = text.find(kRootStart);
    if (root == std::string_view::npos) return unexpected(std::string(texts::kNotXliff2));
    const auto root_end = text.find('>', root);
    if (root_end == std::string_view::npos) return unexpected(std::string(texts::kBadXliffHeader));
    auto language = read_xml_attribute(text.substr(root, root_end + 1 - root), "trgLang");
    if (!language || language->empty()) return unexpected(std::string(texts::kNoTargetLanguage));

    const XliffUnits units = read_units(text);
    if (const auto* title = translation(units, kMetaUnits, kTitleUnit)) guide.metadata.title[*language] = *title;
    if (const auto* subtitle = translation(units, kMetaUnits, kSubtitleUnit); subtitle && guide.metadata.subtitle) {
        (*guide.metadata.subtitle)[*language] = *subtitle;
    }
    apply_xliff_item_translations(guide.items, *language, units);
    if (std::ranges::find(guide.languages, *language) == guide.languages.end()) guide.languages.push_back(*language);
    return std::move(*language);
}

Result<std::string, std::string> import_xliff_file(model::GuideDocument& guide, const std::filesystem::path& file) {
    auto bytes = util::read_file(file, kMaxXliffBytes);
    if (!bytes) return unexpected(std::string(texts::kXliffReadFailedPrefix) + bytes.error().message());
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!util::is_valid_utf8(text)) {
        return unexpected(std::string(texts::kXliffReadFailedPrefix) + std::string(texts::kNotUtf8));
    }
    return apply_xliff_translations(guide, text);
}

}  // namespace zv::importer
