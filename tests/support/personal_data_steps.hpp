#pragma once
// Steps that show personal data as a recording makes them: a click in a mail program's window whose
// title and button show an address, and an address typed into a contact form, each worded in
// Japanese and English. And the texts of a guide that came from the screen and the keyboard, which
// a mask of those addresses must leave without them.

#include <string>
#include <string_view>
#include <utility>

#include "capture/step_sentences.hpp"
#include "model/capture_walk.hpp"
#include "model/guide.hpp"

namespace zv::test {

inline constexpr std::string_view kMailAddress = "hanako.suzuki@kaisha-mail.jp";
inline constexpr std::string_view kTypedAddress = "a.ishikawa@hinode-butsuryu.jp";
// Pieces of the two addresses that no text may keep once they are masked.
inline constexpr std::string_view kAddressPieces[] = {"hanako.suzuki", "kaisha-mail", "a.ishikawa", "hinode"};

inline constexpr const char* kStepLanguages[] = {"ja-JP", "en-US"};

// A click on a button named with the address, in a window whose title shows it.
inline model::StepItem mail_window_step(std::string id, model::CaptureItem capture) {
    const std::string title = std::string(kMailAddress) + " - メール";
    const std::string name(kMailAddress);
    model::StepItem step{.id = std::move(id), .action = {.type = "left_click"}};
    step.target = model::TargetInfo{.window_title = title, .control_name = name, .control_type = "Button"};
    for (const char* language : kStepLanguages) {
        step.text[language] = {
            capture::describe_click(language, "left_click", title, name, std::string("Button"), 70, 60), false};
    }
    step.captures.push_back(std::move(capture));
    return step;
}

// The address typed into the mail field of a contact form, ended by Enter.
inline model::StepItem typed_address_step(std::string id, model::CaptureItem capture) {
    const std::string form = "問い合わせフォーム";
    model::StepItem step{.id = std::move(id), .action = {.type = "text_input", .keys = "Enter"}};
    step.target = model::TargetInfo{.window_title = form};
    for (const char* language : kStepLanguages) {
        step.text[language] = {
            capture::fill_typing_template(language, form, std::string("メールアドレス"), kTypedAddress), false};
    }
    step.captures.push_back(std::move(capture));
    return step;
}

// The targets of the guide's steps, and the sentences the user did not write by hand, one a line.
inline std::string screen_and_keyboard_texts(const model::GuideDocument& guide) {
    std::string texts;
    model::for_each_step(guide.items, [&](const auto& step) {
        if (step.target) texts += step.target->window_title + "\n" + step.target->control_name.value_or("") + "\n";
        for (const auto& [language, sentence] : step.text) {
            if (!sentence.edited) texts += sentence.instruction + "\n";
        }
    });
    return texts;
}

// Whether the text holds a piece of either address.
inline bool holds_an_address(std::string_view text) {
    for (const std::string_view piece : kAddressPieces) {
        if (text.find(piece) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace zv::test
