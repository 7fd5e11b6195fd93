#include "privacy/text_recognition.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "control_pictures.hpp"
#include "privacy/personal_data.hpp"
#include "support/drawn_text.hpp"
#include "support/fake_ocr_engine.hpp"
#include "support/screen_text.hpp"

namespace zv::privacy {
namespace {

using platform::OcrBox;
using platform::OcrError;
using platform::OcrStep;

const std::vector<std::uint8_t> kBlankPicture = test::draw_text_picture(320, 90, {}).png;
// An address's mask reaches this far past the ink of its words on every side: a letter's faint edge.
constexpr double kFaintEdge = 1;

// The box a recogniser gives the characters of `line` from byte `from` to byte `to`: around their ink.
OcrBox ink_box(const test::ScreenPicture& screen, const test::LinePlace& line, std::size_t from, std::size_t to) {
    const auto ink = screen.letters(line, from, to);
    const auto [left, right] = std::ranges::minmax(ink, {}, &test::Point::x);
    const auto [top, bottom] = std::ranges::minmax(ink, {}, &test::Point::y);
    return OcrBox{float(left.x), float(top.y), float(right.x + 1 - left.x), float(bottom.y + 1 - top.y)};
}

// The bands of rows of a page read again that hold ink, top to bottom: its lines, at least
// kRowsBetweenLines rows apart. Each is its first row and the row after its last.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ink_bands(const test::SeenPicture& page) {
    constexpr std::uint32_t kRowsBetweenLines = 10;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> bands;
    for (std::uint32_t y = 0, blank = kRowsBetweenLines; y < page.height; ++y) {
        bool inked = false;
        for (std::uint32_t x = 0; x < page.width && !inked; ++x) inked = page.rgba[(y * page.width + x) * 4] < 128;
        if (inked && blank >= kRowsBetweenLines) bands.emplace_back(y, y);
        if (inked) bands.back().second = y + 1;
        blank = inked ? 0 : blank + 1;
    }
    return bands;
}

// Maps boxes on a screen onto a page read again, where band `band` of its ink holds the line whose
// words lie within `line` on the screen: by where that band's ink lies.
std::function<OcrBox(OcrBox)> onto_page(const test::SeenPicture& page, OcrBox line, std::size_t band = 0) {
    float left = float(page.width), right = 0, top = float(page.height);
    const auto [first_row, end_row] = ink_bands(page).at(band);
    for (std::uint32_t y = first_row; y < end_row; ++y) {
        for (std::uint32_t x = 0; x < page.width; ++x) {
            if (page.rgba[(std::size_t{y} * page.width + x) * 4] >= 128) continue;
            left = std::min(left, float(x)), right = std::max(right, float(x + 1)), top = std::min(top, float(y));
        }
    }
    const float scale = (right - left) / line.width;
    return [=](OcrBox b) {
        return OcrBox{left + (b.x - line.x) * scale, top + (b.y - line.y) * scale, b.width * scale, b.height * scale};
    };
}

TEST(TextRecognition, FailuresBecomeAWarningBesideNoLines) {
    const std::string language_pack =
        "Windows の OCR 言語パックが見つかりません。「設定 → 時刻と言語 → "
        "言語と地域」から日本語または英語の言語パックを追加してください。";
    EXPECT_EQ(language_pack.size(), 188u);
    const struct {
        OcrStep step;
        std::string warning;
    } cases[] = {
        {OcrStep::Module, "OCRモジュール読込失敗: why"},
        {OcrStep::Engine, language_pack},
        {OcrStep::Buffer, "OCRバッファ作成失敗: why"},
        {OcrStep::Bitmap, "OCRビットマップ変換失敗: why"},
        {OcrStep::Recognize, "OCR実行失敗: why"},
        {OcrStep::Result, "OCR結果取得失敗: why"},
        {OcrStep::Lines, "why"},
    };
    for (const auto& c : cases) {
        test::FakeOcrEngine engine;
        engine.answer = unexpected(OcrError{c.step, "why"});
        EXPECT_EQ(recognize_capture_text(engine, kBlankPicture), (model::OcrResult{{}, c.warning}));
        const CapturePrivacyScan scan = scan_capture_privacy(engine, kBlankPicture);
        EXPECT_TRUE(scan.findings.empty());
        EXPECT_EQ(scan.warning, c.warning);
    }

    test::FakeOcrEngine engine;
    const std::vector<std::uint8_t> not_a_picture = {'n', 'o', 'p', 'e'};
    EXPECT_EQ(recognize_capture_text(engine, not_a_picture), (model::OcrResult{{}, "画像の読み込みに失敗しました。"}));
    EXPECT_EQ(scan_capture_privacy(engine, not_a_picture).warning, "画像の読み込みに失敗しました。");
    EXPECT_TRUE(engine.seen.empty());
}

TEST(TextRecognition, PassesTheDecodedPixelsAndReadsNoTextAsNoLines) {
    test::FakeOcrEngine engine;
    EXPECT_EQ(recognize_capture_text(engine, kBlankPicture), model::OcrResult{});
    ASSERT_EQ(engine.seen.size(), 1u);
    EXPECT_EQ(engine.seen[0].width, 320u);
    EXPECT_EQ(engine.seen[0].height, 90u);
    EXPECT_EQ(engine.seen[0].rgba.size(), 320u * 90 * 4);
    EXPECT_EQ(engine.seen[0].rgba[0], 255);
}

TEST(TextRecognition, LineRectanglesAreTheBoundsOfTheirWords) {
    const float nan = std::nanf("");
    test::FakeOcrEngine engine;
    engine.answer = std::vector<platform::OcrTextLine>{
        {"  Save ", {{"Save", OcrBox{10, 20, 30, 12}}}},
        {" \u3000\t", {{"x", OcrBox{1, 1, 1, 1}}}},
        {"No boxes", {{"No", std::nullopt}, {"boxes", std::nullopt}}},
        {"No words", {}},
        {"|", {{"|", OcrBox{50, 5, 0, 0}}}},
        {"two words", {{"two", OcrBox{10, 10, 20, 10}}, {"words", OcrBox{40, 5, 10, 30}}, {"?", std::nullopt}}},
        {"nan", {{"a", OcrBox{nan, 7, 5, 5}}, {"b", OcrBox{20, 9, 10, nan}}}},
    };
    const model::OcrResult result = recognize_capture_text(engine, kBlankPicture);
    const std::vector<model::OcrLine> expected = {
        {"  Save ", {10, 20, 30, 12}}, {"No boxes", {0, 0, 320, 24}},  {"No words", {0, 0, 320, 24}},
        {"|", {50, 5, 1, 1}},          {"two words", {10, 5, 40, 30}}, {"nan", {20, 7, 10, 5}},
    };
    EXPECT_EQ(result.lines, expected);
    EXPECT_FALSE(result.warning);
}

TEST(TextRecognition, PrivacyScanKeepsWordsWithTextAndRectangle) {
    test::FakeOcrEngine engine;
    engine.answer = std::vector<platform::OcrTextLine>{
        {"blank", {{" ", OcrBox{0, 0, 5, 5}}, {"", OcrBox{0, 0, 5, 5}}}},
        // The unboxed word drops out, so the two number groups become neighbours.
        {"03 x 1234-5678", {{"03", OcrBox{10, 40, 20, 10}}, {"x", std::nullopt}, {"1234-5678", OcrBox{60, 40, 0, 0}}}},
        {"mail", {{"a@ex.com", OcrBox{5, 80, 0.5f, 9}}}},
    };
    const CapturePrivacyScan scan = scan_capture_privacy(engine, kBlankPicture);
    EXPECT_FALSE(scan.warning);
    ASSERT_EQ(scan.findings.size(), 2u);
    EXPECT_EQ(scan.findings[0].kind, model::PiiKind::Phone);
    EXPECT_EQ(scan.findings[0].rect,
              (model::Rect{10 - kFaintEdge, 40 - kFaintEdge, 51 + 2 * kFaintEdge, 10 + 2 * kFaintEdge}));
    EXPECT_EQ(scan.findings[1].kind, model::PiiKind::Email);
    EXPECT_EQ(scan.findings[1].rect,
              (model::Rect{5 - kFaintEdge, 80 - kFaintEdge, 1 + 2 * kFaintEdge, 9 + 2 * kFaintEdge}));
}

// Where the recogniser cut a word in two, the picture tells why: something drawn between the
// pieces (a text cursor, the edge of a selection, the line under a link that hides an underscore)
// joins them into one address; the plain background of a space, with at most a letter's faint edge
// beside the boxes, does not.
TEST(TextRecognition, PrivacyScanLooksBetweenPiecesForWhatCutThem) {
    const std::vector<platform::OcrTextLine> pieces = {
        {"taro yamada@example.co.jp",
         {{"taro", OcrBox{10, 10, 30, 14}}, {"yamada@example.co.jp", OcrBox{50, 10, 120, 14}}}}};
    const struct {
        const char* name;
        std::int32_t x, y, w, h;  // of what is drawn
        std::uint8_t r, g, b;
        double left;  // of the finding
    } cases[] = {
        {"text cursor", 44, 8, 1, 18, 0, 0, 0, 10},
        {"edge of a selection", 46, 8, 160, 18, 170, 200, 240, 10},
        {"line under a link", 10, 26, 160, 1, 0, 102, 204, 10},
        {"space", 0, 0, 0, 0, 0, 0, 0, 50},
    };
    for (const auto& c : cases) {
        test::Canvas canvas(200, 40, "", 0, 0, 255);
        // The faint edges of the letters just outside the recogniser's boxes.
        canvas.fill(40, 10, 1, 14, 200, 200, 200);
        canvas.fill(49, 10, 1, 14, 200, 200, 200);
        canvas.fill(c.x, c.y, c.w, c.h, c.r, c.g, c.b);
        test::FakeOcrEngine engine;
        engine.answer = pieces;
        const CapturePrivacyScan scan =
            scan_capture_privacy(engine, zv::image::encode_png(canvas.done().image).value());
        ASSERT_EQ(scan.findings.size(), 1u) << c.name;
        EXPECT_EQ(scan.findings[0].rect.x, c.left - kFaintEdge) << c.name;
        EXPECT_EQ(scan.findings[0].rect.x + scan.findings[0].rect.w, 170 + kFaintEdge) << c.name;
    }
}

// The underscore or the hyphen of light grey text is a hairline much fainter than its letters:
// between pieces of grey text it joins them into one address, but between black pieces a line that
// faint is no stroke of their text.
TEST(TextRecognition, PrivacyScanTakesTheHairlineOfLightTextBetweenPiecesForWhatCutThem) {
    const std::vector<platform::OcrTextLine> pieces = {
        {"r fujii@example.co.jp", {{"r", OcrBox{10, 10, 30, 14}}, {"fujii@example.co.jp", OcrBox{50, 10, 120, 14}}}}};
    const struct {
        const char* name;
        std::uint8_t ink;
        bool hairline;
        bool joined;
    } cases[] = {
        {"grey pieces, an underscore", 170, true, true},
        {"grey pieces, a space", 170, false, false},
        {"black pieces, the same faint line", 0, true, false},
    };
    for (const auto& c : cases) {
        test::Canvas canvas(200, 40, "", 0, 0, 248);
        canvas.fill(12, 12, 26, 10, c.ink, c.ink, c.ink);
        canvas.fill(52, 12, 116, 10, c.ink, c.ink, c.ink);
        if (c.hairline) canvas.fill(40, 23, 10, 1, 228, 228, 228);
        test::FakeOcrEngine engine;
        engine.answer = pieces;
        const CapturePrivacyScan scan =
            scan_capture_privacy(engine, zv::image::encode_png(canvas.done().image).value());
        ASSERT_EQ(scan.findings.size(), 1u) << c.name;
        EXPECT_EQ(scan.findings[0].rect.x <= 12, c.joined) << c.name;
    }
}

// Light grey text whose thin strokes all stay lighter than dark text's ink is measured at its own
// darkness: its pieces no further apart than its letters are one address too ("hanako@example.ne."
// and "jp" alone on a line, with no space to compare their room with).
TEST(TextRecognition, PrivacyScanJoinsPiecesOfFaintTextThatLieAsFarApartAsTheirLetters) {
    test::ScreenPicture screen(400, 40, test::kWhite);
    const test::LinePlace line{"hanako@example.ne.jp", 10, 8, 15, &test::font_drawing("DejaVu Sans Mono")};
    screen.draw(line, {215, 215, 215});
    test::FakeOcrEngine engine;
    engine.answer = std::vector<platform::OcrTextLine>{
        {line.text, {{"hanako@example.ne.", ink_box(screen, line, 0, 18)}, {"jp", ink_box(screen, line, 18, 20)}}}};
    const CapturePrivacyScan scan = scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
    std::vector<model::Rect> masks;
    for (const model::PrivacyFinding& finding : scan.findings) masks.push_back(finding.rect);
    EXPECT_EQ(test::points_outside(screen.letters(line, 0, line.text.size()), masks), 0u);
}

// A monospaced font sets the letters of a word as far apart as the recogniser's pieces of it
// ("hanako@example.ne." and "jp"): pieces no further apart than the letters inside them are one
// address, and its mask goes on over ink no further apart than that; the word after a space is not
// part of it.
TEST(TextRecognition, PrivacyScanJoinsPiecesThatLieAsFarApartAsTheirLetters) {
    test::ScreenPicture screen(500, 40, test::kWhite);
    const test::LinePlace line{"hanako@example.ne.jp Thanks", 10, 8, 15, &test::font_drawing("DejaVu Sans Mono")};
    screen.draw(line, test::kDarkInk);
    const auto box = [&](std::size_t from, std::size_t to) { return ink_box(screen, line, from, to); };
    const OcrBox jp = box(18, 20), thanks = box(21, 27);
    test::FakeOcrEngine engine;
    engine.answer = std::vector<platform::OcrTextLine>{
        {line.text, {{"hanako@example.ne.", box(0, 18)}, {"jp", jp}, {"Thanks", thanks}}}};
    const CapturePrivacyScan scan = scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
    ASSERT_EQ(scan.findings.size(), 1u);
    const model::Rect& mask = scan.findings[0].rect;
    EXPECT_EQ(test::points_outside(screen.letters(line, 0, 20), {mask}), 0u);
    EXPECT_LT(mask.x + mask.w, thanks.x);
}

// Where a letter stands off its cell's edge (the hook of a monospaced "j" after a dot), the last
// piece of an address lies a little further from the rest than its letters lie apart: it is still
// part of the address, and a word a space apart is not. Letters here are blocks 3 pixels wide, 4
// apart.
TEST(TextRecognition, PrivacyScanJoinsAPieceALittleFurtherApartThanTheLettersBeforeIt) {
    const struct {
        std::int32_t room;  // before the last piece
        bool joined;
    } cases[] = {{4, true}, {5, true}, {9, false}};
    for (const auto& c : cases) {
        test::ScreenPicture screen(240, 40, test::kWhite);
        constexpr std::int32_t kLetters = 16, kPitch = 7, kTop = 10, kHeight = 12;
        for (std::int32_t i = 0; i < kLetters; ++i) screen.fill(10 + i * kPitch, kTop, 3, kHeight, test::kDarkInk);
        const std::int32_t last = 10 + (kLetters - 1) * kPitch + 3 + c.room;
        screen.fill(last, kTop, 3, kHeight, test::kDarkInk);
        screen.fill(last + kPitch, kTop, 3, kHeight, test::kDarkInk);
        test::FakeOcrEngine engine;
        engine.answer =
            std::vector<platform::OcrTextLine>{{"taro@example.co. jp",
                                                {{"taro@example.co.", OcrBox{10, kTop, kLetters * kPitch - 4, kHeight}},
                                                 {"jp", OcrBox{float(last), kTop, kPitch + 3, kHeight}}}}};
        const CapturePrivacyScan scan = scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
        ASSERT_EQ(scan.findings.size(), 1u) << c.room;
        const model::Rect& mask = scan.findings[0].rect;
        EXPECT_EQ(mask.x + mask.w >= last + kPitch + 3, c.joined) << c.room;
    }
}

// A line the screen's whole reading read plainly is not read again. One that may be an address the
// whole reading misread is: Latin text but for a symbol between its letters, as the recogniser of
// Japanese text reads an at sign as a symbol of its own now and then (a word of its own, where a
// text cursor touches it); words split at dots that go on as a domain does; a run of letters longer
// than words are, its at sign and dots lost.
TEST(TextRecognition, PrivacyScanReadsAgainALineWhereTheWholeReadingMayHaveMisreadAnAddress) {
    test::ScreenPicture screen(400, 40, test::kWhite);
    const test::LinePlace line{"contact@minato.example.jp", 10, 8, 15};
    screen.draw(line, test::kDarkInk);
    const OcrBox box = ink_box(screen, line, 0, line.text.size());
    const struct {
        const char* read;
        std::size_t readings;
    } cases[] = {
        {"contact⑥minato", 2},
        {"contact 本 inato", 2},
        {"contactminato", 1},
        {"連絡⑥先", 1},
        {"contact⑥", 1},
        {"contact. minatotexample. jp", 2},
        {"Contact. Minato", 1},
        {"contactgminatoexamplejp", 2},
        {"kenji-itoshop-examplenejp", 2},
        {"contact minato example jp", 1},
        {"well-known", 1},
    };
    for (const auto& c : cases) {
        test::FakeOcrEngine engine;
        engine.answer = std::vector<platform::OcrTextLine>{{c.read, {{c.read, box}}}};
        scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
        EXPECT_EQ(engine.seen.size(), c.readings) << c.read;
    }
}

// A table's rule touching a line of Latin text may have made the whole reading misread it, though
// its words look ordinary: the line is read again alone, whether the rule was read as a word of its
// own or into the word it touches. A rule beside Japanese text is not reason enough.
TEST(TextRecognition, PrivacyScanReadsAgainALatinLineThatARuleTouches) {
    test::ScreenPicture screen(400, 40, test::kWhite);
    const test::LinePlace line{"r_fujii@sapporo-lab.example.net", 14, 8, 15};
    screen.draw(line, test::kDarkInk);
    screen.fill(8, 4, 1, 28, test::kDarkInk);
    // The recogniser's box of the rule takes in the edge of the first letter.
    const OcrBox rule{8, 4, 8, 28}, text = ink_box(screen, line, 0, line.text.size());
    const OcrBox both{rule.x, rule.y, text.x + text.width - rule.x, rule.height};
    const struct {
        const char* rule;  // the rule's word, or none where it was read into the text's
        const char* read;
        std::size_t readings;
    } cases[] = {
        {"|", "fujiesapporo-sb", 2},    {nullptr, "|fujiesapporo-sb", 2},    {nullptr, "fujiesapporo-sb|", 2},
        {"|", "連絡先は総務部まで", 1}, {nullptr, "|連絡先は総務部まで", 1},
    };
    for (const auto& c : cases) {
        test::FakeOcrEngine engine;
        const std::vector<platform::OcrWordBox> words =
            c.rule ? std::vector<platform::OcrWordBox>{{c.rule, rule}, {c.read, text}}
                   : std::vector<platform::OcrWordBox>{{c.read, both}};
        engine.answer = std::vector<platform::OcrTextLine>{{c.read, words}};
        scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
        EXPECT_EQ(engine.seen.size(), c.readings) << c.read;
    }
}

// Two lines may hold one address that a field wrapped, however the whole reading read them, and
// are read again alone together:
// - a line right under an address left open, which may hold its rest ("exampte.]D");
// - a line right over a piece of a domain at its left edge, which may hold the first part with its
//   at sign misread ("jinjietohoku-k" over "ikai.co.jp").
// Under a whole address, and over a word that begins no label, only the one line is read again.
TEST(TextRecognition, PrivacyScanReadsAgainBothLinesOfAnAddressAFieldMayHaveWrapped) {
    const struct {
        const char *first, *first_read, *next, *next_read;
        std::size_t lines_read_again;
    } cases[] = {
        {"To: sato.k@umeda.", "sato.k@umeda.", "example.jp", "exampte.]D", 2},
        {"To: sato.k@umeda.jp", "sato.k@umeda.jp", "example.jp", "exampte.]D", 1},
        {"To: jinji@tohoku-k", "jinjietohoku-k", "ikai.co.jp", "ikai.co.jp", 2},
        {"To: jinji@tohoku-k", "jinjietohoku-k", "Report.pdf", "Report.pdf", 1},
    };
    for (const auto& c : cases) {
        test::ScreenPicture screen(300, 60, test::kWhite);
        const test::LinePlace first{c.first, 10, 8, 15}, next{c.next, 10, 30, 15};
        screen.draw(first, test::kDarkInk);
        screen.draw(next, test::kDarkInk);
        test::FakeOcrEngine engine;
        engine.answer = std::vector<platform::OcrTextLine>{
            {std::string("To: ") + c.first_read,
             {{"To:", ink_box(screen, first, 0, 3)}, {c.first_read, ink_box(screen, first, 4, first.text.size())}}},
            {c.next_read, {{c.next_read, ink_box(screen, next, 0, next.text.size())}}}};
        scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
        ASSERT_EQ(engine.seen.size(), 2u) << c.first << " / " << c.next;
        EXPECT_EQ(ink_bands(engine.seen[1]).size(), c.lines_read_again) << c.first << " / " << c.next;
    }
}

// A field may wrap an address after a first part that only its line read again alone gives whole
// ("shop@ise.exam" over "ple.jp"): the rest under it, read plainly and too short to be read again,
// is masked with it.
TEST(TextRecognition, PrivacyScanJoinsALineReadAgainToTheRestOfItsAddressUnderIt) {
    test::ScreenPicture screen(300, 60, test::kWhite);
    const test::LinePlace first{"To: shop@ise.exam", 10, 8, 15}, next{"ple.jp", 10, 30, 15};
    screen.draw(first, test::kDarkInk);
    screen.draw(next, test::kDarkInk);
    const OcrBox label = ink_box(screen, first, 0, 3), address = ink_box(screen, first, 4, first.text.size());
    test::FakeOcrEngine engine;
    engine.answer =
        std::vector<platform::OcrTextLine>{{"To: shopeise.exam", {{"To:", label}, {"shopeise.exam", address}}},
                                           {next.text, {{next.text, ink_box(screen, next, 0, next.text.size())}}}};
    const std::vector<std::uint8_t> png = zv::image::encode_png(screen.image()).value();
    scan_capture_privacy(engine, png);
    ASSERT_EQ(engine.seen.size(), 2u);
    const auto on_page = onto_page(engine.seen[1], ink_box(screen, first, 0, first.text.size()));
    engine.latin_answers = {{{first.text, {{"To:", on_page(label)}, {"shop@ise.exam", on_page(address)}}}}};

    std::vector<model::Rect> masks;
    for (const model::PrivacyFinding& finding : scan_capture_privacy(engine, png).findings)
        masks.push_back(finding.rect);
    EXPECT_EQ(test::points_outside(screen.letters(first, 4, first.text.size()), masks), 0u);
    EXPECT_EQ(test::points_outside(screen.letters(next, 0, next.text.size()), masks), 0u);
}

// The rest of an address that a field wrapped may stand on a line read again too, where its reading
// alone added a stroke that the whole reading did not ("~ma.example.net"): the rest as the whole
// reading read it is masked with the first part that only the line read again gives whole.
TEST(TextRecognition, PrivacyScanJoinsALineReadAgainToTheRestOfItsAddressAsTheWholeReadingReadIt) {
    test::ScreenPicture screen(320, 60, test::kWhite);
    const test::LinePlace first{"To: hr_team2@mail.wakaya", 10, 8, 15}, next{"ma.example.net", 10, 30, 15};
    screen.draw(first, test::kDarkInk);
    screen.draw(next, test::kDarkInk);
    const OcrBox label = ink_box(screen, first, 0, 3), address = ink_box(screen, first, 4, first.text.size());
    const OcrBox rest = ink_box(screen, next, 0, next.text.size());
    test::FakeOcrEngine engine;
    engine.answer = std::vector<platform::OcrTextLine>{
        {"To: hr_team2Qmail.wakaya", {{"To:", label}, {"hr_team2Qmail.wakaya", address}}},
        {next.text, {{next.text, rest}}}};
    const std::vector<std::uint8_t> png = zv::image::encode_png(screen.image()).value();
    scan_capture_privacy(engine, png);
    ASSERT_EQ(engine.seen.size(), 2u);
    ASSERT_EQ(ink_bands(engine.seen[1]).size(), 2u);
    const auto first_on_page = onto_page(engine.seen[1], ink_box(screen, first, 0, first.text.size()), 0);
    const auto next_on_page = onto_page(engine.seen[1], rest, 1);
    engine.latin_answers = {{{"To: hr_team2@mail.wakaya",
                              {{"To:", first_on_page(label)}, {"hr_team2@mail.wakaya", first_on_page(address)}}},
                             {"~ma.example.net", {{"~ma.example.net", next_on_page(rest)}}}}};

    std::vector<model::Rect> masks;
    for (const model::PrivacyFinding& finding : scan_capture_privacy(engine, png).findings)
        masks.push_back(finding.rect);
    EXPECT_EQ(test::points_outside(screen.letters(first, 4, first.text.size()), masks), 0u);
    EXPECT_EQ(test::points_outside(screen.letters(next, 0, next.text.size()), masks), 0u);
}

// A recogniser's boxes may cut a column or a row off a number's digits: the mask takes in their ink,
// but not the date a space before it.
TEST(TextRecognition, PrivacyScanMasksTheInkOfANumberThatItsBoxesCutOff) {
    test::ScreenPicture screen(400, 40, test::kWhite);
    const test::LinePlace line{"2026-12-15 090-1234-5678", 10, 8, 15};
    screen.draw(line, test::kDarkInk);
    const std::size_t number = line.text.find(' ') + 1;
    const OcrBox date = ink_box(screen, line, 0, number - 1), whole = ink_box(screen, line, number, line.text.size());
    const OcrBox cut{whole.x + 2, whole.y, whole.width - 2, whole.height - 1};
    test::FakeOcrEngine engine;
    engine.answer = std::vector<platform::OcrTextLine>{{line.text, {{"2026-12-15", date}, {"090-1234-5678", cut}}}};
    std::vector<model::Rect> masks;
    for (const model::PrivacyFinding& finding :
         scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value()).findings) {
        masks.push_back(finding.rect);
    }
    EXPECT_EQ(test::points_outside(screen.letters(line, number, line.text.size()), masks), 0u);
    const auto date_ink = screen.letters(line, 0, number - 1);
    EXPECT_EQ(test::points_outside(date_ink, masks), date_ink.size());
}

// The words of `read`, one for each word of the drawn `line` in turn, around its ink mapped by `place`.
platform::OcrTextLine read_in_place(const test::ScreenPicture& screen, const test::LinePlace& line,
                                    const std::string& read, const std::function<OcrBox(OcrBox)>& place) {
    platform::OcrTextLine words{read, {}};
    std::size_t from = 0, read_from = 0;
    while (from < line.text.size()) {
        const std::size_t to = std::min(line.text.find(' ', from), line.text.size());
        const std::size_t read_to = std::min(read.find(' ', read_from), read.size());
        words.words.push_back({read.substr(read_from, read_to - read_from), place(ink_box(screen, line, from, to))});
        from = to + 1, read_from = read_to + 1;
    }
    return words;
}

// Whether the scan finds anything on the line `drawn`, which the whole reading reads as `whole` and
// the line read again alone as `alone`, each word in its place.
bool found_read_whole_and_alone(const char* drawn, const char* whole, const char* alone) {
    test::ScreenPicture screen(300, 40, test::kWhite);
    const test::LinePlace line{drawn, 10, 8, 15};
    screen.draw(line, test::kDarkInk);
    const std::vector<std::uint8_t> png = zv::image::encode_png(screen.image()).value();
    test::FakeOcrEngine engine;
    engine.answer = std::vector{read_in_place(screen, line, whole, [](OcrBox b) { return b; })};
    scan_capture_privacy(engine, png);
    EXPECT_EQ(engine.seen.size(), 2u) << drawn;
    if (engine.seen.size() != 2) return false;
    const auto on_page = onto_page(engine.seen[1], ink_box(screen, line, 0, line.text.size()));
    engine.latin_answers = {{read_in_place(screen, line, alone, on_page)}};
    return !scan_capture_privacy(engine, png).findings.empty();
}

// A face that the whole reading reads less well may turn a date or a time into digits that no date
// rule sets aside ("2619 6405" for "2019 0405"): where the line read alone reads the date, the whole
// reading's number there is no finding. Where the line read alone reads the date's own digits as the
// whole reading did, what the whole reading found stands.
TEST(TextRecognition, PrivacyScanTakesNoNumberWhereTheLineReadAloneReadsADateTheWholeReadingMisread) {
    const struct {
        const char *drawn, *whole, *alone;
        bool found;
    } cases[] = {
        {"Room 12 2019 0405", "Room 12 2619 6405", "Room 12 2019 0405", false},
        {"2026-12-15 12-31", "2926-12-15 12-31", "2026-12-15 12-31", false},
        {"Tel 03 1987 0630", "Tel 03 1987 0630", "Tel 63 1987 0630", true},
        {"090 2012 1130", "090 2012 1130", "090 2012 1130", true},
    };
    for (const auto& c : cases) EXPECT_EQ(found_read_whole_and_alone(c.drawn, c.whole, c.alone), c.found) << c.drawn;
}

// Read again as Latin text, a line loses a version's Japanese label: an IPv4 address found there is
// masked only where no version reads as it, its first part 100 or more.
TEST(TextRecognition, PrivacyScanKeepsAnAddressReadAgainWhereNoVersionReadsAsIt) {
    EXPECT_TRUE(found_read_whole_and_alone("v 192.168.1.20", "v 192.168.l.20", "v 192.168.1.20"));
    EXPECT_FALSE(found_read_whole_and_alone("v 10.0.0.1", "v 10.0.O.1", "v 10.0.0.1"));
}

// A line read again alone that gives the characters the whole reading gave keeps the whole
// reading's words, unless their boxes leave out much of the ink the line's own take in: then the
// line's own words tell where the address lies.
TEST(TextRecognition, PrivacyScanTrustsTheBoxesOfALineReadAloneWhereTheWholeReadingsLeaveInkOut) {
    test::ScreenPicture screen(400, 40, test::kWhite);
    const test::LinePlace line{"Mail: support-desk @example.co.jp", 10, 8, 15};
    screen.draw(line, test::kDarkInk);
    const std::size_t at = line.text.find('@');
    // The boxes of the characters from byte `from` to byte `to`, mapped by `place`.
    const auto box = [&](std::size_t from, std::size_t to, auto place) {
        return place(ink_box(screen, line, from, to));
    };
    const auto as_is = [](OcrBox b) { return b; };
    const auto left_half = [](OcrBox b) { return OcrBox{b.x, b.y, b.width / 2, b.height}; };
    test::FakeOcrEngine engine;
    engine.answer = std::vector<platform::OcrTextLine>{{line.text,
                                                        {{"Mail:", box(0, 5, as_is)},
                                                         {"support-desk", box(6, at - 1, left_half)},
                                                         {"@example.co.jp", box(at, line.text.size(), as_is)}}}};
    // Where the page that the line is read alone on shows it: found on a first scan.
    scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
    ASSERT_EQ(engine.seen.size(), 2u);
    const auto on_page = onto_page(engine.seen[1], box(0, line.text.size(), as_is));
    engine.latin_answers = {{{line.text,
                              {{"Mail:", box(0, 5, on_page)},
                               {"support-desk", box(6, at - 1, on_page)},
                               {"@example.co.jp", box(at, line.text.size(), on_page)}}}}};

    const CapturePrivacyScan scan = scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
    ASSERT_EQ(scan.findings.size(), 1u);
    EXPECT_EQ(test::points_outside(screen.letters(line, 6, line.text.size()), {scan.findings[0].rect}), 0u);
}

// A line read alone that may hold an address its reading did not give whole is read once more,
// enlarged further, then, if still unread, once more smaller, and an address read at either height
// is masked. A line read alone with a whole address or with nothing like one is not read again.
TEST(TextRecognition, PrivacyScanReadsALineAgainLargerThenSmallerWhereItsAddressWasLeftUnread) {
    test::ScreenPicture screen(400, 40, test::kWhite);
    const test::LinePlace line{"Mail: press@niigata.example.ne.jp", 10, 8, 15};
    screen.draw(line, test::kDarkInk);
    const std::vector<std::uint8_t> png = zv::image::encode_png(screen.image()).value();
    const OcrBox label = ink_box(screen, line, 0, 5), address = ink_box(screen, line, 6, line.text.size());
    const OcrBox whole_line = ink_box(screen, line, 0, line.text.size());
    const auto words = [&](const char* read, const test::SeenPicture& page) {
        const auto place = onto_page(page, whole_line);
        return std::vector<platform::OcrTextLine>{
            {std::string("Mail: ") + read, {{"Mail:", place(label)}, {read, place(address)}}}};
    };
    test::FakeOcrEngine engine;
    engine.answer = std::vector<platform::OcrTextLine>{
        {"Mail: pressfniigata.example.ne.jp", {{"Mail:", label}, {"pressfniigata.example.ne.jp", address}}}};
    // Where the pages show the line: found on scans before.
    scan_capture_privacy(engine, png);
    ASSERT_EQ(engine.seen.size(), 2u);
    const auto pages = [&](const char* read_alone) {
        engine.latin_answers = {words(read_alone, engine.seen[1])};
        engine.seen.clear();
        scan_capture_privacy(engine, png);
        return engine.seen;
    };
    EXPECT_EQ(pages("press@niigata.example.ne.jp").size(), 2u);
    EXPECT_EQ(pages("presshniigata").size(), 2u);
    const std::vector<test::SeenPicture> unread = pages("pressfniigata.example.ne.jp");
    ASSERT_EQ(unread.size(), 4u);
    EXPECT_GT(unread[2].height, unread[1].height);
    EXPECT_LT(unread[3].height, unread[1].height);

    for (const std::size_t read_whole : {2u, 3u}) {
        engine.latin_answers.clear();
        for (std::size_t k = 1; k < read_whole; ++k)
            engine.latin_answers.push_back(words("pressfniigata.example.ne.jp", unread[k]));
        engine.latin_answers.push_back(words("press@niigata.example.ne.jp", unread[read_whole]));
        engine.seen.clear();
        std::vector<model::Rect> masks;
        for (const model::PrivacyFinding& finding : scan_capture_privacy(engine, png).findings)
            masks.push_back(finding.rect);
        EXPECT_EQ(engine.seen.size(), read_whole + 1);
        EXPECT_EQ(test::points_outside(screen.letters(line, 6, line.text.size()), masks), 0u) << read_whole;
    }
}

// A line read alone is read with the characters the recogniser found likely besides those it read.
// Where it read an at sign as a letter, or two, but found an at sign likely in place of one, and
// only that makes the word an address, the address is masked; not where the at sign was unlikely,
// where putting it back makes no address, or where the word holds more capitals than a misread
// letter makes of an address (Japanese text read as Latin letters).
TEST(TextRecognition, PrivacyScanPutsBackAnAtSignThatTheRecogniserFoundLikelyInPlaceOfALetter) {
    test::ScreenPicture screen(400, 40, test::kWhite);
    const test::LinePlace line{"Mail: press@niigata.example.ne.jp", 10, 8, 15};
    screen.draw(line, test::kDarkInk);
    const std::vector<std::uint8_t> png = zv::image::encode_png(screen.image()).value();
    const OcrBox label = ink_box(screen, line, 0, 5), address = ink_box(screen, line, 6, line.text.size());
    const auto whole_reading = [&](const char* read) {
        return std::vector<platform::OcrTextLine>{{std::string("Mail: ") + read, {{"Mail:", label}, {read, address}}}};
    };
    using Likely = std::vector<platform::OcrAlternative>;
    const struct {
        const char* read;
        Likely alternatives;
        bool masked;
    } cases[] = {
        {"pressgniigata.example.ne.jp", {{5, 1, "q", 60}, {5, 1, "@", 48}}, true},
        {"pressffniigata.example.ne.jp", {{6, 1, "i", 50}, {6, 1, "@", 41}}, true},
        {"pressgniigata.example.ne.jp", {{5, 1, "@", 16}}, true},
        {"pressgniigata.example.ne.jp", {{5, 1, "@", 14}}, false},
        {"pressgniigata.example.ne.jp", {{5, 1, "a", 80}}, false},
        {"pressgniigata.example.ne.jp", {{0, 1, "@", 90}, {22, 1, "@", 90}}, false},
        {"pressgniigata.exampLe.ne.jp", {{5, 1, "@", 48}}, true},
        {"pressGniigata.exampLe.ne.jp", {{5, 1, "@", 48}}, true},
        {"pRessgniigata.exampLe.ne.jp", {{5, 1, "@", 48}}, false},
    };
    for (const auto& c : cases) {
        test::FakeOcrEngine engine;
        engine.answer = whole_reading(c.read);
        scan_capture_privacy(engine, png);
        ASSERT_EQ(engine.seen.size(), 2u) << c.read;
        EXPECT_TRUE(engine.seen[1].options.alternatives);
        const auto place = onto_page(engine.seen[1], ink_box(screen, line, 0, line.text.size()));
        engine.latin_answers = {
            {{std::string("Mail: ") + c.read, {{"Mail:", place(label)}, {c.read, place(address), c.alternatives}}}}};
        engine.seen.clear();
        std::vector<model::Rect> masks;
        for (const model::PrivacyFinding& finding : scan_capture_privacy(engine, png).findings)
            masks.push_back(finding.rect);
        const std::size_t left = test::points_outside(screen.letters(line, 6, line.text.size()), masks);
        EXPECT_EQ(left == 0, c.masked) << c.read << " " << c.alternatives.size();
    }
}

// The recogniser reads sparse text in blocks and may end one inside an address, and it cuts a
// monospaced address where its letters stand far apart: a piece on the same line of the picture,
// much closer than the words of the line stand apart, goes on with the address; a word a space
// after it does not.
TEST(TextRecognition, PrivacyScanJoinsPiecesOfOneLineWhereverTheRecogniserCutIt) {
    const struct {
        const char* name;
        const char* next;
        float gap;  // after "co."
        bool joined;
    } cases[] = {
        {"last label in a block of its own", "jp", 5, true},
        {"a word after a space", "Thanks", 12, false},
    };
    for (const auto& c : cases) {
        test::FakeOcrEngine engine;
        engine.answer = std::vector<platform::OcrTextLine>{
            {"Mail: taro.yamada@example.co.",
             {{"Mail:", OcrBox{10, 10, 40, 14}}, {"taro.yamada@example.co.", OcrBox{62, 10, 160, 14}}}},
            {c.next, {{c.next, OcrBox{222 + c.gap, 10, 14, 14}}}},
        };
        const CapturePrivacyScan scan = scan_capture_privacy(engine, kBlankPicture);
        ASSERT_EQ(scan.findings.size(), 1u) << c.name;
        EXPECT_EQ(scan.findings[0].rect.x, 62 - kFaintEdge) << c.name;
        EXPECT_EQ(scan.findings[0].rect.x + scan.findings[0].rect.w, (c.joined ? 236 + c.gap : 222) + kFaintEdge)
            << c.name;
    }
}

// The scan reads a screen with its text dark on white, light text on a dark title bar included, and
// an address's finding takes in the ink of the words drawn there that the recogniser's box left
// out: the end of its domain and its descenders, but not the next word; grey text too, whose thin
// strokes are lighter than black text's faint edges.
TEST(TextRecognition, PrivacyScanReadsTheScreenAndTakesAnAddressToTheEndsOfItsWords) {
    const struct {
        const char* name;
        test::Rgb ground, ink;
        std::int32_t size;
    } cases[] = {
        {"light text on a dark title bar", {43, 43, 43}, {240, 240, 240}, 14},
        {"light grey text on white", {248, 248, 248}, {185, 185, 185}, 10},
    };
    for (const auto& c : cases) {
        test::ScreenPicture screen(400, 40, c.ground);
        const test::LinePlace line{"mail to hanako@example.ne.jp. Thanks", 10, 8, c.size};
        screen.draw(line, c.ink);
        const std::string address = "hanako@example.ne.jp";
        const std::size_t from = line.text.find(address), to = from + address.size();
        const auto [left, right] = test::ScreenPicture::columns(line, from, to);
        const std::int32_t jp = test::ScreenPicture::columns(line, 0, to - 3).second;
        const std::int32_t thanks = test::ScreenPicture::columns(line, 0, line.text.find("Thanks")).second;
        const auto base_line = static_cast<float>(test::ScreenPicture::below_base_line(line));
        // The box of "hanako@example.ne", from the tops of its letters down to the base line.
        const auto top = float(c.size) * 11 / 14;
        test::FakeOcrEngine engine;
        engine.answer = std::vector<platform::OcrTextLine>{
            {"hanako@example.ne",
             {{"hanako@example.ne", OcrBox{float(left), base_line - top, float(jp - left), top}}}}};

        const CapturePrivacyScan scan = scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
        // The screen, then on a page of its own the line read there that may hold an address.
        ASSERT_EQ(engine.seen.size(), 2u) << c.name;
        EXPECT_EQ(engine.seen[0].options.layout, platform::TextLayout::screen);
        EXPECT_TRUE(engine.seen[1].options.latin_only) << c.name;
        EXPECT_EQ(engine.seen[0].rgba[0], 255) << c.name;  // the ground, white
        ASSERT_EQ(scan.findings.size(), 1u) << c.name;
        const model::Rect& mask = scan.findings[0].rect;
        for (const test::Point& p : screen.letters(line, from, to)) {
            ASSERT_TRUE(p.x >= mask.x && p.x < mask.x + mask.w && p.y >= mask.y && p.y < mask.y + mask.h)
                << c.name << ": " << p.x << "," << p.y;
        }
        EXPECT_LT(mask.x + mask.w, thanks) << c.name;
        EXPECT_GE(right, mask.x + mask.w - 4 - kFaintEdge) << c.name;  // the full stop at most
    }
}

// Grey text's underscore is fainter than its letters: where the recogniser's box begins after it, the
// mask still takes in the name before it.
TEST(TextRecognition, PrivacyScanTakesInTheNameBeforeAFaintUnderscoreOfGreyText) {
    test::ScreenPicture screen(420, 40, test::kWhite);
    const test::LinePlace line{"Mail yuki_sato88@mail.example.com", 10, 8, 13, &test::font_drawing("Nimbus Sans")};
    screen.draw(line, {185, 185, 185});
    const std::size_t from = line.text.find("yuki"), seen = line.text.find("sato88");
    const auto [left, right] = test::ScreenPicture::columns(line, seen, line.text.size());
    // From the tops of its letters down to the foot of its "p".
    const auto base_line = static_cast<float>(test::ScreenPicture::below_base_line(line));
    test::FakeOcrEngine engine;
    engine.answer = std::vector<platform::OcrTextLine>{
        {"sato88@mail.example.com",
         {{"sato88@mail.example.com", OcrBox{float(left), base_line - 10, float(right - left), 13}}}}};

    const CapturePrivacyScan scan = scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
    ASSERT_EQ(scan.findings.size(), 1u);
    const model::Rect& mask = scan.findings[0].rect;
    for (const test::Point& p : screen.letters(line, from, line.text.size()))
        ASSERT_TRUE(p.x >= mask.x && p.x < mask.x + mask.w) << p.x << "," << p.y;
    EXPECT_GT(mask.x, test::ScreenPicture::columns(line, 0, 4).second);  // not the label
}

// Grey text's underscore may lie a row below the recogniser's box, past a row of it too faint to
// count as ink: the mask takes it in. Letters here are grey blocks.
TEST(TextRecognition, PrivacyScanTakesInAFaintUnderscoreBelowTheRecognisersBox) {
    test::ScreenPicture screen(200, 40, test::kWhite);
    constexpr std::int32_t kLetters = 20, kPitch = 7, kTop = 10, kHeight = 10, kUnderscore = 4;
    for (std::int32_t i = 0; i < kLetters; ++i) {
        if (i != kUnderscore) screen.fill(10 + i * kPitch, kTop, 5, kHeight, {176, 176, 176});
    }
    const std::int32_t under = 10 + kUnderscore * kPitch;
    screen.fill(under, kTop + kHeight, 6, 1, {249, 249, 249});
    screen.fill(under, kTop + kHeight + 1, 6, 1, {220, 220, 220});
    test::FakeOcrEngine engine;
    engine.answer = std::vector<platform::OcrTextLine>{
        {"kana_yoshida@tokushima.example.net",
         {{"kana_yoshida@tokushima.example.net", OcrBox{10, kTop, kLetters * kPitch - 2, kHeight}}}}};

    const CapturePrivacyScan scan = scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
    ASSERT_EQ(scan.findings.size(), 1u);
    const model::Rect& mask = scan.findings[0].rect;
    EXPECT_GE(mask.y + mask.h, kTop + kHeight + 2);
}

// The line under a link runs under all of its text. Where the recogniser read only part of the
// address (the underscore hidden by the line, the name before it lost), the mask goes on along the
// line to the link's ends; a rule under a table's row runs on past the text and takes in nothing.
TEST(TextRecognition, PrivacyScanTakesALinksAddressToTheEndsOfTheLineUnderIt) {
    const struct {
        const char* name;
        bool underline, rule;
        bool whole;
    } cases[] = {
        {"link", true, false, true},
        {"plain text", false, false, false},
        {"a rule under the row", false, true, false},
    };
    for (const auto& c : cases) {
        test::ScreenPicture screen(420, 40, test::kWhite);
        const test::LinePlace line{"Contact support jp@shop-midori.com", 10, 8, 13,
                                   &test::font_drawing("DejaVu Sans Mono")};
        const test::Rgb ink{0, 102, 204};
        screen.draw(line, ink);
        const std::size_t name = line.text.find("support"), seen = line.text.find("jp@");
        const auto [left, right] = test::ScreenPicture::columns(line, name, line.text.size());
        const std::int32_t under = test::ScreenPicture::below_base_line(line) + 1;
        if (c.underline) screen.fill(left, under, right - left, 1, ink);
        if (c.rule) screen.fill(0, under, 420, 1, ink);
        test::FakeOcrEngine engine;
        engine.answer = std::vector<platform::OcrTextLine>{
            {"jp@shop-midori.com", {{"jp@shop-midori.com", ink_box(screen, line, seen, line.text.size())}}}};

        const CapturePrivacyScan scan = scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
        ASSERT_EQ(scan.findings.size(), 1u) << c.name;
        const std::size_t readable = test::points_outside(screen.letters(line, name, seen), {scan.findings[0].rect});
        EXPECT_EQ(readable == 0, c.whole) << c.name;
        EXPECT_GT(scan.findings[0].rect.x, test::ScreenPicture::columns(line, 0, 7).second) << c.name;
    }
}

}  // namespace
}  // namespace zv::privacy
