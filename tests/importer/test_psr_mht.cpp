#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "importer/psr_mht.hpp"
#include "support/psr_recording.hpp"

namespace zv::importer {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::string> texts_of_page(const std::string& lines) {
    return parse_psr_mht("Content-Type: text/html\r\n\r\n" + lines).step_texts;
}

TEST(PsrMhtTest, StepLines) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"<p>OK</p>", {}},                                     // two bytes: navigation
        {"<p>はい</p>", {"はい"}},                              // one Japanese character is six bytes
        {"<p>&lt;OK&gt; を押す</p>", {"<OK> を押す"}},          // decoded signs stay in the text
        {"<p>&lt;b&gt;太字&lt;/b&gt;</p>", {"<b>太字</b>"}},
        {"<p>&amp;lt;</p>", {"&lt;"}},                         // decoded once, in order
        {"<p>A1</p><p>B2</p>", {"A1B2"}},                      // no separator between paragraphs
        {"<p>a&nbsp;b</p>", {"a b"}},
        {"<p>a > b</p>", {"a  b"}},                            // a stray ">" is dropped
        {"<p>open <b", {"open"}},                              // an unclosed "<" drops the rest
        {"<P>upper</P>", {}},
        {"<P>Step upper</P>", {"Step upper"}},
        {"<pre>code</pre>", {"code"}},
        {"Steps without markup", {"Steps without markup"}},
        {"step 1 in lower case", {}},
        {"ステップ 1", {"ステップ 1"}},
        {"<p>a=3Db=", {"a=3Db="}},                             // quoted-printable is not decoded
        {"\t <p> \u3000padded\u00A0</p>\r", {"padded"}},
        {"<p>one</p>\r\n<div>two</div>\r\n<p>three</p>", {"one", "three"}},
        {"<p>last line</p>\r\n", {"last line"}},
        {"<p>" + std::string(5000, 'a'), {std::string(4093, 'a')}},  // a line is read to 4096 characters
    };
    for (const auto& [lines, expected] : cases) EXPECT_EQ(texts_of_page(lines), expected) << lines;
}

TEST(PsrMhtTest, PartsAreCutAtTheExactHeaderAndClassedWithoutCase) {
    // A lower-case header does not cut: both paragraphs belong to the upper-case text part.
    const auto page = parse_psr_mht(
        "Content-Type: TEXT/HTML\r\n\r\n<p>first</p>\r\ncontent-type: image/png\r\n"
        "base64\r\n\r\nAAAA\r\n<p>second</p>");
    EXPECT_EQ(page.step_texts, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(page.pictures.empty());  // a text part is never read as a picture

    // Parts that are neither text nor pictures give nothing; nothing recognised gives empty lists.
    const auto other = parse_psr_mht("<p>before any header</p>\r\nContent-Type: application/json\r\n\r\n<p>Step</p>");
    EXPECT_TRUE(other.step_texts.empty());
    EXPECT_TRUE(other.pictures.empty());
    EXPECT_TRUE(parse_psr_mht("").step_texts.empty());
}

TEST(PsrMhtTest, PictureBodies) {
    const std::vector<std::uint8_t> payload(200, 0xAB);  // several lines of Base64
    const std::string wrapped = test::base64_lines(payload);
    const std::string header = "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n";
    struct Case {
        std::string part;
        std::vector<std::vector<std::uint8_t>> pictures;
    };
    const std::vector<Case> cases = {
        {header + "Content-Location: s1.JPEG\r\n\r\n" + wrapped + "\r\n--boundary\r\n", {payload}},
        {header + "\r\n" + wrapped + "--boundary--\r\n", {payload}},  // the boundary right after the body
        {"Content-Type: image/png\nContent-Transfer-Encoding: base64\n\nQUJD\n", {bytes_of("ABC")}},
        {header + "\r\nQUI\r\n", {}},                         // missing pad
        {header + "\r\nQU*D\r\n", {}},                        // stray character
        {header + "QUJD\r\n", {}},                            // no empty line before a body
        {header + "\r\n\r\n--boundary\r\n", {}},              // empty body
        {"Content-Type: image/jpeg\r\n\r\nQUJD\r\n", {}},     // not declared base64
    };
    for (const auto& [part, expected] : cases) {
        const auto parsed = parse_psr_mht("Content-Type: text/plain\r\n\r\nx\r\n" + part);
        std::vector<std::vector<std::uint8_t>> pictures;
        for (const auto& picture : parsed.pictures) pictures.push_back(picture.bytes);
        EXPECT_EQ(pictures, expected) << part;
    }

    // A picture that does not decode leaves the ones around it.
    const auto mixed = parse_psr_mht(header + "\r\nQUJD\r\n" + header + "\r\nQU*D\r\n" + header + "\r\nREVG\r\n");
    ASSERT_EQ(mixed.pictures.size(), 2U);
    EXPECT_EQ(mixed.pictures[1].bytes, bytes_of("DEF"));
}

TEST(PsrMhtTest, PictureBodiesAreReadPastAnyUnicodeSpace) {
    // Large enough to be decoded in several blocks; every byte value occurs.
    std::vector<std::uint8_t> payload(200000);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    const std::string header = "Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    std::string spaced = test::base64_lines(payload);
    const std::size_t middle = spaced.size() / 3;
    for (const char* space : {"\u00A0", "\u3000", "\u2028", "\u0085", "\t"}) spaced.insert(middle, space);
    std::string padded_twice = test::base64_lines({1, 2, 3, 4});  // a pad inside the body, then more symbols
    padded_twice += test::base64_lines(payload);
    const std::vector<std::pair<std::string, std::vector<std::vector<std::uint8_t>>>> cases = {
        {spaced, {payload}},
        {std::string(test::base64_lines(payload)).erase(5000, 1), {}},  // one symbol short
        {padded_twice, {}},
        {"QUJD\u200BREVG\r\n", {}},  // a zero-width space is no white space
    };
    for (const auto& [body, expected] : cases) {
        std::vector<std::vector<std::uint8_t>> pictures;
        for (const auto& picture : parse_psr_mht(header + body).pictures) pictures.push_back(picture.bytes);
        EXPECT_EQ(pictures, expected) << body.substr(0, 40);
    }
}

TEST(PsrMhtTest, ARecordingCarriesItsActionsBesideTheLineScan) {
    const auto first = test::screenshot_jpeg(20);
    const auto third = test::screenshot_jpeg(30);
    const std::string document = test::recorder_mht({
        {"User left click on \"OK (button)\" in \"Dialog\"", first},
        {"User keyboard input on \"Search & Replace\" [... Enter]", std::nullopt},
        {"User left click on \"<b>はい</b> (button)\"", third},
    });
    const auto parsed = parse_psr_mht(document);

    ASSERT_EQ(parsed.recorded_actions.size(), 3U);
    EXPECT_EQ(parsed.recorded_actions[0].description, "User left click on \"OK (button)\" in \"Dialog\"");
    EXPECT_EQ(parsed.recorded_actions[0].screenshot_file, "screenshot0001.JPEG");
    EXPECT_EQ(parsed.recorded_actions[1].description, "User keyboard input on \"Search & Replace\" [... Enter]");
    EXPECT_EQ(parsed.recorded_actions[1].screenshot_file, "");
    EXPECT_EQ(parsed.recorded_actions[2].description, "User left click on \"<b>はい</b> (button)\"");

    ASSERT_EQ(parsed.pictures.size(), 2U);
    EXPECT_EQ(parsed.pictures[0].location, "screenshot0001.JPEG");
    EXPECT_EQ(parsed.pictures[0].bytes, first);
    EXPECT_EQ(parsed.pictures[1].location, "screenshot0003.JPEG");
    EXPECT_EQ(parsed.pictures[1].bytes, third);

    // The line scan alone takes the title, the details, captions and links for steps as well.
    EXPECT_GT(parsed.step_texts.size(), 3U * 3U);
    EXPECT_NE(std::ranges::find(parsed.step_texts, "Previous Next"), parsed.step_texts.end());
}

// What a reading found, written out to be compared.
std::string summary(const PsrDocument& document) {
    std::string out;
    for (const auto& text : document.step_texts) out += "text " + text + "\n";
    for (const auto& action : document.recorded_actions) {
        out += "action " + action.description + " " + action.screenshot_file + "\n";
    }
    for (const auto& picture : document.pictures) {
        out += "picture " + picture.location + " " + std::string(picture.bytes.begin(), picture.bytes.end()) + "\n";
    }
    return out;
}

// The reader of a document that arrives in pieces finds what a reading of the whole finds, however
// the pieces cut the parts, their separator, or a character; a part that is not UTF-8 ends it.
TEST(PsrMhtTest, ADocumentReadInPiecesReadsAsAWhole) {
    const std::string document = test::recorder_mht({
        {"User left click on \"はい (button)\" in \"ダイアログ\"", test::screenshot_jpeg(20)},
        {"User keyboard input [Enter]", std::nullopt},
        {"User left click on \"OK\"", test::screenshot_jpeg(30)},
    });
    const std::string whole = summary(parse_psr_mht(document));
    ASSERT_NE(whole.find("picture screenshot0003.JPEG"), std::string::npos);
    const auto read_in_pieces = [](std::string_view text, std::size_t piece) {
        PsrMhtReader reader;
        bool utf8 = true;
        for (std::size_t at = 0; at < text.size(); at += piece) utf8 = reader.add(text.substr(at, piece)) && utf8;
        auto read = reader.finish();
        if (!utf8) {
            EXPECT_FALSE(read);  // once refused, it stays so
        }
        return read ? summary(*read) : read.error();
    };
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{12}, std::size_t{13}, std::size_t{4096}, document.size()}) {
        EXPECT_EQ(read_in_pieces(document, piece), whole) << piece;
    }

    const std::size_t second_part = document.find("Content-Type:", document.find("Content-Type:") + 1);
    std::string broken = document;
    broken.insert(second_part + 20, "\xC0");
    const std::string cut_short = document + "\xE3\x81";
    for (const auto& text : {broken, cut_short}) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{4096}, text.size()}) {
            EXPECT_EQ(read_in_pieces(text, piece), "stream did not contain valid UTF-8") << piece;
        }
    }
}

TEST(PsrMhtTest, RecordedActionTexts) {
    std::vector<RecordedAction> actions;
    const auto keep = [&](RecordedAction action) {
        actions.push_back(std::move(action));
        return true;
    };
    EXPECT_TRUE(read_recorded_actions(
        "<EachActions><Description>not an action</Description></EachActions>"
        "<EachAction ActionNumber=\"1\">\r\n<Description>\r\n  a &#x41;&#66; &amp;amp; &bogus; &#0; </Description>"
        "<ScreenshotFileName >shot.JPEG</ScreenshotFileName></EachAction>"
        "<EachAction><Description>" +
            std::string(5000, 'w') + "</Description></EachAction><EachAction><Description>unclosed",
        keep));
    ASSERT_EQ(actions.size(), 2U);
    EXPECT_EQ(actions[0].description, "a AB &amp; &bogus; &#0;");
    EXPECT_EQ(actions[0].screenshot_file, "shot.JPEG");
    EXPECT_EQ(actions[1].description, std::string(4096, 'w'));  // cut to 4096 characters
}

// What the piecewise reader holds and keeps is bounded: a part past the bound of what it shows
// itself to be, or more texts than any recording gives, stop the reading with a clear text; a part
// of exactly its bound, however the pieces cut it, and a recording of the most steps an import
// takes, are read.
TEST(PsrMhtTest, TheReaderHoldsAndKeepsNoMoreThanItsBounds) {
    const auto counts = [](const PsrDocument& read) {
        return std::to_string(read.step_texts.size()) + " texts, " + std::to_string(read.recorded_actions.size()) +
               " actions, " + std::to_string(read.pictures.size()) + " pictures";
    };
    const auto read_in_pieces = [&](const std::string& text) {
        PsrMhtReader reader;
        for (std::size_t at = 0; at < text.size(); at += 1 << 20) {
            if (!reader.add(std::string_view(text).substr(at, 1 << 20))) break;
        }
        const auto read = reader.finish();
        return read ? counts(*read) : read.error();
    };
    // Parts of the given size (a picture's a little less), the separator before them not counted.
    const auto page = [](std::size_t size) {
        const std::string start = " text/html\r\n\r\n<p>Step 1</p>\r\n";
        return "Content-Type:" + start + std::string(size - start.size(), 'x');
    };
    const auto picture = [](std::size_t size) {
        const std::string start = " image/jpeg\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        return "Content-Type:" + start + std::string((size - start.size()) / 4 * 4, 'A');  // whole Base64 groups
    };
    const std::string next = "Content-Type: text/plain\r\n";
    std::string steps = "Content-Type: text/html\r\n\r\n";
    while (steps.size() < (2u << 20)) steps += "Step\n";
    std::vector<test::RecordedStepSample> most_steps(5000);
    for (std::size_t i = 0; i < most_steps.size(); ++i) {
        most_steps[i].description =
            "User left click on \"Item " + std::to_string(i) + " (list item)\" in \"" + std::string(60, 'w') + "\"";
    }
    const std::string recording = test::recorder_mht(most_steps);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {page(kMostPagePartBytes) + next, "1 texts, 0 actions, 0 pictures"},
        {page(kMostPagePartBytes + 1) + next, "記録の文章が大きすぎます"},
        {page(kMostPagePartBytes + 1), "記録の文章が大きすぎます"},
        {std::string(kMostPagePartBytes + 1, 'x'), "記録の文章が大きすぎます"},  // nothing shows it a picture
        {picture(kMostPagePartBytes + 64) + next, "0 texts, 0 actions, 1 pictures"},
        {steps, "記録の文章が大きすぎます"},
        {recording, counts(parse_psr_mht(recording))},
    };
    for (const auto& [document, expected] : cases) {
        EXPECT_EQ(read_in_pieces(document), expected) << document.substr(0, 40) << " of " << document.size();
    }
    EXPECT_TRUE(counts(parse_psr_mht(recording)).ends_with("5000 actions, 0 pictures"));
}

}  // namespace
}  // namespace zv::importer
