#include "commands/privacy/step_screen_texts.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "capture/step_sentences.hpp"
#include "importer/text_scan.hpp"
#include "privacy/personal_data_text.hpp"
#include "privacy/privacy_texts.hpp"

namespace zv::commands {
namespace {

void add_values_of(std::string_view text, std::vector<std::string>& values) {
    for (std::string& value : privacy::personal_data_in_text(text)) values.push_back(std::move(value));
}

// The addresses and numbers in the texts the step took from the screen or from the keyboard: its
// window's title, its control's name and the text typed in it as its sentences give it.
std::vector<std::string> screen_values(const StepScreenTexts& step) {
    std::vector<std::string> values;
    if (step.target) {
        add_values_of(step.target->window_title, values);
        if (step.target->control_name) add_values_of(*step.target->control_name, values);
    }
    for (const auto& [language, sentence] : step.sentences) {
        if (sentence.edited) continue;
        if (const auto typed = capture::typed_text_of_sentence(language, sentence.instruction)) {
            add_values_of(*typed, values);
        }
    }
    // Longer values first: one that is also part of another must not split it before it is found whole.
    std::ranges::sort(values, std::ranges::greater{}, &std::string::size);
    return values;
}

std::string with_values_masked(std::string text, const std::vector<std::string>& values) {
    for (const std::string& value : values) {
        text = importer::replace_all(text, value, privacy::kMaskedTextMark);
    }
    return text;
}

// The sentence with the personal data of what it took from the screen masked: a labelled click's
// label, or wherever one of `values` stands in any other sentence.
std::string masked_sentence(std::string_view language, std::string_view action_type, const std::string& sentence,
                            const std::vector<std::string>& values) {
    const auto label = capture::labelled_click_label(language, action_type, sentence);
    if (!label) return with_values_masked(sentence, values);
    const std::string masked_label = privacy::mask_personal_data_in_text(*label);
    return masked_label == *label ? sentence : capture::describe_labelled_click(language, action_type, masked_label);
}

bool replace_if_changed(std::string& text, std::string masked) {
    if (masked == text) return false;
    text = std::move(masked);
    return true;
}

bool mask_in_place(std::string& text) { return replace_if_changed(text, privacy::mask_personal_data_in_text(text)); }

}  // namespace

bool mask_screen_texts(const StepScreenTexts& step) {
    const std::vector<std::string> values = screen_values(step);
    bool changed = false;
    if (step.target) {
        changed = mask_in_place(step.target->window_title);
        if (step.target->control_name) changed = mask_in_place(*step.target->control_name) || changed;
    }
    for (auto& [language, sentence] : step.sentences) {
        if (sentence.edited) continue;
        changed = replace_if_changed(sentence.instruction,
                                     masked_sentence(language, step.action_type, sentence.instruction, values)) ||
                  changed;
    }
    return changed;
}

}  // namespace zv::commands
