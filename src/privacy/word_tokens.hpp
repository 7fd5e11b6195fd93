#pragma once
// From a recognised word to the tokens that the personal-data rules classify.

#include <string>
#include <string_view>
#include <vector>

namespace zv::privacy {

// Appends `text` to `out` with full-width digits, letters, brackets, plus, full stop and at sign,
// the dash family and the ideographic space replaced by their ASCII forms. Every other character,
// invalid bytes included, passes unchanged.
void normalize_fullwidth_text(std::string_view text, std::string& out);

// At most four candidates, in the order they are tried: the normalised word without surrounding
// punctuation, the parts after a ":" and after a "：" label, and the word without its brackets.
std::vector<std::string> split_ocr_word_tokens(std::string_view word);

}  // namespace zv::privacy
