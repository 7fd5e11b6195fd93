/*
 * Turns paragraphs into the parts of a Word package and adds them to a ZIP writer. The document
 * part is built in memory first, because that pass also counts the pictures, and the count then
 * decides how many relationships are listed and how many spool entries are copied. A picture is
 * held together by its number alone: the n-th one met gets the id rIdn, the file imagen.png and
 * the spool entry n - 1. The spool must therefore be filled in the order in which the paragraphs
 * show their pictures.
 */
#include "exporter/ooxml/docx_document.hpp"

#include "exporter/markup_text.hpp"
#include "exporter/ooxml/ooxml_parts.hpp"
#include "util/zip_writer.hpp"

namespace zv::exporter::docx {
namespace {

constexpr std::string_view kDocumentPart = "word/document.xml";
constexpr std::string_view kDocumentRelationshipsPart = "word/_rels/document.xml.rels";
constexpr std::string_view kMediaFolder = "media/";
constexpr std::string_view kDocumentContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr std::string_view kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWordDrawingNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";

// A run holds no line feed: the pieces on either side are joined.
void append_run_text(std::string& xml, std::string_view text) {
    std::string joined;
    // The copy can only be shorter than the text, so one reservation is enough.
    joined.reserve(text.size());
    for (const char c : text) {
        if (c != '\n') joined += c;
    }
    // Without xml:space a reader may strip blanks at the ends of the text, which would glue
    // neighbouring pieces together.
    xml += "<w:t xml:space=\"preserve\">";
    append_escaped_xml(xml, joined);
    xml += "</w:t>";
}

void append_run_properties(std::string& xml, const Run& run) {
    // A run with neither setting gets no properties element at all and so takes the document's
    // defaults.
    if (!run.bold && !run.size_half_points) return;
    xml += "<w:rPr>";
    // The order b, bCs, sz, szCs is the sequence the WordprocessingML schema lays down for these
    // elements; keep it when adding a property.
    if (run.bold) xml += "<w:b/><w:bCs/>";
    if (run.size_half_points) {
        const auto size = std::to_string(*run.size_half_points);
        xml.append("<w:sz w:val=\"").append(size).append("\"/><w:szCs w:val=\"").append(size).append("\"/>");
    }
    xml += "</w:rPr>";
}

// Picture n is the media part "imagen.png", related as "rIdn".
void append_picture(std::string& xml, const InlinePicture& picture, std::size_t n) {
    const auto number = std::to_string(n);
    // The same extent is written twice, for the inline frame and for the shape inside it, so that
    // both always agree.
    const auto extent = "cx=\"" + std::to_string(picture.cx) + "\" cy=\"" + std::to_string(picture.cy) + "\"";
    xml.append("<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent ").append(extent);
    // The picture number doubles as the drawing id, which keeps the ids distinct throughout the
    // document.
    xml.append("/><wp:docPr id=\"").append(number).append("\" name=\"Picture ").append(number).append("\"/>");
    xml.append("<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>");
    xml.append("<a:graphic><a:graphicData uri=\"").append(ooxml::kPictureNamespace).append("\"><pic:pic>");
    xml.append("<pic:nvPicPr><pic:cNvPr id=\"").append(number).append("\" name=\"image").append(number);
    xml.append(".png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"");
    // This id must match the one write_package lists for picture n in the document's
    // relationships.
    xml.append(ooxml::relationship_id(n)).append("\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>");
    xml.append("<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext ").append(extent).append("/></a:xfrm>");
    xml.append("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>");
    xml.append("</a:graphic></wp:inline></w:drawing>");
}

std::string media_name(std::size_t n) { return "image" + std::to_string(n) + ".png"; }

// The document part. `pictures` receives the pictures in the order of their numbers (from 1).
// The document part; `pictures` counts the pictures it shows.
std::string document_xml(const std::vector<Paragraph>& paragraphs, std::size_t& pictures) {
    std::string xml(ooxml::kXmlDeclaration);
    xml.append("<w:document xmlns:w=\"").append(kWordNamespace).append("\" xmlns:r=\"");
    xml.append(ooxml::kRelationshipsNamespace).append("\" xmlns:wp=\"").append(kWordDrawingNamespace);
    xml.append("\" xmlns:a=\"").append(ooxml::kDrawingNamespace).append("\" xmlns:pic=\"");
    xml.append(ooxml::kPictureNamespace).append("\"><w:body>");
    for (const auto& paragraph : paragraphs) {
        xml += "<w:p>";
        for (const auto& run : paragraph.runs) {
            xml += "<w:r>";
            append_run_properties(xml, run);
            for (const auto& piece : run.content) {
                if (const auto* text = std::get_if<std::string>(&piece)) {
                    append_run_text(xml, *text);
                } else {
                    // The count runs on across runs and paragraphs and is raised before use:
                    // starting from 0, the first picture is number 1.
                    append_picture(xml, std::get<InlinePicture>(piece), ++pictures);
                }
            }
            xml += "</w:r>";
        }
        xml += "</w:p>";
    }
    xml += "</w:body></w:document>";
    return xml;
}

}  // namespace

Paragraph text_paragraph(std::string text, bool bold, std::optional<std::uint32_t> size_half_points) {
    Run run{.content = {std::move(text)}, .bold = bold, .size_half_points = size_half_points};
    return Paragraph{.runs = {std::move(run)}};
}

Result<void, std::string> Document::write_package(util::ZipWriter& zip, const util::ZipSpool& spool) const {
    std::size_t pictures = 0;
    // This has to come before the loop below, as it is what sets `pictures`.
    auto body = document_xml(paragraphs_, pictures);
    std::vector<ooxml::Relationship> media;
    // Targets are relative to the folder of the document part: picture 2 is "media/image2.png"
    // here but "word/media/image2.png" as a package entry. Without pictures the list stays empty,
    // and the relationships part is written all the same.
    for (std::size_t n = 1; n <= pictures; ++n) {
        media.push_back(
            {ooxml::relationship_id(n), ooxml::kImageRelationship, std::string(kMediaFolder) + media_name(n)});
    }
    // Only the document part needs a content type of its own; relationships and PNG files are
    // covered by the defaults that content_types_part writes.
    const std::pair<std::string_view, std::string> parts[] = {
        {ooxml::kContentTypesPart,
         ooxml::content_types_part({{"/" + std::string(kDocumentPart), std::string(kDocumentContentType)}})},
        {ooxml::kPackageRelationshipsPart,
         ooxml::relationships_part(
             {{ooxml::relationship_id(1), ooxml::kOfficeDocumentRelationship, std::string(kDocumentPart)}})},
        {kDocumentPart, std::move(body)},
        {kDocumentRelationshipsPart, ooxml::relationships_part(media)},
    };

    // The first part that cannot be added ends the work; parts added before it are not taken back
    // here.
    for (const auto& [name, xml] : parts) {
        if (auto added = zip.add(name, std::string_view(xml)); !added) return added;
    }
    for (std::size_t n = 1; n <= pictures; ++n) {
        // Spool entries count from 0 and pictures from 1, so picture 1 is entry 0.
        auto picture = spool.read(n - 1);
        if (!picture) return unexpected(std::move(picture).error());
        if (auto added = zip.add("word/" + std::string(kMediaFolder) + media_name(n), *picture); !added) return added;
    }
    return {};
}

}  // namespace zv::exporter::docx
