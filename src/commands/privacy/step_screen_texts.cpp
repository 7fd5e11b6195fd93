#include "commands/privacy/step_screen_texts.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "capture/step_sentences.hpp"
#include "importer/text_scan.hpp"
#include "privacy/personal_data_text.hpp"

namespace zv::commands {
namespace {

// A text taken from the screen as the step held it, and its masked form.
struct MaskedText {
    std::string shown;
    std::string masked;
};

// Masks `text`, and notes it in `changed` when the mask changed it.
void mask_text(std::string& text, std::vector<MaskedText>& changed) {
    std::string masked = privacy::mask_personal_data_in_text(text);
    if (masked == text) return;
    changed.push_back({text, masked});
    text = std::move(masked);
}

// The sentence with each changed text in its masked form, in the order given.
std::string with_masked_texts(std::string sentence, const std::vector<MaskedText>& changed) {
    for (const MaskedText& text : changed) sentence = importer::replace_all(sentence, text.shown, text.masked);
    return sentence;
}

}  // namespace

void mask_screen_texts(const StepScreenTexts& step) {
    std::vector<MaskedText> changed;
    if (step.target) {
        mask_text(step.target->window_title, changed);
        if (step.target->control_name) mask_text(*step.target->control_name, changed);
    }
    // Longer texts first: a control's name that is also part of the window's title must not split
    // the title before it is found whole.
    std::ranges::sort(changed, std::ranges::greater{}, [](const MaskedText& text) { return text.shown.size(); });
    for (auto& [language, sentence] : step.sentences) {
        if (sentence.edited) continue;
        const auto label = capture::labelled_click_label(language, step.action_type, sentence.instruction);
        sentence.instruction = label ? capture::describe_labelled_click(language, step.action_type,
                                                                        privacy::mask_personal_data_in_text(*label))
                                     : with_masked_texts(std::move(sentence.instruction), changed);
    }
}

}  // namespace zv::commands
