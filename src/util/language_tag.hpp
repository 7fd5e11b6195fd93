#pragma once
// Well-formed language tags (the syntax of BCP 47): "en-US", "zh-Hant-TW", "sr-Latn-RS",
// "de-CH-1996", "x-private", "i-klingon". Only the form is checked, not whether each subtag is
// registered.

#include <string_view>

namespace zv::util {

bool is_well_formed_language_tag(std::string_view tag);

}  // namespace zv::util
