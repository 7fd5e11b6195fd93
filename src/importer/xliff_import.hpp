#pragma once
// Applying a translated XLIFF 2.0 file, in the shape the XLIFF export writes, to a guide. The file is
// read by searching for that shape, not by an XML parser: a <target> start tag with attributes is not
// recognised, and character references stay as written.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/guide.hpp"
#include "util/result.hpp"

namespace zv::importer {

// An XLIFF file holds a guide's texts; a larger file is refused before it is read.
inline constexpr std::uint64_t kMaxXliffBytes = std::uint64_t{1} << 30;

// Translations by unit id ("meta:title", "step:" + step id, ...).
using XliffUnits = std::map<std::string, std::string, std::less<>>;

// Reads the file and applies its translations; returns the target language. Fails with the message
// the user reads ("XLIFF 読み込み失敗: ..." for a file that cannot be read); the guide is then unchanged.
Result<std::string, std::string> import_xliff_file(model::GuideDocument& guide, const std::filesystem::path& file);

// Writes each unit's translation into the guide under the root's trgLang, which is added to the
// guide's languages even when no unit applies; returns that language. Units without an id or a
// <target>, or whose target is blank, are passed over; so are ids that name nothing in the guide.
Result<std::string, std::string> apply_xliff_translations(model::GuideDocument& guide, std::string_view text);

// Sections, steps with their sub-steps, callouts, branches with their cases and the cases' items.
void apply_xliff_item_translations(std::vector<model::GuideItem>& items, const std::string& language,
                                   const XliffUnits& units);

// The value of name="..." in a start tag, unescaped; none when absent or unclosed. A plain search:
// it also matches the end of a longer attribute name, and single quotation marks are not recognised.
std::optional<std::string> read_xml_attribute(std::string_view tag, std::string_view name);

// The five predefined entities replaced, "&amp;" last, so text escaped twice is unescaped once.
std::string unescape_xml_text(std::string_view text);

}  // namespace zv::importer
