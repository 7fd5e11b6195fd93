/*
 * Pins how ExportOptions with unset members is turned into decisions, and how an export result is
 * written as JSON. Each accessor takes the whole options object and gives either the stored value
 * or the fallback for an unset one. The tests build a fresh object per case, so nothing carries
 * over between them.
 */
#include "model/export_options.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace zv::model {
namespace {

TEST(ExportResult, WritesPathEscapedAndSizeInDecimal) {
    // Both backslashes of the path come out doubled, while the slashes and Japanese letters of the
    // second case pass through unescaped.
    EXPECT_EQ(write_export_result({.output_path = R"(C:\out\a.pdf)", .file_size_bytes = 1234}),
              R"({"outputPath":"C:\\out\\a.pdf","fileSizeBytes":1234})");
    EXPECT_EQ(write_export_result({.output_path = "/home/u/出力/guide.html", .file_size_bytes = 0}),
              R"({"outputPath":"/home/u/出力/guide.html","fileSizeBytes":0})");
}

TEST(ExportOptions, AbsentOptionsTakeTheirMeaning) {
    ExportOptions o;
    o.include_checkboxes = true;
    EXPECT_EQ(layout_template(o), "single_column");
    EXPECT_EQ(xliff_target_language(o), "en-US");
    EXPECT_EQ(gif_delay_seconds(o), 1.8);
    EXPECT_FALSE(includes_timestamps(o));
    EXPECT_FALSE(includes_flowchart(o));
    EXPECT_FALSE(embeds_markdown_images(o));
    // This switch and the next one are on when unset, unlike the three above, so an unset value
    // must not be read as false.
    EXPECT_TRUE(scorm_practice_mode(o));
    EXPECT_TRUE(asks_encrypted_zvale(o));
    EXPECT_FALSE(has_package_password(o));
}

TEST(ExportOptions, GivenOptionsWinEvenWhenEmpty) {
    ExportOptions o;
    // An empty string is a set value, so it must not fall back to "single_column" or "en-US".
    o.layout_template = "";
    o.xliff_target_language = "";
    o.gif_delay_seconds = 0.5;
    o.include_timestamps = true;
    o.scorm_practice_mode = false;
    o.encrypt_zvale = false;
    EXPECT_EQ(layout_template(o), "");
    EXPECT_EQ(xliff_target_language(o), "");
    EXPECT_EQ(gif_delay_seconds(o), 0.5);
    EXPECT_TRUE(includes_timestamps(o));
    EXPECT_FALSE(scorm_practice_mode(o));
    EXPECT_FALSE(asks_encrypted_zvale(o));
}

TEST(ExportOptions, PasswordCountsOnlyWhenMoreThanWhiteSpace) {
    // U+3000, the ideographic space, counts as white space too. Spaces around real text do not
    // matter: " pw " still encrypts.
    const struct {
        const char* password;
        bool encrypts;
    } cases[] = {{"", false}, {" \t\u3000", false}, {" pw ", true}, {"パスワード", true}};
    for (const auto& c : cases) {
        ExportOptions o;
        o.password = util::WipingBuffer::from_text(c.password);
        EXPECT_EQ(has_package_password(o), c.encrypts) << c.password;
    }
}

TEST(ExportOptions, CaptionSwitches) {
    const std::optional<bool> absent;
    // An explicit switch beats the style. Without one, the exact text "telop" turns telop on and
    // standard off, and any other style, "Telop" included, does the reverse. So {"telop", true,
    // false} shows only the standard caption, and two explicit switches can show both or neither.
    const struct {
        std::optional<std::string> style;
        std::optional<bool> standard;
        std::optional<bool> telop;
        bool shows_standard;
        bool shows_telop;
    } cases[] = {
        {std::nullopt, absent, absent, true, false}, {"telop", absent, absent, false, true},
        {"Telop", absent, absent, true, false},      {"standard", absent, absent, true, false},
        {"telop", false, absent, false, true},       {"telop", true, false, true, false},
        {std::nullopt, false, false, false, false},  {std::nullopt, true, true, true, true},
    };
    for (const auto& c : cases) {
        ExportOptions o;
        o.caption_style = c.style;
        o.show_standard_caption = c.standard;
        o.show_telop_caption = c.telop;
        EXPECT_EQ(shows_standard_caption(o), c.shows_standard) << c.style.value_or("(none)");
        EXPECT_EQ(shows_telop_caption(o), c.shows_telop) << c.style.value_or("(none)");
    }
}

}  // namespace
}  // namespace zv::model
