#pragma once
// The instruction sentence of each recorded step, in the guide's language: clicks, key presses and
// typed text. Pure functions; each always returns a sentence.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "capture/step_sentence_texts.hpp"

namespace zv::capture {

// The set of a language tag ("ja-JP", ...) by exact match; the English set for every other tag.
const StepTemplateSet& lookup_step_templates(std::string_view language);

std::string describe_key_press(std::string_view language, std::string_view key_name);

// `action_type` is the recorder's action text: "right_click" and "double_click" choose those forms,
// every other text a plain click. Japanese and American English name the element's kind.
std::string describe_click(std::string_view language, std::string_view action_type, std::string_view window_title,
                           const std::optional<std::string>& element_name,
                           const std::optional<std::string>& control_type, std::int32_t x, std::int32_t y);

// The click template of the language: on the target when it is non-blank, otherwise at (x, y).
std::string fill_click_template(std::string_view language, std::string_view action_type, std::string_view window_title,
                                const std::optional<std::string>& target, std::int32_t x, std::int32_t y);

// A blank target is written as "TextBox".
std::string fill_typing_template(std::string_view language, std::string_view window_title,
                                 const std::optional<std::string>& target, std::string_view typed_text);

// The short sentence of a click on an element whose label was read from the picture. Only American
// English has its own wording; every other language gets the Japanese one.
std::string describe_labelled_click(std::string_view language, std::string_view action_type, std::string_view label);

// The label of a sentence that describe_labelled_click gives for this language and action, as it
// stands there; none for any other sentence.
std::optional<std::string> labelled_click_label(std::string_view language, std::string_view action_type,
                                                std::string_view sentence);

// The typed text of a sentence that fill_typing_template gives for this language, as it stands
// there; none for any other sentence. Each fixed part of the template is looked for at its first
// place after the text before it, the last one at the end of the sentence.
std::optional<std::string> typed_text_of_sentence(std::string_view language, std::string_view sentence);

}  // namespace zv::capture
