/*
 * Applies small XLIFF translation files to a mixed guide and compares the resulting document, or
 * the error text, with what is expected. The xliff helper builds a file from id and target pairs,
 * apply_xliff_translations changes the guide in place and returns the file's target language, and
 * step_at and branch_at reach into the nested items to read the outcome. A refused file must leave
 * the guide as it was, whereas an accepted one adds its language even if no unit applies. The
 * table loops start each case from a fresh guide, so no case sees another's changes.
 */
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "importer/xliff_import.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"

namespace zv::importer {
namespace {

using Units = std::vector<std::pair<std::string, std::string>>;

// A file in the shape the XLIFF export writes: one unit per text, each with exactly one <target>.
std::string xliff(const Units& units, const std::string& target_language = "en-US") {
    // Ids, targets and the language are pasted in as raw markup with nothing escaped. That lets a
    // case pass entities, CDATA or inline elements as its target, but a bare ampersand or
    // less-than sign would make the file ill-formed.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" version=\"2.0\" srcLang=\"ja-JP\" "
        "trgLang=\"" +
        target_language + "\">\n  <file id=\"guide-mixed\">\n";
    // Units are written in the order given and repeated ids are kept, which the case of two units
    // for step-1 depends on.
    for (const auto& [id, target] : units) {
        text += "    <unit id=\"" + id + "\">\n      <segment>\n        <source>原文</source>\n        <target>" +
                target + "</target>\n      </segment>\n    </unit>\n";
    }
    return text + "  </file>\n</xliff>\n";
}

// An index past the end throws from at, and an item of another kind throws from std::get, so a
// wrong path ends the test with an exception instead of reading a wrong object. The reference
// points into the guide's own items and must not be used after the guide is reassigned.
const model::StepItem& step_at(const std::vector<model::GuideItem>& items, std::size_t i) {
    return std::get<model::StepItem>(items.at(i).value);
}
const model::BranchItem& branch_at(const std::vector<model::GuideItem>& items, std::size_t i) {
    return std::get<model::BranchItem>(items.at(i).value);
}

TEST(XliffImportTest, EveryKindOfUnitLandsInItsItem) {
    model::GuideDocument guide = fixtures::make_mixed_guide();
    // The mixed guide has no subtitle, and a subtitle unit applies only to a guide that has one,
    // so it is set before the import.
    guide.metadata.subtitle = model::LocalizedText{{"ja-JP", "副題"}};
    // An id is the kind of text, a colon and the item's own id. The last unit names no step of
    // this guide and must be passed over without failing the import.
    const std::string file = xliff({
        {"meta:title", "Expense claims, translated"},
        {"meta:subtitle", "Subtitle"},
        {"section:sec-1", "Preparation"},
        {"step:step-1", "  Open the settings\n  "},
        {"substep:sub-1", "Choose the menu"},
        {"callout:co-1", "Remember to save"},
        {"branch:br-1", "Depending on the result"},
        {"branch_case:case-ng", "Failure"},
        {"branch_case:case-inner", "Inside"},
        {"step:step-inner", "The inner step"},
        {"step:elsewhere", "from another guide"},
    });
    const auto language = apply_xliff_translations(guide, file);
    ASSERT_TRUE(language) << language.error();
    EXPECT_EQ(*language, "en-US");

    EXPECT_EQ(guide.metadata.title.at("en-US"), "Expense claims, translated");
    EXPECT_EQ(guide.metadata.subtitle->at("en-US"), "Subtitle");
    EXPECT_EQ(std::get<model::SectionItem>(guide.items[0].value).title.at("en-US"), "Preparation");
    const auto& first = step_at(guide.items, 1);
    // White space at both ends of the target, line break included, is trimmed. The entry's second
    // member becomes true for imported text, while the Japanese entry keeps its false.
    EXPECT_EQ(first.text.at("en-US"), (model::StepInstructionEntry{"Open the settings", true}));
    EXPECT_EQ(first.text.at("ja-JP"), (model::StepInstructionEntry{"設定を開きます", false}));
    EXPECT_EQ(first.sub_steps[0].text.at("en-US"), (model::StepInstructionEntry{"Choose the menu", true}));
    // No unit names this sub-step, so the English text it already had stays, with its flag still
    // false.
    EXPECT_EQ(first.sub_steps[1].text.at("en-US"), (model::StepInstructionEntry{"Pick the entry", false}));
    EXPECT_EQ(std::get<model::CalloutItem>(guide.items[2].value).text.at("en-US"), "Remember to save");
    const auto& branch = branch_at(guide.items, 3);
    EXPECT_EQ(branch.title.at("en-US"), "Depending on the result");
    // A case without a unit gets no en-US entry at all, not an empty one.
    EXPECT_FALSE(branch.cases[0].condition.contains("en-US"));
    EXPECT_EQ(branch.cases[1].condition.at("en-US"), "Failure");
    // This branch sits inside a case of the outer branch, so the import has to descend through
    // cases to find its ids.
    const auto& inner = branch_at(branch.cases[1].items, 1);
    EXPECT_EQ(inner.cases[0].condition.at("en-US"), "Inside");
    EXPECT_EQ(step_at(inner.cases[0].items, 0).text.at("en-US").instruction, "The inner step");
    EXPECT_EQ(guide.languages, (std::vector<std::string>{"ja-JP", "en-US"}));

    // The same file again changes nothing more.
    const model::GuideDocument once = guide;
    ASSERT_TRUE(apply_xliff_translations(guide, file));
    // Comparing whole documents also catches en-US being appended to the languages a second time.
    EXPECT_EQ(guide, once);
}

TEST(XliffImportTest, UnitsThatAreNotApplied) {
    const model::GuideDocument original = fixtures::make_mixed_guide();
    // Left open after the source: each case that uses it adds the rest and closes the segment and
    // the unit.
    const std::string step = "<unit id=\"step:step-1\"><segment><source>s</source>";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty target", xliff({{"step:step-1", ""}})},
        {"blank target", xliff({{"step:step-1", " \n\u3000 "}})},
        {"target in another language", step + "<target xml:lang=\"fr-FR\">Ouvrir</target></segment></unit>"},
        {"no id", "<unit name=\"step:step-1\"><segment><target>Open</target></segment></unit>"},
        {"segment without a target", step + "</segment><segment><target>Open</target></segment></unit>"},
        {"target inside the source",
         "<unit id=\"step:step-1\"><segment><source><target>Open</target></source>"
         "</segment></unit>"},
        {"target of another module", step + "<mtc:match xmlns:mtc=\"urn:oasis:names:tc:xliff:matches:2.0\">"
                                            "<target>Open</target></mtc:match></segment></unit>"},
        {"unit in a comment", "<!-- <unit id=\"step:step-1\"><segment><target>Open</target></segment></unit> -->"},
        {"unit of another namespace",
         "<unit xmlns=\"urn:example\" id=\"step:step-1\"><segment><target>Open</target>"
         "</segment></unit>"},
        {"subtitle of a guide without one", xliff({{"meta:subtitle", "Subtitle"}})},
        {"another guide's ids", xliff({{"step:step-9", "Open"}, {"section:step-1", "Open"}})},
    };
    for (const auto& [name, units] : cases) {
        model::GuideDocument guide = original;
        // Output of the xliff helper begins with the XML declaration and is used whole; the other
        // entries are fragments that get their root here. This root has no xmlns, so a plain unit
        // inside it has no namespace.
        const std::string file = units.starts_with("<?xml") ? units : "<xliff trgLang=\"en-US\">" + units + "</xliff>";
        const auto applied = apply_xliff_translations(guide, file);
        ASSERT_TRUE(applied) << name << ": " << applied.error();
        model::GuideDocument expected = original;
        expected.languages.push_back("en-US");  // added even when nothing applies
        EXPECT_EQ(guide, expected) << name;
    }
}

TEST(XliffImportTest, TargetTexts) {
    // pc contributes its inner text, the empty ph and the comment contribute nothing, and tags
    // within CDATA stay as literal text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A &amp; B &lt;tag&gt; &quot;q&quot; &apos;s&apos;", "A & B <tag> \"q\" 's'"},
        {"&amp;lt;", "&lt;"},  // escaped twice, unescaped once
        {"&#60;b&#x3E; &#38;", "<b> &"},
        {"<![CDATA[<b>bold</b> & more]]>", "<b>bold</b> & more"},
        {"Click <pc id=\"1\">OK</pc><ph id=\"2\"/> now<!-- a note -->", "Click OK now"},
    };
    for (const auto& [target, expected] : cases) {
        model::GuideDocument guide = fixtures::make_mixed_guide();
        ASSERT_TRUE(apply_xliff_translations(guide, xliff({{"step:step-1", target}})));
        EXPECT_EQ(step_at(guide.items, 1).text.at("en-US").instruction, expected) << target;
    }

    // The unit is named by its id attribute alone, wherever it stands among the others; a target
    // may name the file's language; the segments of a unit are joined.
    model::GuideDocument guide = fixtures::make_mixed_guide();
    // The other attributes are decoys: xid merely ends in id, and note holds a greater-than sign
    // that does not end the tag. EN-us matches en-US because case is ignored. Neither target holds
    // the space expected between Open and the menu; the ignorable's source does, and it has no
    // target of its own.
    ASSERT_TRUE(apply_xliff_translations(
        guide,
        "<xliff trgLang='en-US'><file id='f'><group id='g'>"
        "<unit xid=\"step:sec-1\" note=\"a > b\" id=\"step:step-1\"><segment><source>s</source>"
        "<target xml:lang=\"EN-us\">Open</target></segment><ignorable><source> </source></ignorable>"
        "<segment><target>the menu</target></segment></unit></group></file></xliff>"));
    EXPECT_EQ(step_at(guide.items, 1).text.at("en-US").instruction, "Open the menu");
    EXPECT_FALSE(std::get<model::SectionItem>(guide.items[0].value).title.contains("en-US"));

    // A later unit of the same id wins; the source language itself can be replaced.
    guide = fixtures::make_mixed_guide();
    ASSERT_TRUE(apply_xliff_translations(guide, xliff({{"step:step-1", "first"}, {"step:step-1", "second"}}, "ja-JP")));
    EXPECT_EQ(step_at(guide.items, 1).text.at("ja-JP"), (model::StepInstructionEntry{"second", true}));
    // ja-JP is already listed, so the import does not add it again.
    EXPECT_EQ(guide.languages, std::vector<std::string>{"ja-JP"});
}

TEST(XliffImportTest, FilesThatAreRefused) {
    const std::string units = "<unit id=\"step:step-1\"><segment><target>Open</target></segment></unit>";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<html><body>not a translation</body></html>", "有効な XLIFF 2.0 ファイルではありません"},
        {"plain text", "有効な XLIFF 2.0 ファイルではありません"},
        {"<xliff version=\"2.0\" trgLang=\"en-US\"", "XLIFF ヘッダが不正です"},
        {"<?xml version=\"1.0\"?>\n<xliff trgLang=\"en-US\" trgLang=\"fr\">", "XLIFF ヘッダが不正です"},
        {"<xliff version=\"1.2\"><file source-language=\"ja-JP\" target-language=\"en-US\">"
         "<trans-unit id=\"step:step-1\"><target>Open</target></trans-unit></file></xliff>",
         "trgLang 属性が見つかりません"},
        {xliff({{"step:step-1", "Open"}}, ""), "trgLang 属性が見つかりません"},
        {"<xliff trgLang=\"en&quot; onload=&quot;x\">" + units + "</xliff>", "trgLang 属性が見つかりません"},
        {"<xliff trgLang=\"en_US\">" + units + "</xliff>", "trgLang 属性が見つかりません"},
        // Not well-formed after the root: nothing is applied, not even the units before the fault.
        {"<xliff trgLang=\"en-US\">" + units + "\n<unit id=\"x\"><target>&nbsp;</target></unit></xliff>",
         "有効な XLIFF 2.0 ファイルではありません: 2 行目: undefined entity"},
        {"<xliff trgLang=\"en-US\">" + units, "有効な XLIFF 2.0 ファイルではありません: 1 行目: no element found"},
        // No entity is ever defined, so none can expand.
        {"<?xml version=\"1.0\"?><!DOCTYPE xliff [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
         "<xliff trgLang=\"en-US\"><unit id=\"step:step-1\"><segment><target>&b;</target></segment></unit></xliff>",
         "有効な XLIFF 2.0 ファイルではありません: document type declarations are not accepted"},
    };
    for (const auto& [file, message] : cases) {
        model::GuideDocument guide = fixtures::make_mixed_guide();
        EXPECT_EQ(apply_xliff_translations(guide, file).error(), message) << file;
        // The fixture is built anew for the comparison, so it must give an equal guide on every
        // call.
        EXPECT_EQ(guide, fixtures::make_mixed_guide());
    }
}

// The base class supplies dir_, the folder the test writes its files in.
class XliffFileTest : public test::TempFolderTest {};

TEST_F(XliffFileTest, TheFileMustBeUtf8) {
    model::GuideDocument guide = fixtures::make_mixed_guide();
    const auto path = dir_ / "latin1.xlf";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the import opens it. Byte E9 is é in Latin-1; in UTF-8 it opens a three-byte
    // sequence, and the g after it cannot continue one.
    std::ofstream(path) << "<xliff trgLang=\"fr-FR\"><unit id=\"step:step-1\"><segment><target>r\xE9gler</target>"
                           "</segment></unit></xliff>";
    EXPECT_EQ(import_xliff_file(guide, path).error(), "XLIFF 読み込み失敗: stream did not contain valid UTF-8");
    // Opening the same path again truncates the first file. The declaration claims ISO-8859-1 but
    // the é is written as UTF-8; the text expected below shows that the bytes are taken as UTF-8
    // whatever the declaration says.
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xliff trgLang=\"fr-FR\">"
                           "<unit id=\"step:step-1\"><segment><target>régler</target></segment></unit></xliff>";
    const auto language = import_xliff_file(guide, path);
    ASSERT_TRUE(language) << language.error();
    EXPECT_EQ(*language, "fr-FR");
    EXPECT_EQ(step_at(guide.items, 1).text.at("fr-FR").instruction, "régler");
}

}  // namespace
}  // namespace zv::importer
