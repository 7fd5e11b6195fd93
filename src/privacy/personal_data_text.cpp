#include "privacy/personal_data_text.hpp"

#include <vector>

#include "privacy/personal_data.hpp"
#include "privacy/privacy_texts.hpp"
#include "privacy/word_tokens.hpp"
#include "util/unicode_text.hpp"

namespace zv::privacy {

namespace {

// Where a word lies in the text, in bytes.
struct TextWord {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::vector<TextWord> words_of(std::string_view text) {
    std::vector<TextWord> words;
    for (const std::string_view word : util::split_at_unicode_whitespace(text)) {
        const auto begin = static_cast<std::size_t>(word.data() - text.data());
        words.push_back({begin, begin + word.size()});
    }
    return words;
}

std::size_t characters(std::string_view text) { return util::first_characters(text, text.size()).characters; }

// The words laid out as a picture of the text would show them: one character cell each, one line
// one cell high, so that a single space keeps two pieces of an address together and more do not.
OcrWordLine as_line(std::string_view text, const std::vector<TextWord>& words) {
    OcrWordLine line;
    double x = 0;
    std::size_t counted = 0;
    for (const TextWord& word : words) {
        x += double(characters(text.substr(counted, word.begin - counted)));
        const std::string_view word_text = text.substr(word.begin, word.end - word.begin);
        const double width = double(characters(word_text));
        line.push_back({std::string(word_text), {x, 0, width, 1}});
        x += width;
        counted = word.end;
    }
    return line;
}

bool holds_at_sign(std::string_view word) {
    std::string normalized;
    normalize_fullwidth_text(word, normalized);
    return normalized.find('@') != std::string::npos;
}

}  // namespace

std::string mask_personal_data_in_text(std::string_view text) {
    const std::vector<TextWord> words = words_of(text);
    std::string masked;
    std::size_t copied = 0;
    for (const PersonalDataWords& found : find_personal_data_words(as_line(text, words))) {
        masked.append(text.substr(copied, words[found.first].begin - copied)).append(kMaskedTextMark);
        copied = words[found.last].end;
    }
    return masked.append(text.substr(copied));
}

std::string mask_personal_data_in_label(std::string_view label) {
    if (!label.ends_with(kLabelEllipsis)) return mask_personal_data_in_text(label);
    std::string masked = mask_personal_data_in_text(label.substr(0, label.size() - kLabelEllipsis.size()));
    const std::vector<TextWord> words = words_of(masked);
    if (!words.empty() && words.back().end == masked.size()) {
        const TextWord cut = words.back();
        if (holds_at_sign(std::string_view(masked).substr(cut.begin))) {
            masked.replace(cut.begin, cut.end - cut.begin, kMaskedTextMark);
        }
    }
    return masked.append(kLabelEllipsis);
}

}  // namespace zv::privacy
