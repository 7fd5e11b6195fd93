/*
 * Writes a presentation package: first the fixed parts, then for each slide its picture, its XML
 * and its relationships. The parts find each other through relationship ids. In the presentation
 * part rId1 is the master and slide n is rId(n + 1); in a slide rId1 is the layout and rId2 the
 * picture, if there is one. The fixed parts already name every slide before the first is made, so
 * the slide count must be right from the start. Slides are fetched one at a time, so only one
 * picture is held here at once.
 */
#include "exporter/ooxml/pptx_package.hpp"

#include "exporter/markup_text.hpp"
#include "exporter/ooxml/ooxml_parts.hpp"
#include "util/zip_writer.hpp"

namespace zv::exporter::pptx {
namespace {

constexpr std::string_view kPresentationNamespace = "http://schemas.openxmlformats.org/presentationml/2006/main";
constexpr std::string_view kSlideMasterRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster";
constexpr std::string_view kSlideRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
constexpr std::string_view kSlideLayoutRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout";
constexpr std::string_view kThemeRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
// The common start of the content types; content_types appends the rest, such as "theme+xml".
constexpr std::string_view kContentTypes = "application/vnd.openxmlformats-officedocument.";

constexpr std::string_view kPresentationPart = "ppt/presentation.xml";
constexpr std::string_view kPresentationRelationshipsPart = "ppt/_rels/presentation.xml.rels";
constexpr std::string_view kThemePart = "ppt/theme/theme1.xml";
constexpr std::string_view kMasterPart = "ppt/slideMasters/slideMaster1.xml";
constexpr std::string_view kMasterRelationshipsPart = "ppt/slideMasters/_rels/slideMaster1.xml.rels";
constexpr std::string_view kLayoutPart = "ppt/slideLayouts/slideLayout1.xml";
constexpr std::string_view kLayoutRelationshipsPart = "ppt/slideLayouts/_rels/slideLayout1.xml.rels";
// One relative path serves both, because the slides and the master lie in sibling folders under
// "ppt/".
constexpr std::string_view kLayoutTarget = "../slideLayouts/slideLayout1.xml";  // from a slide or the master

// Ids of the master and the layout in the presentation's and the master's id lists; slide n gets
// the id 255 + n.
constexpr std::string_view kMasterId = "2147483648";
// PresentationML reserves ids from 2147483648 upwards for masters and layouts, and the two must
// differ.
constexpr std::string_view kLayoutId = "2147483649";
// The lowest slide id the format allows.
constexpr std::size_t kFirstSlideId = 256;

// Every slide is 16:9; the title box and the picture box are the same on each.
constexpr std::string_view kSlideSize =
    R"(<p:sldSz cx="12192000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/>)";
// Centred on the slide: 600000 on the left, 10992000 of width and 600000 on the right make
// 12192000. The box ends at 1200000 from the top, above the start of the picture box at 1350000.
constexpr std::string_view kTitleBox = R"(<a:off x="600000" y="350000"/><a:ext cx="10992000" cy="850000"/>)";
// Also centred, with 914400 on either side. It ends at 6450000, which leaves 408000 below it on a
// slide 6858000 high.
constexpr std::string_view kPictureBox = R"(<a:off x="914400" y="1350000"/><a:ext cx="10363200" cy="5100000"/>)";
// The size is in hundredths of a point, so this is 22 pt, bold.
constexpr std::string_view kTitleRun = R"(<a:rPr sz="2200" b="1"/>)";

// A shape tree has to begin with these group properties. They take the shape id 1, which is why
// the title has 2 and the picture 3.
constexpr std::string_view kEmptyGroup =
    R"(<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>)";
constexpr std::string_view kRectangle = R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)";

// Ties the names that slides use for colours to those of the theme, such as tx1 to dk1. A slide
// master must have such a map.
constexpr std::string_view kColourMap =
    R"(<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" )"
    R"(accent4="accent4" accent5="accent5" accent6="accent6"/>)";

// In the format lists phClr is a placeholder for the colour of whatever shape uses the style.
constexpr std::string_view kThemeBody =
    R"(<a:themeElements><a:clrScheme name="Zentrovale">)"
    R"(<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>)"
    R"(<a:dk2><a:srgbClr val="1E293B"/></a:dk2><a:lt2><a:srgbClr val="F8FAFC"/></a:lt2>)"
    R"(<a:accent1><a:srgbClr val="2563EB"/></a:accent1><a:accent2><a:srgbClr val="16A34A"/></a:accent2>)"
    R"(<a:accent3><a:srgbClr val="F59E0B"/></a:accent3><a:accent4><a:srgbClr val="DC2626"/></a:accent4>)"
    R"(<a:accent5><a:srgbClr val="64748B"/></a:accent5><a:accent6><a:srgbClr val="0EA5E9"/></a:accent6>)"
    R"(<a:hlink><a:srgbClr val="2563EB"/></a:hlink><a:folHlink><a:srgbClr val="7C3AED"/></a:folHlink></a:clrScheme>)"
    R"(<a:fontScheme name="Zentrovale">)"
    R"(<a:majorFont><a:latin typeface="Segoe UI"/><a:ea typeface="Yu Gothic UI"/><a:cs typeface=""/></a:majorFont>)"
    R"(<a:minorFont><a:latin typeface="Segoe UI"/><a:ea typeface="Yu Gothic UI"/><a:cs typeface=""/></a:minorFont>)"
    R"(</a:fontScheme><a:fmtScheme name="Zentrovale">)"
    R"(<a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:fillStyleLst>)"
    R"(<a:lnStyleLst><a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst>)"
    R"(<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>)"
    R"(<a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst>)"
    R"(</a:fmtScheme></a:themeElements>)";

// The opening tag of a PresentationML root element with the three namespaces, and its rest.
std::string presentation_element(std::string_view name, std::string_view attributes, std::string_view content) {
    std::string xml(ooxml::kXmlDeclaration);
    xml.append("<p:").append(name).append(" xmlns:a=\"").append(ooxml::kDrawingNamespace);
    xml.append("\" xmlns:r=\"").append(ooxml::kRelationshipsNamespace).append("\" xmlns:p=\"");
    // The attributes are put directly after the last namespace, so a non-empty value must begin
    // with a blank. The content is taken as finished XML and is not escaped here.
    xml.append(kPresentationNamespace).append("\"").append(attributes).append(">").append(content);
    xml.append("</p:").append(name).append(">");
    return xml;
}

// The bare file name; callers put the folder in front, since it is absolute in the content types,
// relative in relationships and a full entry name in the ZIP.
std::string slide_name(std::size_t n) { return "slide" + std::to_string(n) + ".xml"; }
std::string media_name(std::size_t n) { return "image" + std::to_string(n) + ".png"; }

std::string content_types(std::size_t slides) {
    const auto type = [](std::string_view rest) { return std::string(kContentTypes).append(rest); };
    std::vector<ooxml::ContentTypeOverride> overrides = {
        {"/" + std::string(kPresentationPart), type("presentationml.presentation.main+xml")},
        {"/" + std::string(kMasterPart), type("presentationml.slideMaster+xml")},
        {"/" + std::string(kLayoutPart), type("presentationml.slideLayout+xml")},
        {"/" + std::string(kThemePart), type("theme+xml")},
    };
    // Each slide needs an override because the default for "xml" is only the generic type.
    // Pictures need none, as the PNG default covers them.
    for (std::size_t n = 1; n <= slides; ++n) {
        overrides.push_back({"/ppt/slides/" + slide_name(n), type("presentationml.slide+xml")});
    }
    return ooxml::content_types_part(overrides);
}

std::string presentation(std::size_t slides) {
    std::string content = "<p:sldMasterIdLst><p:sldMasterId id=\"" + std::string(kMasterId) +
                          "\" r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst>";
    for (std::size_t n = 1; n <= slides; ++n) {
        // Slide 1 gets the id 256 and rId2, slide 3 gets 258 and rId4; rId1 belongs to the master.
        content.append("<p:sldId id=\"").append(std::to_string(kFirstSlideId + n - 1)).append("\" r:id=\"");
        content.append(ooxml::relationship_id(n + 1)).append("\"/>");
    }
    content.append("</p:sldIdLst>").append(kSlideSize);
    return presentation_element("presentation", "", content);
}

std::string presentation_relationships(std::size_t slides) {
    std::vector<ooxml::Relationship> relationships = {
        {ooxml::relationship_id(1), kSlideMasterRelationship, "slideMasters/slideMaster1.xml"}};
    // The shift by one must stay the same as in presentation(), or the slide list would point at
    // the wrong parts.
    for (std::size_t n = 1; n <= slides; ++n) {
        relationships.push_back({ooxml::relationship_id(n + 1), kSlideRelationship, "slides/" + slide_name(n)});
    }
    return ooxml::relationships_part(relationships);
}

std::string theme() {
    // A theme is a DrawingML element and needs only that namespace, so it is not built with
    // presentation_element.
    std::string xml(ooxml::kXmlDeclaration);
    xml.append("<a:theme xmlns:a=\"").append(ooxml::kDrawingNamespace).append("\" name=\"Zentrovale\">");
    return xml.append(kThemeBody).append("</a:theme>");
}

// The master and the layout both use this tree without shapes, so slides inherit no boxes and
// slide() has to place its own.
std::string empty_shape_tree() { return "<p:cSld><p:spTree>" + std::string(kEmptyGroup) + "</p:spTree></p:cSld>"; }

std::string master() {
    // The order of shape tree, colour map and layout list is fixed by the schema. The rId1 here is
    // the layout, as listed in the master's own relationships.
    return presentation_element("sldMaster", "",
                                empty_shape_tree() + std::string(kColourMap) +
                                    "<p:sldLayoutIdLst><p:sldLayoutId id=\"" + std::string(kLayoutId) +
                                    "\" r:id=\"rId1\"/></p:sldLayoutIdLst>");
}

std::string layout() { return presentation_element("sldLayout", " type=\"blank\"", empty_shape_tree()); }

std::string slide(const Slide& slide) {
    std::string tree = "<p:cSld><p:spTree>" + std::string(kEmptyGroup);
    tree.append("<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>");
    tree.append(kTitleBox).append("</a:xfrm>").append(kRectangle).append("</p:spPr>");
    tree.append("<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r>").append(kTitleRun).append("<a:t>");
    // The only guide text that enters the XML, and it is escaped at this point. The whole text
    // goes into one run of one paragraph.
    tree.append(escape_pptx_text(slide.text)).append("</a:t></a:r></a:p></p:txBody></p:sp>");
    // The picture element refers to rId2, which slide_relationships lists only if it is told of a
    // picture. Both must follow the same condition, or the slide would point at a relationship
    // that does not exist.
    if (slide.png) {
        tree.append("<p:pic><p:nvPicPr><p:cNvPr id=\"3\" name=\"Picture\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>");
        // A fillRect without insets makes the picture cover the whole box; its own pixel size is
        // not looked at.
        tree.append("<p:blipFill><a:blip r:embed=\"rId2\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>");
        tree.append("<p:spPr><a:xfrm>").append(kPictureBox).append("</a:xfrm>").append(kRectangle);
        tree.append("</p:spPr></p:pic>");
    }
    tree.append("</p:spTree></p:cSld>");
    return presentation_element("sld", "", tree);
}

std::string slide_relationships(std::size_t n, bool with_picture) {
    std::vector<ooxml::Relationship> relationships = {
        {ooxml::relationship_id(1), kSlideLayoutRelationship, std::string(kLayoutTarget)}};
    if (with_picture) {
        // The picture is named after its slide, not counted separately: if only slide 3 has one,
        // it is image3.png and there is no image1.png. The target is relative to the slides'
        // folder.
        relationships.push_back({ooxml::relationship_id(2), ooxml::kImageRelationship, "../media/" + media_name(n)});
    }
    return ooxml::relationships_part(relationships);
}

}  // namespace

// The text goes between tags and not into an attribute, so an apostrophe can stay as it is.
std::string escape_pptx_text(std::string_view text) { return escape_xml(text, Apostrophe::Kept); }

Result<void, std::string> write_presentation(util::ZipWriter& zip, std::size_t slide_count, const NextSlide& next) {
    const auto add = [&](std::string_view name, std::string_view xml) { return zip.add(name, xml); };
    // These are all built before the first is added. The slide count goes into three of them: the
    // content types, the presentation and its relationships.
    const std::pair<std::string_view, std::string> fixed_parts[] = {
        {ooxml::kContentTypesPart, content_types(slide_count)},
        {ooxml::kPackageRelationshipsPart,
         ooxml::relationships_part(
             {{ooxml::relationship_id(1), ooxml::kOfficeDocumentRelationship, std::string(kPresentationPart)}})},
        {kPresentationPart, presentation(slide_count)},
        {kPresentationRelationshipsPart, presentation_relationships(slide_count)},
        {kThemePart, theme()},
        {kMasterPart, master()},
        {kMasterRelationshipsPart,
         ooxml::relationships_part({{ooxml::relationship_id(1), kSlideLayoutRelationship, std::string(kLayoutTarget)},
                                    {ooxml::relationship_id(2), kThemeRelationship, "../theme/theme1.xml"}})},
        {kLayoutPart, layout()},
        {kLayoutRelationshipsPart, ooxml::relationships_part({{ooxml::relationship_id(1), kSlideMasterRelationship,
                                                               "../slideMasters/slideMaster1.xml"}})},
    };
    for (const auto& [name, xml] : fixed_parts) {
        if (auto added = add(name, xml); !added) return added;
    }
    for (std::size_t n = 1; n <= slide_count; ++n) {
        // Called exactly once per slide and in order, unless a failure ends the loop early. The
        // slide and its picture are released at the end of each round.
        const Slide current = next();
        const bool with_picture = current.png.has_value();
        if (with_picture) {
            // Parts are found by name, so the picture may come before the slide that shows it.
            if (auto added = zip.add("ppt/media/" + media_name(n), *current.png); !added) return added;
        }
        // The relationships of a part lie in a "_rels" folder beside it, under the part's name
        // with ".rels" added: slide 3 has "ppt/slides/_rels/slide3.xml.rels".
        for (auto& [name, part] :
             {std::pair{"ppt/slides/" + slide_name(n), slide(current)},
              std::pair{"ppt/slides/_rels/" + slide_name(n) + ".rels", slide_relationships(n, with_picture)}}) {
            if (auto added = add(name, part); !added) return added;
        }
    }
    return {};
}

}  // namespace zv::exporter::pptx
