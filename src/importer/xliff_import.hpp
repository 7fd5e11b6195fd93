#pragma once
// Applying a translated XLIFF 2.0 file, as the XLIFF export writes it, to a guide. The file is read
// with an XML parser that refuses document type declarations (so no entity is ever defined or
// expanded); a file that is not well-formed XML changes nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::importer {

// Many times the translation of the largest guide; a larger file is refused before it is read.
inline constexpr std::uint64_t kMaxXliffBytes = std::uint64_t{64} << 20;

// Translations by unit id ("meta:title", "step:" + step id, ...).
using XliffUnits = std::map<std::string, std::string, std::less<>>;

// Reads the file and applies its translations; returns the target language. Fails with the message
// the user reads ("XLIFF 読み込み失敗: ..." for a file that cannot be read); the guide is then unchanged.
Result<std::string, std::string> import_xliff_file(model::GuideDocument& guide, const std::filesystem::path& file);

// Writes each unit's translation into the guide under the root's trgLang (which must be a
// well-formed language tag), and adds that language to the guide's languages even when no unit
// applies; returns the language. A unit's translation is the text of the <target> of each of its
// segments, in order; units without an id, with a segment lacking its target, with a target in
// another language, or whose translation is blank are passed over, and so are ids that name
// nothing in the guide. A later unit of the same id replaces an earlier one.
Result<std::string, std::string> apply_xliff_translations(model::GuideDocument& guide, std::string_view text);

// Sections, steps with their sub-steps, callouts, branches with their cases and the cases' items.
void apply_xliff_item_translations(std::vector<model::GuideItem>& items, const std::string& language,
                                   const XliffUnits& units);

}  // namespace zv::importer
