#pragma once
// The names of a Markdown document's picture files and the links to them. The pictures are named
// after the document's own file, its letters kept in every script, so that documents with different
// names in one folder never share a picture, and a picture keeps its name from export to export.

#include <string>
#include <string_view>

namespace zv::exporter {

// The start of the picture names of a document whose file name has the stem `stem`: the stem with
// only what cannot stand in a file name or a link replaced by "_" (each of / \ : * ? " < > |, each
// control character, each byte sequence that is not UTF-8, each leading dot). Where anything was
// replaced, "_" and the first 8 hexadecimal digits of the SHA-256 of the whole stem follow, so that
// stems that differ only there ("a:b", "a_b") keep apart.
std::string markdown_picture_stem(std::string_view stem);

// `path` (relative, with "/" between folders) as the destination of a Markdown link: each ASCII
// character other than a letter, a digit, "-", ".", "_", "~" and "/" percent-encoded, so that
// Markdown readers take the destination whole (spaces, parentheses) and the browser finds the file
// ("#" and "%" stay part of its name); other characters as they are.
std::string markdown_link_destination(std::string_view path);

}  // namespace zv::exporter
