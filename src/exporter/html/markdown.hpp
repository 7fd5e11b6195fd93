#pragma once
// A guide as Markdown: title, section headings, callouts, branch titles and the numbered step
// sentences with their pictures, either inline as data URLs or as PNG files in "images" beside the
// document. Guide texts are escaped so that they read as written and never become markup.

#include <filesystem>
#include <optional>
#include <string>

#include "exporter/format_dispatch.hpp"
#include "exporter/output_batch.hpp"

namespace zv::exporter {

// Where the pictures of a document go as files: the folder "images" beside it, each named after the
// document's own file ("<stem>_step_001_1.png"), so that the documents of different guides in one
// folder never share a picture. They go into `files`, which names them later.
struct MarkdownPictureFiles {
    std::filesystem::path images;  // the "images" folder
    std::string name_prefix;       // "<stem>_"
    OutputBatch& files;
};

// The picture files of a document written to `output_path`, named after the stem of its name (see
// markdown_picture_names.hpp); none when the path names no folder.
std::optional<MarkdownPictureFiles> markdown_picture_files(const std::filesystem::path& output_path,
                                                           OutputBatch& files);

// Without picture files (and without embedding) pictures are left out. Fails only when the picture
// folder cannot be made or a picture cannot be kept for writing.
Result<std::string, ExportError> render_markdown(const model::GuideDocument& guide, const StoredPictures& pictures,
                                                 const std::optional<MarkdownPictureFiles>& picture_files,
                                                 bool include_checkboxes, bool embed_pictures,
                                                 const RenderContext& render);

// The "markdown" export: the document takes its name once every picture is made, after them.
ExportOutcome write_markdown_export(const ExportJob& job);

}  // namespace zv::exporter
