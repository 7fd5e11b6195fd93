/*
 * Exports guides as PPTX and reads the archive back: entry names and order, slide texts,
 * relationships, picture placement and archive details. The helpers reduce a file to its slide
 * texts and to the entries that vary, so that unusual guides can be compared as short lists.
 * Guide, pictures and render settings are fixture state that a test changes before it exports. The
 * last tests cover an output that cannot be opened and the escaping of text.
 */
#include <gtest/gtest.h>

#include <regex>

#include "exporter/ooxml/pptx_export.hpp"
#include "exporter/ooxml/pptx_package.hpp"
#include "office_fixture.hpp"

namespace zv::exporter {
namespace {

using PptxExport = OfficeExportTest;

// The title run's text of every slide, as written (escaped).
std::vector<std::string> slide_texts(const std::filesystem::path& pptx) {
    std::vector<std::string> texts;
    static const std::regex run("<a:t>([^<]*)</a:t>");
    for (const auto& name : zip_entry_names(pptx)) {
        // Relationship parts lie under ppt/slides/_rels/ and so do not match this prefix. Slides
        // come in archive order.
        if (!name.starts_with("ppt/slides/slide")) continue;
        const auto xml = zip_entry_text(pptx, name);
        std::smatch match;
        // The pattern stops only at "<", so a text with line feeds comes back whole. A slide
        // without a text run leaves a marker that shows up in the comparison.
        texts.push_back(std::regex_search(xml, match, run) ? std::string(match[1]) : "no text in " + name);
    }
    return texts;
}

std::vector<std::string> slide_entries(const std::filesystem::path& pptx) {
    const auto names = zip_entry_names(pptx);
    // The first nine entries, from the content types to the layout's relationships, are the same
    // for each guide. The minimum keeps the start within the list if an archive has fewer.
    return {names.begin() + std::min<std::size_t>(9, names.size()), names.end()};
}

TEST_F(PptxExport, MixedGuideGivesATitleSlideAndOneSlidePerTopLevelStep) {
    const auto path = export_with_checkboxes("pptx");
    const auto names = zip_entry_names(path);
    // A picture carries its slide's number and comes just before that slide, so the title slide,
    // which has none, makes the pictures start at image2.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "[Content_Types].xml", "_rels/.rels", "ppt/presentation.xml",
                         "ppt/_rels/presentation.xml.rels", "ppt/theme/theme1.xml", "ppt/slideMasters/slideMaster1.xml",
                         "ppt/slideMasters/_rels/slideMaster1.xml.rels", "ppt/slideLayouts/slideLayout1.xml",
                         "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "ppt/slides/slide1.xml",
                         "ppt/slides/_rels/slide1.xml.rels", "ppt/media/image2.png", "ppt/slides/slide2.xml",
                         "ppt/slides/_rels/slide2.xml.rels", "ppt/media/image3.png", "ppt/slides/slide3.xml",
                         "ppt/slides/_rels/slide3.xml.rels"}));
    EXPECT_EQ(slide_texts(path), (std::vector<std::string>{"経費精算の手順\n作成者: 山田 / 更新日: 2026/03/02 00:00",
                                                           "□ ステップ 1: 設定を開きます", "□ ステップ 2: 閉じます"}));

    const auto presentation = zip_entry_text(path, "ppt/presentation.xml");
    // Slide n has id 255 + n and relationship n + 1 in the presentation: slide 3 is 258 and rId4.
    // The relationship part checked next must use the same rId.
    EXPECT_NE(presentation.find("<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"257\" r:id=\"rId3\"/>"
                                "<p:sldId id=\"258\" r:id=\"rId4\"/></p:sldIdLst><p:sldSz cx=\"12192000\" "
                                "cy=\"6858000\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>"),
              std::string::npos)
        << presentation;
    EXPECT_NE(zip_entry_text(path, "ppt/_rels/presentation.xml.rels")
                  .find("Id=\"rId4\" Type=\""
                        "http://schemas.openxmlformats.org/"
                        "officeDocument/2006/relationships/slide\" "
                        "Target=\"slides/slide3.xml\""),
              std::string::npos);
    EXPECT_NE(
        zip_entry_text(path, "ppt/slides/_rels/slide3.xml.rels")
            .find("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                  "Target=\"../media/image3.png\""),
        std::string::npos);
    // The frame is centred across the slide: 914400 + 10363200 + 914400 = 12192000. It ends at
    // 1350000 + 5100000 = 6450000, within the height of 6858000.
    EXPECT_NE(zip_entry_text(path, "ppt/slides/slide3.xml")
                  .find("<a:blip r:embed=\"rId2\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm>"
                        "<a:off x=\"914400\" y=\"1350000\"/><a:ext cx=\"10363200\" cy=\"5100000\"/>"),
              std::string::npos);

    // Every XML part is one well-formed line that starts with the declaration.
    EXPECT_EQ(xml_part_problems(path, dir_ / "parts"), "");
    for (const auto& name : names) {
        if (name.ends_with(".png")) continue;
        const auto xml = zip_entry_text(path, name);
        EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><")) << name;
        // Only the title slide may hold a line feed, and its first one must be the one before the
        // author line; elsewhere both sides are npos.
        EXPECT_EQ(xml.find('\n'), name == "ppt/slides/slide1.xml" ? xml.find("\n作成者") : std::string::npos) << name;
    }
    const auto [status, listing] = test::run_tool("zipinfo -v '" + path.string() + "'");
    std::size_t deflated = 0, dated = 0;
    // Both loops count matches in the listing, which has one such line per entry, so the totals
    // must equal the number of entries, PNG files included. The run of spaces is zipinfo's column
    // padding and has to match exactly.
    for (std::size_t at = 0;
         (at = listing.find("compression method:                             deflated", at)) != std::string::npos;
         ++at) {
        ++deflated;
    }
    for (std::size_t at = 0; (at = listing.find("1980 Jan 1 00:00:00", at)) != std::string::npos; ++at) ++dated;
    EXPECT_EQ(deflated, names.size()) << listing;
    EXPECT_EQ(dated, names.size()) << listing;
}

TEST_F(PptxExport, SlideTextsAndPicturesOfUnusualGuides) {
    struct Case {
        const char* name;
        void (*change)(model::GuideDocument&, PictureMap&);
        std::vector<std::string> texts;
        std::vector<std::string> slide_parts;  // the parts after the fixed ones
    };
    const std::vector<Case> cases = {
        {"no steps, no title",
         [](model::GuideDocument& g, PictureMap&) {
             // An empty title falls back to 操作手順書, while an empty author just leaves two spaces
             // before the slash. With no step left, only the title slide remains.
             g.metadata.title.clear();
             g.metadata.author.clear();
             g.items.resize(1);  // the section only
         },
         {"操作手順書\n作成者:  / 更新日: 2026/03/02 00:00"},
         {"ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels"}},
        {"sentences missing in the source language, first picture missing or broken",
         [](model::GuideDocument& g, PictureMap& pictures) {
             // The title has an English text but the steps do not, so their slides keep the label
             // with nothing after the colon.
             g.source_language = "en-US";
             // Slide 2 loses its picture, yet slide 3 still uses image3: the number follows the
             // slide and is not a running count.
             pictures.erase("images/cap-1a.png");  // the second capture of that step is not used instead
         },
         {"Expense claims\n作成者: 山田 / 更新日: 2026/03/02 00:00", "ステップ 1: ", "ステップ 2: "},
         {"ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels", "ppt/slides/slide2.xml",
          "ppt/slides/_rels/slide2.xml.rels", "ppt/media/image3.png", "ppt/slides/slide3.xml",
          "ppt/slides/_rels/slide3.xml.rels"}},
        {"markup characters, a step without captures",
         [](model::GuideDocument& g, PictureMap& pictures) {
             std::get<model::StepItem>(g.items[1].value).text["ja-JP"].instruction = "a & b <c> \"d\" 'e'\nf";
             std::get<model::StepItem>(g.items[4].value).captures.clear();
             // Three bytes that are no picture have the same effect as a missing file: the slide
             // is written without one.
             pictures["images/cap-1a.png"] = {1, 2, 3};
         },
         {"経費精算の手順\n作成者: 山田 / 更新日: 2026/03/02 00:00",
          "ステップ 1: a &amp; b &lt;c&gt; &quot;d&quot; 'e'\nf", "ステップ 2: 閉じます"},
         {"ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels", "ppt/slides/slide2.xml",
          "ppt/slides/_rels/slide2.xml.rels", "ppt/slides/slide3.xml", "ppt/slides/_rels/slide3.xml.rels"}},
    };
    for (const auto& c : cases) {
        // Each case changes the guide and pictures in place, so both are built anew to keep one
        // case from affecting the next.
        guide = fixtures::make_mixed_guide();
        pictures = pictures_for(fixtures::mixed_guide_image_files());
        c.change(guide, pictures);
        render.sentences_off = true;  // slide titles keep their sentences
        const auto path = write(export_pptx, "guide.pptx");
        EXPECT_EQ(slide_texts(path), c.texts) << c.name;
        EXPECT_EQ(slide_entries(path), c.slide_parts) << c.name;
        // A slide without a picture has neither the picture shape nor its relationship.
        const auto parts = slide_entries(path);
        for (std::size_t n = 1; n <= c.texts.size(); ++n) {
            const auto number = std::to_string(n);
            const bool media =
                std::find(parts.begin(), parts.end(), "ppt/media/image" + number + ".png") != parts.end();
            const auto slide = zip_entry_text(path, "ppt/slides/slide" + number + ".xml");
            const auto rels = zip_entry_text(path, "ppt/slides/_rels/slide" + number + ".xml.rels");
            EXPECT_EQ(slide.find("<p:pic>") != std::string::npos, media) << c.name << " slide " << n;
            EXPECT_EQ(rels.find("rId2") != std::string::npos, media) << c.name << " slide " << n;
        }
        EXPECT_EQ(xml_part_problems(path, dir_ / "parts"), "") << c.name;
    }
}

TEST_F(PptxExport, AnOutputThatCannotBeCreatedFailsWithTheSystemText) {
    // The folder itself is given as the output path, and the system refuses to open a directory
    // for writing.
    const auto size = export_pptx(guide, pictures, dir_.string(), false, {});
    ASSERT_FALSE(size);
    EXPECT_EQ(size.error(), ExportError::output_failed("Is a directory"));
}

TEST(PptxText, EscapesMarkupButNotApostrophesOrLineFeeds) {
    // The input is plain text, so an "&amp;" already in it is escaped again. Ampersands made by
    // the other replacements must not be: "<" gives "&lt;", not "&amp;lt;".
    EXPECT_EQ(pptx::escape_pptx_text("&amp; <b> \"q\" 'a'\n"), "&amp;amp; &lt;b&gt; &quot;q&quot; 'a'\n");
}

}  // namespace
}  // namespace zv::exporter
