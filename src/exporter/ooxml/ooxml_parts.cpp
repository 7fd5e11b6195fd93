/*
 * Builds the two kinds of bookkeeping part a package needs, the content types and the
 * relationships, by appending to a string. Values are put into the attributes as they stand, so
 * callers must pass names, types and targets that need no escaping.
 */
#include "exporter/ooxml/ooxml_parts.hpp"

namespace zv::exporter::ooxml {
namespace {

constexpr std::string_view kContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view kPackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

}  // namespace

std::string content_types_part(const std::vector<ContentTypeOverride>& overrides) {
    std::string xml(kXmlDeclaration);
    xml.append("<Types xmlns=\"").append(kContentTypesNamespace).append("\">");
    // Defaults go by file extension, so an XML part with a more specific type needs an override.
    // The PNG default is written even if the package has no picture.
    for (const auto& [extension, type] :
         {std::pair<std::string_view, std::string_view>{"rels", kRelationshipsContentType},
          {"xml", kXmlContentType},
          {"png", kPngContentType}}) {
        xml.append("<Default Extension=\"").append(extension).append("\" ContentType=\"").append(type).append("\"/>");
    }
    for (const auto& [part, type] : overrides) {
        xml.append("<Override PartName=\"").append(part).append("\" ContentType=\"").append(type).append("\"/>");
    }
    xml += "</Types>";
    return xml;
}

std::string relationships_part(const std::vector<Relationship>& relationships) {
    std::string xml(kXmlDeclaration);
    xml.append("<Relationships xmlns=\"").append(kPackageRelationshipsNamespace).append("\">");
    // An empty list gives a root element without children, which the Word writer relies on for a
    // document without pictures.
    for (const auto& relationship : relationships) {
        xml.append("<Relationship Id=\"").append(relationship.id).append("\" Type=\"").append(relationship.type);
        xml.append("\" Target=\"").append(relationship.target).append("\"/>");
    }
    xml += "</Relationships>";
    return xml;
}

// Used both where a relationship is listed and where a part refers to it, so that the two
// spellings cannot drift apart.
std::string relationship_id(std::size_t number) { return "rId" + std::to_string(number); }

}  // namespace zv::exporter::ooxml
