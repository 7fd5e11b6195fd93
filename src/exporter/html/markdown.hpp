#pragma once
// A guide as Markdown: title, section headings, callouts, branch titles and the numbered step
// sentences with their pictures, either inline as data URLs or as PNG files in "images" beside the
// document. Guide texts are escaped so that they read as written and never become markup.

#include <filesystem>
#include <optional>
#include <string>

#include "exporter/format_dispatch.hpp"

namespace zv::exporter {

// `folder`: where the document goes; without it (and without embedding) pictures are left out.
// Fails only when the picture folder or a picture file cannot be written.
Result<std::string, ExportError> render_markdown(const model::GuideDocument& guide, const StoredPictures& pictures,
                                                 const std::optional<std::filesystem::path>& folder,
                                                 bool include_checkboxes, bool embed_pictures,
                                                 const RenderContext& render);

// The "markdown" export: the document written to the output file once every picture is written.
ExportOutcome write_markdown_export(const ExportJob& job);

}  // namespace zv::exporter
