/*
 * Checks the text of whole guide documents in the compact and the indented layout, and the
 * conversion of the system context into a JSON value. The sample guide is compared with stored
 * golden files. For other guides the indented text, with its layout white space removed, must
 * equal the compact text, so one writer checks the other. Small guides with exact expected text
 * cover defaults, nulls and empty lists.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model/guide.hpp"
#include "support/sample_guide.hpp"

namespace zv::model {
namespace {

// Binary mode keeps line endings as stored, so the comparison is exact on Windows as well. A file
// that cannot be opened gives an empty string, which then fails the comparison.
std::string read_golden(const std::string& name) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tests/model/golden/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops every space and line break that lies outside a JSON string.
std::string strip_white_space(const std::string& json) {
    std::string out;
    bool in_string = false;
    bool escaped = false;
    for (char c : json) {
        if (in_string) {
            if (c == '"' && !escaped) in_string = false;
            // A backslash escapes the next character only if it is not escaped itself. In \\" the
            // second backslash clears the flag, so the quote ends the string. The line above must
            // run first, as it needs the flag left by the previous character.
            escaped = !escaped && c == '\\';
        } else if (c == ' ' || c == '\n') {
            continue;
        } else if (c == '"') {
            in_string = true;
        }
        out.push_back(c);
    }
    return out;
}

std::string pretty(const GuideDocument& guide) {
    std::string out;
    write_guide_json_pretty(guide, out);
    return out;
}

TEST(GuideWrite, SampleGuideMatchesGoldenTexts) {
    const GuideDocument guide = fixtures::make_sample_guide();
    const std::string compact = write_guide_json(guide);
    const std::string indented = pretty(guide);

    EXPECT_EQ(compact, read_golden("sample_guide.compact.json"));
    EXPECT_EQ(indented, read_golden("sample_guide.pretty.json"));
    // Only spaces and line feeds are stripped, so a tab or carriage return in the layout would
    // show up as a difference.
    EXPECT_EQ(strip_white_space(indented), compact);
}

TEST(GuideWrite, LargeGuideLayoutsAgree) {
    const GuideDocument guide = fixtures::make_large_guide(20);
    // Compared as a truth value: a mismatch would print two texts of many kilobytes.
    EXPECT_TRUE(strip_white_space(pretty(guide)) == write_guide_json(guide));
}

TEST(GuideWrite, LongTextsAndDeepBranches) {
    std::string title;
    std::string escaped;
    for (int i = 0; i < 2000; ++i) {
        // Each round adds a plain letter, a quote, a three-byte character and a control character:
        // 6 bytes that grow to 12 when escaped. The title thus goes from 12000 to 24000 bytes, a
        // long run with escapes all through it.
        title += "a\"日\x01";
        escaped += "a\\\"日\\u0001";
    }
    GuideDocument guide;
    guide.metadata.title = {{"ja-JP", title}};
    // Branches nested far deeper than usual, each case holding the next branch.
    GuideItem item{SectionItem{.id = "innermost"}};
    for (int depth = 0; depth < 40; ++depth) {
        // The new branch is built around a copy of the old item before the assignment replaces it,
        // so each pass adds one level of nesting.
        item = GuideItem{BranchItem{.id = "b", .title = {}, .cases = {{.id = "c", .items = {item}}}}};
    }
    guide.items = {item};

    const std::string compact = write_guide_json(guide);
    EXPECT_NE(compact.find("{\"title\":{\"ja-JP\":\"" + escaped + "\"},"), std::string::npos);
    const std::string indented = pretty(guide);
    EXPECT_TRUE(strip_white_space(indented) == compact);
    // items > branch > cases > case > items > ... : the innermost section sits at level 2 + 4 * 40.
    EXPECT_NE(indented.find("\n" + std::string(2 * 163, ' ') + "\"id\": \"innermost\""), std::string::npos);
}

TEST(GuideWrite, PrettyWriterAppendsToTheCallersBuffer) {
    // Text already in the buffer must stay in front, so a caller that wants only the guide has to
    // pass an empty string.
    std::string out = "prefix:";
    write_guide_json_pretty(fixtures::make_sample_guide(), out);
    EXPECT_EQ(out, "prefix:" + read_golden("sample_guide.pretty.json"));
}

TEST(GuideWrite, NewGuideWritesEveryAbsentValueAsNull) {
    // Only the id, the languages and the title are set here. The schema version, mode, source
    // language, brand colour and system data in the expected text come from the member defaults.
    // Unset optional members give null, while plain strings such as the author give "".
    GuideDocument guide;
    guide.guide_id = "guide-1";
    guide.languages = {"ja-JP"};
    guide.metadata.title = {{"ja-JP", ""}};

    EXPECT_EQ(write_guide_json(guide),
              R"({"schemaVersion":"3.0.0","guideId":"guide-1","mode":"how_to","sourceLanguage":"ja-JP",)"
              R"("languages":["ja-JP"],"metadata":{"title":{"ja-JP":""},"subtitle":null,"author":"","createdAt":"",)"
              R"("updatedAt":"","ticketNumber":null,"brandColor":"#2563EB","logoImage":null,"qrCodeText":null,)"
              R"("revisions":[],"approvers":[],"tags":[]},"qa":null,"systemContext":{"osVersion":"Windows 11",)"
              R"("cpu":"x64","ramGb":8.0,"displays":[]},"items":[]})");

    const std::string indented = pretty(guide);
    // A filled list puts each element on its own line, while an empty one stays as [] on the line
    // of its key. The text ends at the closing brace, without a line break.
    EXPECT_NE(indented.find("\n  \"languages\": [\n    \"ja-JP\"\n  ],\n  \"metadata\": {"), std::string::npos);
    EXPECT_NE(indented.find("\n  \"qa\": null,\n"), std::string::npos);
    EXPECT_NE(indented.find("\n    \"revisions\": [],\n"), std::string::npos);
    EXPECT_EQ(indented.back(), '}');
}

TEST(GuideWrite, SystemContextAsValueListsKeysInByteOrder) {
    const SystemContext context{
        .ram_gb = 16,
        .displays = {{.id = "display-1", .x = -1920, .y = 0, .width = 4294967295u, .height = 1080, .scale = 1.5}},
    };
    // The keys of a value object come out sorted, so "cpu" is first here, while write_json keeps
    // the declared order, which starts with "osVersion". Code that compares the two texts must
    // allow for this.
    EXPECT_EQ(json::write_value(convert_system_context_to_value(context)),
              R"({"cpu":"x64","displays":[{"height":1080,"id":"display-1","primary":false,"scale":1.5,)"
              R"("width":4294967295,"x":-1920,"y":0}],"osVersion":"Windows 11","ramGb":16.0})");

    const json::Value display = convert_display_info_to_value(context.displays[0]);
    // The kind of number matters as well as its value: positions are signed 64-bit integers, which
    // leaves room for the negative x of a display left of the origin, and the scale is a double.
    EXPECT_EQ(display.as<json::Object>().at("x"), json::Value(std::int64_t{-1920}));
    EXPECT_TRUE(display.as<json::Object>().at("scale").is<double>());
}

TEST(GuideWrite, NonFiniteFloatsBecomeNull) {
    SystemContext context;
    context.ram_gb = std::numeric_limits<double>::quiet_NaN();
    context.displays = {{.id = "display-1", .scale = std::numeric_limits<double>::infinity()}};

    // Both routes, by way of a value and straight to the writer, must turn NaN and infinity into
    // null. Only the order of the keys differs.
    EXPECT_EQ(json::write_value(convert_system_context_to_value(context)),
              R"({"cpu":"x64","displays":[{"height":0,"id":"display-1","primary":false,"scale":null,"width":0,)"
              R"("x":0,"y":0}],"osVersion":"Windows 11","ramGb":null})");
    EXPECT_EQ(json::write_to_string(json::Layout::Compact, [&](json::Writer& w) { write_json(w, context); }),
              R"({"osVersion":"Windows 11","cpu":"x64","ramGb":null,"displays":[{"id":"display-1","x":0,"y":0,)"
              R"("width":0,"height":0,"scale":null,"primary":false}]})");
}

}  // namespace
}  // namespace zv::model
