/*
 * Writes the sentence for a click, key press or typed text, and reads the label or typed text back
 * out of such a sentence. American English and Japanese clicks are put together from word pieces,
 * because those sentences name the kind of element; other languages fill a template. The reading
 * functions work from the same frame or template as the writing ones, so a change of wording
 * changes both, and sentences written with the former wording are then no longer recognised.
 * Nothing is kept between calls.
 */
#include "capture/step_sentences.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "util/unicode_text.hpp"

namespace zv::capture {

namespace {

// The numbers are positions in kEnglishClickVerbs, kEnglishLabelVerbs and kJapaneseVerbEndings,
// reached through index_of. Reordering the kinds without those tables would pair clicks with the
// wrong verbs.
enum class ClickKind { Click = 0, RightClick = 1, DoubleClick = 2 };

// The comparison is exact, including letter case; an unknown or empty action counts as a plain
// click, so callers need no error path.
ClickKind click_kind(std::string_view action_type) {
    if (action_type == kRightClickAction) return ClickKind::RightClick;
    if (action_type == kDoubleClickAction) return ClickKind::DoubleClick;
    return ClickKind::Click;
}

std::size_t index_of(ClickKind kind) { return static_cast<std::size_t>(kind); }

// Absent, empty and white-space-only text count alike. The trimming serves the test only: callers
// insert the text with its outer spaces.
bool is_non_blank(const std::optional<std::string>& text) {
    return text && !util::trim_unicode_whitespace(*text).empty();
}

// Replaces every occurrence of `placeholder`; inserted text is not searched again.
void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
    // Resuming behind the inserted value also makes the loop end when the value contains the
    // placeholder itself. The placeholder must not be empty, since an empty one would be found
    // again at every position.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

std::string_view target_template(const StepTemplateSet& set, ClickKind kind) {
    switch (kind) {
        case ClickKind::RightClick: return set.right_click_target;
        case ClickKind::DoubleClick: return set.double_click_target;
        // Leaves the switch for the return below it, which thereby also covers a value outside the
        // enumeration.
        case ClickKind::Click: break;
    }
    return set.click_target;
}

std::string_view position_template(const StepTemplateSet& set, ClickKind kind) {
    switch (kind) {
        case ClickKind::RightClick: return set.right_click_position;
        case ClickKind::DoubleClick: return set.double_click_position;
        case ClickKind::Click: break;
    }
    return set.click_position;
}

// "(640, 380)"
std::string coordinates(std::int32_t x, std::int32_t y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string_view japanese_kind_word(const std::optional<std::string>& control_type) {
    if (!control_type) return kJapaneseDefaultKindWord;
    // A control type missing from the table gets the same default word as an absent one.
    const auto found = std::ranges::find(kJapaneseKindWords, *control_type, &ControlKindWord::control_type);
    return found == kJapaneseKindWords.end() ? kJapaneseDefaultKindWord : found->japanese;
}

std::string describe_english_click(ClickKind kind, std::string_view window_title,
                                   const std::optional<std::string>& element_name,
                                   const std::optional<std::string>& control_type, std::int32_t x, std::int32_t y) {
    std::string sentence(kEnglishClickVerbs[index_of(kind)]);
    if (is_non_blank(element_name)) {
        sentence.append(kEnglishTheOpen).append(*element_name).append("] ");
        // The recorded control type goes in as it stands; the default word replaces only an absent
        // one, not an empty string.
        sentence.append(control_type ? std::string_view(*control_type) : kEnglishDefaultKindWord);
    } else {
        sentence.append(kEnglishPosition).append(coordinates(x, y));
    }
    return sentence.append(kEnglishIn).append(window_title).append(".");
}

std::string describe_japanese_click(ClickKind kind, std::string_view window_title,
                                    const std::optional<std::string>& element_name,
                                    const std::optional<std::string>& control_type, std::int32_t x, std::int32_t y) {
    // The word order is the reverse of the English one: the window comes first and the verb ending
    // last, so the click kind matters only at the return.
    std::string sentence(window_title);
    if (is_non_blank(element_name)) {
        sentence.append(kJapaneseOf).append("[").append(*element_name).append("] ");
        sentence.append(japanese_kind_word(control_type));
    } else {
        sentence.append(kJapaneseOf).append(coordinates(x, y)).append(kJapanesePosition);
    }
    return sentence.append(kJapaneseVerbEndings[index_of(kind)]).append(kJapaneseFullStop);
}

// What stands before and after the label in a labelled click's sentence.
std::pair<std::string, std::string> labelled_click_frame(std::string_view language, std::string_view action_type) {
    const ClickKind kind = click_kind(action_type);
    // Writing and reading a labelled click both take their frame from here, which keeps them in
    // step. The language test must stay the same for both directions.
    if (language == kAmericanEnglishTag) return {std::string(kEnglishLabelVerbs[index_of(kind)]) + " [", "]."};
    return {std::string(kJapaneseQuoteOpen),
            std::string(kJapaneseQuoteClose).append(kJapaneseVerbEndings[index_of(kind)]).append(kJapaneseFullStop)};
}

// A fixed text of a template and the placeholder after it (none after the last).
struct TemplatePart {
    std::string_view fixed;
    std::string_view placeholder;
};

// Cuts a template at its window, target and text placeholders. Fixed text A, the window
// placeholder, B, the text placeholder and C give {A, window}, {B, text}, {C, none}. The parts are
// views into `text`, which must outlive them.
std::vector<TemplatePart> template_parts(std::string_view text) {
    std::vector<TemplatePart> parts;
    std::size_t fixed_from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (const std::string_view placeholder : {kWindowPlaceholder, kTargetPlaceholder, kTextPlaceholder}) {
            if (!text.substr(at).starts_with(placeholder)) continue;
            parts.push_back({text.substr(fixed_from, at - fixed_from), placeholder});
            // Stops one short because the loop adds the last step. A placeholder of 8 bytes at 5
            // moves `at` to 12; fixed text and search both go on at 13.
            at += placeholder.size() - 1;
            fixed_from = at + 1;
            break;
        }
    }
    // Added even when empty, so the result has at least one part and callers may use front()
    // unchecked.
    parts.push_back({text.substr(fixed_from), {}});
    return parts;
}

}  // namespace

const StepTemplateSet& lookup_step_templates(std::string_view language) {
    const auto found = std::ranges::find(kLanguageTemplates, language, &LanguageTemplates::tag);
    return found == kLanguageTemplates.end() ? kEnglishTemplates : found->set;
}

std::string describe_key_press(std::string_view language, std::string_view key_name) {
    std::string sentence(lookup_step_templates(language).key_press);
    replace_all(sentence, kKeyPlaceholder, key_name);
    return sentence;
}

std::string describe_click(std::string_view language, std::string_view action_type, std::string_view window_title,
                           const std::optional<std::string>& element_name,
                           const std::optional<std::string>& control_type, std::int32_t x, std::int32_t y) {
    const ClickKind kind = click_kind(action_type);
    if (language == kAmericanEnglishTag) {
        return describe_english_click(kind, window_title, element_name, control_type, x, y);
    }
    if (language == kJapaneseTag) {
        return describe_japanese_click(kind, window_title, element_name, control_type, x, y);
    }
    // The templates have no place for the control type, so it is dropped here.
    return fill_click_template(language, action_type, window_title, element_name, x, y);
}

std::string fill_click_template(std::string_view language, std::string_view action_type, std::string_view window_title,
                                const std::optional<std::string>& target, std::int32_t x, std::int32_t y) {
    const StepTemplateSet& set = lookup_step_templates(language);
    const ClickKind kind = click_kind(action_type);
    if (is_non_blank(target)) {
        std::string sentence(target_template(set, kind));
        replace_all(sentence, kWindowPlaceholder, window_title);
        // The target goes in last, so a name that happens to contain a placeholder stays as it is.
        replace_all(sentence, kTargetPlaceholder, *target);
        return sentence;
    }
    std::string sentence(position_template(set, kind));
    replace_all(sentence, kWindowPlaceholder, window_title);
    replace_all(sentence, kXPlaceholder, std::to_string(x));
    replace_all(sentence, kYPlaceholder, std::to_string(y));
    return sentence;
}

std::string fill_typing_template(std::string_view language, std::string_view window_title,
                                 const std::optional<std::string>& target, std::string_view typed_text) {
    std::string sentence(lookup_step_templates(language).typing);
    replace_all(sentence, kWindowPlaceholder, window_title);
    replace_all(sentence, kTargetPlaceholder, is_non_blank(target) ? std::string_view(*target) : kDefaultTypingTarget);
    // Typed text is inserted after the other values so that placeholder-like characters in it are
    // kept as typed.
    replace_all(sentence, kTextPlaceholder, typed_text);
    return sentence;
}

std::string describe_labelled_click(std::string_view language, std::string_view action_type, std::string_view label) {
    const auto [before, after] = labelled_click_frame(language, action_type);
    // The label loses its outer white space here, so reading it back gives the trimmed form. A
    // blank label leaves the bare frame, which labelled_click_label does not accept.
    return std::string(before).append(util::trim_unicode_whitespace(label)).append(after);
}

std::optional<std::string> labelled_click_label(std::string_view language, std::string_view action_type,
                                                std::string_view sentence) {
    const auto [before, after] = labelled_click_frame(language, action_type);
    // The size test keeps the two ends from matching the same bytes and the length below from
    // wrapping. With 9 bytes before and 2 after, a sentence of 11 gives none and one of 12 a label
    // of one byte.
    if (sentence.size() <= before.size() + after.size() || !sentence.starts_with(before) ||
        !sentence.ends_with(after)) {
        return std::nullopt;
    }
    return std::string(sentence.substr(before.size(), sentence.size() - before.size() - after.size()));
}

std::optional<std::string> typed_text_of_sentence(std::string_view language, std::string_view sentence) {
    // Walks the fixed texts in order; what lies between two of them is the value of the
    // placeholder there. With "In ", ", type " and "." around window and text, "In Notes, type
    // abc." starts reading at 3, finds the second text at 8, reads on from 15 and finds the last
    // at 18, which gives "abc".
    const std::vector<TemplatePart> parts = template_parts(lookup_step_templates(language).typing);
    if (!sentence.starts_with(parts.front().fixed)) return std::nullopt;
    std::size_t read = parts.front().fixed.size();
    std::optional<std::string> typed;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view fixed = parts[i].fixed;
        const bool last = i + 1 == parts.size();
        // ends_with comes first so that the subtraction cannot wrap; the second test keeps the
        // last fixed text from overlapping what was already read.
        const bool ends = sentence.ends_with(fixed) && sentence.size() - fixed.size() >= read;
        const std::size_t found =
            last ? (ends ? sentence.size() - fixed.size() : sentence.npos) : sentence.find(fixed, read);
        if (found == sentence.npos) return std::nullopt;
        // The gap before part i belongs to the placeholder of part i - 1. Nothing between the two
        // fixed texts gives an empty string, not an absent one.
        if (parts[i - 1].placeholder == kTextPlaceholder) typed = std::string(sentence.substr(read, found - read));
        read = found + fixed.size();
    }
    return typed;
}

}  // namespace zv::capture
