#pragma once
// The pieces that every Office Open XML package shares: the XML declaration, the namespaces and
// relationship types, and the content-types and relationships parts. Each part is one line of XML.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv::exporter::ooxml {

inline constexpr std::string_view kXmlDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

inline constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
inline constexpr std::string_view kPackageRelationshipsPart = "_rels/.rels";

inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view kPictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";

inline constexpr std::string_view kOfficeDocumentRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view kImageRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

inline constexpr std::string_view kRelationshipsContentType =
    "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr std::string_view kXmlContentType = "application/xml";
inline constexpr std::string_view kPngContentType = "image/png";

// (part name with its leading "/", content type)
using ContentTypeOverride = std::pair<std::string, std::string>;

// Defaults for "rels", "xml" and "png", then one override per listed part.
std::string content_types_part(const std::vector<ContentTypeOverride>& overrides);

struct Relationship {
    std::string id;
    std::string_view type;
    std::string target;
};

std::string relationships_part(const std::vector<Relationship>& relationships);

// "rId" and the number.
std::string relationship_id(std::size_t number);

}  // namespace zv::exporter::ooxml
