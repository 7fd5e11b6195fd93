#pragma once
// Texts keyed by language tag ("ja-JP", "en-US", ...).

#include <functional>
#include <map>
#include <string>

namespace zv::model {

// Ascending tag order keeps the written member order stable between runs.
template <typename T>
using LanguageMap = std::map<std::string, T, std::less<>>;

using LocalizedText = LanguageMap<std::string>;

}  // namespace zv::model
