#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "importer/psr_mht.hpp"
#include "support/psr_recording.hpp"
#include "util/base64.hpp"

namespace zv::importer {
namespace {

PsrDocument read_whole(std::string_view document) {
    auto read = parse_psr_mht(document);
    EXPECT_TRUE(read) << read.error();
    return read ? std::move(read).value() : PsrDocument{{}, {}, {}, PictureSpool("/")};
}

std::vector<std::string> texts_of_page(const std::string& lines) {
    return read_whole("Content-Type: text/html\r\n\r\n" + lines).step_texts;
}

// The pictures a reading found, each the bytes of its file or none for a body that is no picture.
std::vector<std::optional<std::vector<std::uint8_t>>> files_of(const PsrDocument& document) {
    std::vector<std::optional<std::vector<std::uint8_t>>> files;
    for (const auto& picture : document.pictures) {
        files.push_back(picture.file ? std::optional(document.picture_files.read(*picture.file).value())
                                     : std::nullopt);
    }
    return files;
}

// `size` bytes that begin as a PNG file does, then `fill`.
std::vector<std::uint8_t> png_start(std::size_t size, std::uint8_t fill = 0xAB) {
    std::vector<std::uint8_t> bytes(size, fill);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(std::begin(signature), std::end(signature), bytes.begin());
    return bytes;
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
    const auto page = read_whole(
        "Content-Type: TEXT/HTML\r\n\r\n<p>first</p>\r\ncontent-type: image/png\r\n"
        "base64\r\n\r\nAAAA\r\n<p>second</p>");
    EXPECT_EQ(page.step_texts, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(page.pictures.empty());  // a text part is never read as a picture

    // Parts that are neither text nor pictures give nothing; nothing recognised gives empty lists.
    const auto other = read_whole("<p>before any header</p>\r\nContent-Type: application/json\r\n\r\n<p>Step</p>");
    EXPECT_TRUE(other.step_texts.empty());
    EXPECT_TRUE(other.pictures.empty());
    EXPECT_TRUE(read_whole("").step_texts.empty());
}

// A body is kept as a picture when its first bytes show one; Base64 that is no picture keeps only
// its place among the pictures, and a body that is no Base64 gives nothing.
TEST(PsrMhtTest, PictureBodies) {
    const auto payload = png_start(200);  // several lines of Base64
    const std::string wrapped = test::base64_lines(payload);
    const std::string header = "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n";
    const std::string lf_header = "Content-Type: image/png\nContent-Transfer-Encoding: base64\n\n";
    using Files = std::vector<std::optional<std::vector<std::uint8_t>>>;
    const std::vector<std::pair<std::string, Files>> cases = {
        {header + "Content-Location: s1.JPEG\r\n\r\n" + wrapped + "\r\n--boundary\r\n", {payload}},
        {header + "\r\n" + wrapped + "--boundary--\r\n", {payload}},  // the boundary right after the body
        {lf_header + wrapped, {payload}},
        {lf_header + "QUJD\n", {std::nullopt}},         // Base64, but no picture
        {header + "\r\nQUI\r\n", {}},                  // missing pad
        {header + "\r\nQU*D\r\n", {}},                 // stray character
        {header + "\r\nQU-JD\r\n", {}},                // a lone dash is no boundary
        {header + "\r\n" + wrapped + "-", {}},
        {header + "QUJD\r\n", {}},                       // no empty line before a body
        {header + "\r\n\r\n--boundary\r\n", {}},     // empty body
        {"Content-Type: image/jpeg\r\n\r\nQUJD\r\n", {}},  // not declared base64
        // A blank line of CRLFs begins the body even after one of line feeds alone.
        {lf_header + "QUJD\r\n\r\n" + wrapped, {payload}},
    };
    for (const auto& [part, expected] : cases) {
        EXPECT_EQ(files_of(read_whole("Content-Type: text/plain\r\n\r\nx\r\n" + part)), expected) << part;
    }

    // A picture that does not decode leaves the ones around it.
    const auto third = png_start(30, 3);
    const auto mixed =
        read_whole(header + "\r\n" + wrapped + header + "\r\nQU*D\r\n" + header + "\r\n" + test::base64_lines(third));
    EXPECT_EQ(files_of(mixed), (Files{payload, third}));
}

TEST(PsrMhtTest, PictureBodiesAreReadPastAnyUnicodeSpace) {
    // Large enough to be decoded in several blocks; every byte value occurs.
    auto payload = png_start(200000);
    for (std::size_t i = 8; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    const std::string header = "Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    std::string spaced = test::base64_lines(payload);
    const std::size_t middle = spaced.size() / 3;
    for (const char* space : {"\u00A0", "\u3000", "\u2028", "\u0085", "\t"}) spaced.insert(middle, space);
    std::string padded_twice = test::base64_lines(png_start(10));  // a pad inside the body, then more symbols
    padded_twice += test::base64_lines(payload);
    const std::vector<std::pair<std::string, std::vector<std::optional<std::vector<std::uint8_t>>>>> cases = {
        {spaced, {payload}},
        {std::string(test::base64_lines(payload)).erase(5000, 1), {}},  // one symbol short
        {padded_twice, {}},
        {"QUJD\u200BREVG\r\n", {}},  // a zero-width space is no white space
    };
    for (const auto& [body, expected] : cases) {
        EXPECT_EQ(files_of(read_whole(header + body)), expected) << body.substr(0, 40);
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
    const auto parsed = read_whole(document);

    ASSERT_EQ(parsed.recorded_actions.size(), 3U);
    EXPECT_EQ(parsed.recorded_actions[0].description, "User left click on \"OK (button)\" in \"Dialog\"");
    EXPECT_EQ(parsed.recorded_actions[0].screenshot_file, "screenshot0001.JPEG");
    EXPECT_EQ(parsed.recorded_actions[1].description, "User keyboard input on \"Search & Replace\" [... Enter]");
    EXPECT_EQ(parsed.recorded_actions[1].screenshot_file, "");
    EXPECT_EQ(parsed.recorded_actions[2].description, "User left click on \"<b>はい</b> (button)\"");

    ASSERT_EQ(parsed.pictures.size(), 2U);
    EXPECT_EQ(parsed.pictures[0].location, "screenshot0001.JPEG");
    EXPECT_EQ(parsed.pictures[1].location, "screenshot0003.JPEG");
    EXPECT_EQ(files_of(parsed), (std::vector<std::optional<std::vector<std::uint8_t>>>{first, third}));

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
    for (const auto& file : files_of(document)) {
        out += "picture " + (file ? std::string(file->begin(), file->end()) : "none") + "\n";
    }
    for (const auto& picture : document.pictures) out += "location " + picture.location + "\n";
    return out;
}

PsrMhtReader fresh_reader() { return PsrMhtReader(std::filesystem::temp_directory_path()); }

// The reader of a document that arrives in pieces finds what a reading of the whole finds, however
// the pieces cut the parts, their separator, a blank line, a boundary or a character; a part that
// is not UTF-8 ends it.
TEST(PsrMhtTest, ADocumentReadInPiecesReadsAsAWhole) {
    const std::string recording = test::recorder_mht({
        {"User left click on \"はい (button)\" in \"ダイアログ\"", test::screenshot_jpeg(20)},
        {"User keyboard input [Enter]", std::nullopt},
        {"User left click on \"OK\"", test::screenshot_jpeg(30)},
    });
    // A picture part whose body a later blank line of CRLFs begins, then one of line feeds alone.
    const std::string lines = "Content-Type: image/png\nContent-Transfer-Encoding: base64\n\n";
    const std::string restarted = recording + lines + "QUJD\r\n\r\n" + test::base64_lines(png_start(40)) + "--b\r\n" +
                                  lines + test::base64_lines(png_start(50, 7)) + "--b--\r\n";
    const auto read_in_pieces = [](std::string_view text, std::size_t piece) {
        PsrMhtReader reader = fresh_reader();
        bool utf8 = true;
        for (std::size_t at = 0; at < text.size(); at += piece) utf8 = reader.add(text.substr(at, piece)) && utf8;
        auto read = reader.finish();
        if (!utf8) {
            EXPECT_FALSE(read);  // once refused, it stays so
        }
        return read ? summary(*read) : read.error();
    };
    for (const auto& document : {recording, restarted}) {
        const std::string whole = summary(read_whole(document));
        ASSERT_NE(whole.find("location screenshot0003.JPEG"), std::string::npos);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{12},
                                        std::size_t{13}, std::size_t{4096}, document.size()}) {
            EXPECT_EQ(read_in_pieces(document, piece), whole) << piece;
        }
    }
    EXPECT_EQ(files_of(read_whole(restarted)).size(), 4U);

    const std::size_t second_part = recording.find("Content-Type:", recording.find("Content-Type:") + 1);
    std::string broken = recording;
    broken.insert(second_part + 20, "\xC0");
    std::string broken_picture = recording;
    broken_picture.insert(recording.find("/9j/") + 200, "\xE3\x81");
    const std::string cut_short = recording + "\xE3\x81";
    for (const auto& text : {broken, broken_picture, cut_short}) {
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
// itself to be, a picture past the largest screenshot's size, or more texts than any recording
// gives, stop the reading with a text that names the limit; a part of exactly its bound, however the
// pieces cut it, a body of any size that is no picture, and a recording of the most steps an import
// takes whose main page is just within its bound, are read.
TEST(PsrMhtTest, TheReaderHoldsAndKeepsNoMoreThanItsBounds) {
    const auto counts = [](const PsrDocument& read) {
        return std::to_string(read.step_texts.size()) + " texts, " + std::to_string(read.recorded_actions.size()) +
               " actions, " + std::to_string(read.pictures.size()) + " pictures";
    };
    const auto read_in_pieces = [&](const std::string& text) {
        PsrMhtReader reader = fresh_reader();
        for (std::size_t at = 0; at < text.size(); at += 1 << 20) {
            if (!reader.add(std::string_view(text).substr(at, 1 << 20))) break;
        }
        const auto read = reader.finish();
        return read ? counts(*read) : read.error();
    };
    // Parts of the given size, the separator before them not counted.
    const auto page = [](std::size_t size) {
        const std::string start = " text/html\r\n\r\n<p>Step 1</p>\r\n";
        return "Content-Type:" + start + std::string(size - start.size(), 'x');
    };
    const std::string next = "Content-Type: text/plain\r\n";
    const auto picture = [&](const std::vector<std::uint8_t>& file) {
        std::string base64;
        util::append_base64(base64, file);
        return "Content-Type: image/jpeg\r\nContent-Location: big.JPEG\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
               base64 + "\r\n" + next;
    };
    const auto steps = [] {
        std::string page = "Content-Type: text/html\r\n\r\n";
        while (page.size() + 5 <= kMostPagePartBytes) page += "Step\n";
        return page;
    };
    // The most steps, in the layout of a recording, with a main page of some 15.9 MiB.
    const auto most_steps = [] {
        std::vector<test::RecordedStepSample> steps(kMaxRecordedSteps);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            steps[i] = {"User left click on \"Item " + std::to_string(i) + "\" in \"" + std::string(1500, 'w') + "\"",
                        std::nullopt};
        }
        const std::string recording = test::recorder_mht(steps);
        const auto main_page = recording.find("Content-Type: text/html");
        const auto main_page_size = recording.find("Content-Type:", main_page + 1) - main_page;
        EXPECT_GT(main_page_size, 15.8 * (1 << 20));
        EXPECT_LE(main_page_size, kMostPagePartBytes);
        return recording;
    };
    const std::string part_refused = "記録の文章が大きすぎます（1 つの部分の上限 16 MiB）";
    const std::vector<std::pair<std::function<std::string()>, std::string>> cases = {
        {[&] { return page(kMostPagePartBytes) + next; }, "1 texts, 0 actions, 0 pictures"},
        {[&] { return page(kMostPagePartBytes + 1) + next; }, part_refused},
        {[&] { return page(kMostPagePartBytes + 1); }, part_refused},
        {[&] { return std::string(kMostPagePartBytes + 1, 'x'); }, part_refused},  // nothing shows it a picture
        {[&] { return picture(png_start(kMostPictureBytes, 0)); }, "0 texts, 0 actions, 1 pictures"},
        {[&] { return picture(png_start(kMostPictureBytes + 1, 0)); },
         "記録の画像が大きすぎます: big.JPEG（画像 1 枚の上限 32 MiB）"},
        {[&] { return picture(std::vector<std::uint8_t>(kMostPictureBytes + 1)); }, "0 texts, 0 actions, 1 pictures"},
        {steps, "記録の文章が大きすぎます（文章の合計の上限 24 MiB）"},
        {most_steps, "25004 texts, 5000 actions, 0 pictures"},
    };
    for (const auto& [document, expected] : cases) {
        const std::string text = document();
        EXPECT_EQ(read_in_pieces(text), expected) << text.substr(0, 40) << " of " << text.size();
    }
}

}  // namespace
}  // namespace zv::importer
