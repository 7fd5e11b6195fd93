/*
 * Walks a guide's items and records, under the address of each capture, the sentence to burn into
 * it. Steps and their sub-steps are handled in place, branch cases by recursion into the same map.
 * As the keys are addresses, the vectors holding the captures must not be resized while the map is
 * in use.
 */
#include "exporter/picture/caption_texts.hpp"

#include <variant>

#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

std::string_view sentence_of(const model::StepText& text, std::string_view language) {
    if (text.empty()) return {};
    // Another language steps in only when this one has no entry; an entry with a blank instruction
    // gives an empty sentence.
    const auto found = text.find(language);
    const auto& entry = found != text.end() ? found->second : text.begin()->second;
    return util::trim_unicode_whitespace(entry.instruction);
}

void map_captures(const std::vector<model::CaptureItem>& captures, std::string_view sentence, CaptionMap& captions) {
    if (sentence.empty()) return;
    for (const auto& capture : captures) captions.insert_or_assign(&capture, std::string(sentence));
}

}  // namespace

void collect_caption_texts(const std::vector<model::GuideItem>& items, std::string_view language,
                           CaptionMap& captions) {
    for (const auto& item : items) {
        if (const auto* step = std::get_if<model::StepItem>(&item.value)) {
            const auto sentence = sentence_of(step->text, language);
            map_captures(step->captures, sentence, captions);
            for (const auto& sub_step : step->sub_steps) {
                const auto own = sentence_of(sub_step.text, language);
                map_captures(sub_step.captures, own.empty() ? sentence : own, captions);
            }
        } else if (const auto* branch = std::get_if<model::BranchItem>(&item.value)) {
            for (const auto& branch_case : branch->cases) collect_caption_texts(branch_case.items, language, captions);
        }
    }
}

}  // namespace zv::exporter
