#pragma once
// A guide's translatable texts as an XLIFF 2.0 document for one target language: per text the
// source-language text and whatever the guide already holds in the target language. The XLIFF
// import reads this exact layout back (root "trgLang", unit ids, target texts).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

// Writes the document to `output_path` as given, in one write (no folder is created); returns its
// length in bytes.
Result<std::uint64_t, ExportError> export_xliff_file(const model::GuideDocument& guide,
                                                     std::string_view target_language, const std::string& output_path);

// The whole document: declaration, root, one file of units (title, subtitle when the guide has
// one, then the items), LF line ends throughout.
std::string build_xliff_document(const model::GuideDocument& guide, std::string_view target_language);

// Appends the units of `items` in order; a branch is followed by each case's unit and, at once,
// the units of that case's own items.
void write_xliff_items(std::string& out, const std::vector<model::GuideItem>& items, std::string_view source_language,
                       std::string_view target_language);

// Appends one unit. An absent target and an empty one are written alike.
void write_xliff_unit(std::string& out, std::string_view id, std::string_view source,
                      std::optional<std::string_view> target);

// The "xliff" export: the target language of the options, "en-US" when absent.
ExportOutcome write_xliff_export(const ExportJob& job);

}  // namespace zv::exporter
