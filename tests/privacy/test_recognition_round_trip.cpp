// The real recogniser on drawn text: lines, personal data and a click label come back with
// rectangles around the text that was drawn.

#include <gtest/gtest.h>

#include <array>

#include "control_pictures.hpp"
#include "image/image_codec.hpp"
#include "image/image_mosaic.hpp"
#include "platform/linux/tesseract_ocr.hpp"
#include "privacy/personal_data.hpp"
#include "privacy/target_label.hpp"
#include "privacy/text_recognition.hpp"
#include "support/drawn_text.hpp"
#include "support/fake_environment.hpp"
#include "support/screen_addresses.hpp"

namespace zv::privacy {
namespace {

// True when `found` lies on `drawn`, give or take a few pixels of the recogniser's own boxes.
bool lies_on(const model::Rect& found, const model::Rect& drawn) {
    constexpr double kSlack = 6;
    return found.x >= drawn.x - kSlack && found.y >= drawn.y - kSlack &&
           found.x + found.w <= drawn.x + drawn.w + kSlack && found.y + found.h <= drawn.y + drawn.h + kSlack &&
           found.w >= drawn.w / 2;
}

class RecognitionRoundTrip : public ::testing::Test {
protected:
    test::FakeEnvironment environment;  // no locale: Japanese and English
    const test::DrawnPicture drawn = test::draw_text_picture(
        900, 300, {{"Save", 40, 30, 36}, {"taro.yamada@example.com", 40, 110, 32}, {"Tel 03-1234-5678", 40, 190, 32}});
};

TEST_F(RecognitionRoundTrip, FindsTheDrawnLinesAndPersonalData) {
    platform::TesseractOcr engine(environment);
    ASSERT_EQ(engine.languages(), "eng+jpn");

    const model::OcrResult text = recognize_capture_text(engine, drawn.png);
    EXPECT_FALSE(text.warning);
    ASSERT_EQ(text.lines.size(), 3u);
    EXPECT_EQ(text.lines[0].text, "Save");
    EXPECT_TRUE(lies_on(text.lines[0].rect, drawn.ink[0]));

    const CapturePrivacyScan scan = scan_capture_privacy(engine, drawn.png);
    EXPECT_FALSE(scan.warning);
    ASSERT_EQ(scan.findings.size(), 2u);
    EXPECT_EQ(scan.findings[0].kind, model::PiiKind::Email);
    EXPECT_TRUE(lies_on(scan.findings[0].rect, drawn.ink[1]));
    EXPECT_EQ(scan.findings[1].kind, model::PiiKind::Phone);
    EXPECT_TRUE(lies_on(scan.findings[1].rect, drawn.ink[2]));
    EXPECT_GT(scan.findings[1].rect.x, drawn.ink[2].x + 40);  // the number, not the "Tel" before it
}

TEST_F(RecognitionRoundTrip, ReadsAButtonLabelWithEitherEngineLifetime) {
    const model::Rect button{drawn.ink[0].x - 20, drawn.ink[0].y - 12, drawn.ink[0].w + 40, drawn.ink[0].h + 24};
    platform::TesseractOcr reused(environment, platform::EngineReuse::Pooled);
    platform::TesseractOcr fresh(environment, platform::EngineReuse::PerCall);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(recognize_target_label(reused, drawn.png, button), "Save");
        EXPECT_EQ(recognize_target_label(fresh, drawn.png, button), "Save");
    }
    EXPECT_EQ(recognize_capture_text(reused, drawn.png), recognize_capture_text(fresh, drawn.png));
}

TEST_F(RecognitionRoundTrip, ReadsTheLabelsOfOrdinaryControls) {
    platform::TesseractOcr engine(environment);
    const struct {
        std::string label;
        test::ControlPicture control;
    } cases[] = {
        {"OK", test::push_button("OK")},
        {"Cancel", test::push_button("Cancel", 90, 30, 12)},
        {"checkbutton", test::check_box("checkbutton")},
        {"radiobutton", test::radio_button("radiobutton")},
        {"Undo", test::icon_button("Undo")},
        {"保存", test::push_button("保存", 120, 34, 14)},
    };
    for (const auto& c : cases) {
        const zv::image::RgbaImage& image = c.control.image;
        EXPECT_EQ(recognize_target_label(engine, zv::image::encode_png(image).value(),
                                         {0, 0, double(image.width), double(image.height)}),
                  c.label);
    }
}

std::vector<std::string> words_read(platform::OcrEngine& engine, std::span<const std::uint8_t> png) {
    std::vector<std::string> words;
    const auto run = run_ocr(engine, png);
    for (const auto& line : run->lines)
        for (const auto& word : line.words) words.push_back(word.text);
    return words;
}

// A text editor in a monospaced font leaves a gap after the dot inside "taro.yamada@example.com",
// where the recogniser sees a space: the mask still covers the whole address, and nothing of it can
// be read from the masked picture.
TEST(RecognisedAddress, AnAddressReadAsTwoWordsIsMaskedWhole) {
    constexpr std::int32_t kSize = 20, kDotGap = 6;
    const auto ink_right = [](const test::DrawnPicture& p) { return std::int32_t(p.ink.back().x + p.ink.back().w); };
    std::vector<test::TextToDraw> texts = {{"Contact:", 20, 20, kSize}};
    texts.push_back({"taro.", ink_right(test::draw_text_picture(700, 80, texts)) + 12, 20, kSize});
    texts.push_back({"yamada@example.com", ink_right(test::draw_text_picture(700, 80, texts)) + kDotGap, 20, kSize});
    const test::DrawnPicture drawn = test::draw_text_picture(700, 80, texts);
    test::FakeEnvironment environment;
    platform::TesseractOcr engine(environment);

    ASSERT_EQ(words_read(engine, drawn.png), (std::vector<std::string>{"Contact:", "taro.", "yamada@example.com"}));

    const CapturePrivacyScan scan = scan_capture_privacy(engine, drawn.png);
    ASSERT_EQ(scan.findings.size(), 1u);
    EXPECT_EQ(scan.findings[0].kind, model::PiiKind::Email);
    // The recogniser's box may miss the faint edge of the first letter's ink.
    constexpr double kEdge = 2;
    const model::Rect& mask = scan.findings[0].rect;
    EXPECT_LE(mask.x, drawn.ink[1].x + kEdge);
    EXPECT_GE(mask.x + mask.w, drawn.ink[2].x + drawn.ink[2].w - kEdge);
    EXPECT_GE(mask.x, drawn.ink[0].x + drawn.ink[0].w);

    // The mosaic may be read as a mark or two, but no piece of the address is left.
    const auto masked = words_read(engine, image::mosaic_image_region(drawn.png, mask).value());
    ASSERT_FALSE(masked.empty());
    EXPECT_EQ(masked.front(), "Contact:");
    for (const std::string& word : masked) {
        for (const char* piece : {"taro", "yamada", "example", "com"})
            EXPECT_EQ(word.find(piece), std::string::npos) << word;
    }
}

std::int32_t advance(const std::string& text, std::int32_t font_px) {
    return platform::system_text_drawing().measure_line(text, {font_px}).value().width;
}

// A pixel of the letters as drawn: darker than mid-grey.
bool is_letter(const zv::image::RgbaImage& picture, std::uint32_t x, std::uint32_t y) {
    return picture.pixels[(std::size_t{y} * picture.width + x) * 4 + 1] < 128;
}

// How many pixels of the letters inside `ink` the masked picture still shows as they were.
std::size_t letters_left(const zv::image::RgbaImage& drawn, const zv::image::RgbaImage& masked,
                         const model::Rect& ink) {
    std::size_t left = 0;
    for (auto y = std::uint32_t(ink.y); y < std::uint32_t(ink.y + ink.h); ++y) {
        for (auto x = std::uint32_t(ink.x); x < std::uint32_t(ink.x + ink.w); ++x) {
            const std::size_t at = (std::size_t{y} * drawn.width + x) * 4;
            if (is_letter(drawn, x, y) && std::equal(&drawn.pixels[at], &drawn.pixels[at] + 3, &masked.pixels[at]))
                ++left;
        }
    }
    return left;
}

struct CutAddress {
    const char* name;
    zv::image::RgbaImage picture;
    model::Rect address;  // the ink of the address
    std::vector<std::string> words;  // as the recogniser reads them
};

// "Mail: hanako-suzuki@example.co.jp" with ".jp" set a little apart, as a monospaced font sets the
// dot: the recogniser reads the address and ".jp" as two words.
CutAddress address_with_its_last_label_apart() {
    constexpr std::int32_t kSize = 20;
    const std::int32_t address_x = 20 + advance("Mail: ", kSize);
    const std::int32_t jp_x = address_x + advance("hanako-suzuki@example.co", kSize) + 4;
    const test::DrawnPicture drawn = test::draw_text_picture(
        700, 80,
        {{"Mail:", 20, 20, kSize}, {"hanako-suzuki@example.co", address_x, 20, kSize}, {".jp", jp_x, 20, kSize}});
    const model::Rect &first = drawn.ink[1], &last = drawn.ink[2];
    const double top = std::min(first.y, last.y), bottom = std::max(first.y + first.h, last.y + last.h);
    return {"last label apart",
            zv::image::decode_image(drawn.png).value(),
            {first.x, top, last.x + last.w - first.x, bottom - top},
            {"Mail:", "hanako-suzuki@example.co", ".jp"}};
}

void fill(zv::image::RgbaImage& picture, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
          std::array<std::uint8_t, 3> colour) {
    for (std::int32_t row = y; row < y + h; ++row) {
        for (std::int32_t column = x; column < x + w; ++column) {
            std::copy(colour.begin(), colour.end(), &picture.pixels[(std::size_t(row) * picture.width + column) * 4]);
        }
    }
}

// "taro.yamada@example.co.jp" in a text field with the text cursor after "taro.y".
CutAddress address_with_a_text_cursor() {
    constexpr std::int32_t kSize = 16, kTextX = 16;
    const test::DrawnPicture drawn =
        test::draw_text_picture(600, 60, {{"taro.yamada@example.co.jp", kTextX, 17, kSize}});
    zv::image::RgbaImage picture = zv::image::decode_image(drawn.png).value();
    // The field's border, one pixel wide, then the cursor.
    for (const std::int32_t x : {10, 409}) fill(picture, x, 10, 1, 32, {120, 120, 120});
    for (const std::int32_t y : {10, 41}) fill(picture, 10, y, 400, 1, {120, 120, 120});
    fill(picture, kTextX + advance("taro.y", kSize), 13, 1, 26, {0, 0, 0});
    return {"text cursor", std::move(picture), drawn.ink[0], {"taro", "yamada@example.co.jp"}};
}

// "Contact: taro.yamada@example.co.jp" with "yamada@exam" selected: light blue behind dark text.
CutAddress address_partly_selected() {
    constexpr std::int32_t kSize = 18, kTextX = 20, kTextY = 20;
    const std::string lead = "Contact: ";
    const test::DrawnPicture drawn =
        test::draw_text_picture(900, 80, {{lead + "taro.yamada@example.co.jp", kTextX, kTextY, kSize}});
    zv::image::RgbaImage picture = zv::image::decode_image(drawn.png).value();
    const std::int32_t from = kTextX + advance(lead + "taro.", kSize);
    const std::int32_t to = kTextX + advance(lead + "taro.yamada@exam", kSize);
    constexpr std::array<int, 3> kSelection = {170, 200, 240};
    for (std::int32_t y = kTextY; y < kTextY + kSize * 5 / 4 + 2; ++y) {
        for (std::int32_t x = from; x < to; ++x) {
            std::uint8_t* p = &picture.pixels[(std::size_t(y) * picture.width + x) * 4];
            // The letters' ink over the selection's colour in place of white.
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(20 + (p[c] - 20) * (kSelection[c] - 20) / 235);
        }
    }
    const model::Rect& ink = drawn.ink[0];
    const double address_x = kTextX + advance(lead, kSize);
    return {"partly selected",
            std::move(picture),
            {address_x, ink.y, ink.x + ink.w - address_x, ink.h},
            {"Contact:", "taro", "yamada@example.co.jp"}};
}

// Whatever the recogniser cuts an address into where something is drawn into it or a label stands
// apart, the mask covers every letter of it.
TEST(RecognisedAddress, AnAddressCutIntoPiecesIsMaskedWhole) {
    test::FakeEnvironment environment;
    platform::TesseractOcr engine(environment);
    for (const CutAddress& c :
         {address_with_its_last_label_apart(), address_with_a_text_cursor(), address_partly_selected()}) {
        const auto png = zv::image::encode_png(c.picture).value();
        EXPECT_EQ(words_read(engine, png), c.words) << c.name;
        const CapturePrivacyScan scan = scan_capture_privacy(engine, png);
        ASSERT_EQ(scan.findings.size(), 1u) << c.name;
        EXPECT_EQ(scan.findings[0].kind, model::PiiKind::Email) << c.name;
        const auto masked = zv::image::decode_image(image::mosaic_image_region(png, scan.findings[0].rect).value());
        EXPECT_EQ(letters_left(c.picture, masked.value(), c.address), 0u) << c.name;
    }
}

// Addresses as windows show them, in the UI face and in monospace and serif fonts, at the sizes
// windows draw text: the findings' masks cover every glyph of them.
TEST(RecognisedAddress, AddressesAsWindowsShowThemAreMaskedWholeInAnyFont) {
    using test::AddressStyle;
    constexpr const char* kUiFace = "Noto Sans CJK JP";  // what the UI face draws with
    const struct {
        const char* font;
        AddressStyle style;
        std::int32_t pixels;
        const char* address;
    } cases[] = {
        {kUiFace, AddressStyle::plain, 16, "hanako@example.ne.jp"},
        {kUiFace, AddressStyle::cursor_after_at, 14, "taro.yamada@example.co.jp"},
        {kUiFace, AddressStyle::selected_part, 12, "taro.yamada@example.co.jp"},
        {kUiFace, AddressStyle::title_bar, 14, "hanako@example.ne.jp"},
        {kUiFace, AddressStyle::button, 13, "k-suzuki88@mail.example.com"},
        {kUiFace, AddressStyle::link, 12, "hanako@example.ne.jp"},
        {kUiFace, AddressStyle::in_brackets, 15, "taro.yamada@example.co.jp"},
        {kUiFace, AddressStyle::ending_sentence, 16, "info_desk@shop.example.jp"},
        {"DejaVu Sans Mono", AddressStyle::plain, 15, "hiro.kawamura@ryokou.example.org"},
        {"DejaVu Sans Mono", AddressStyle::button, 13, "k-suzuki88@mail.example.com"},
        {"DejaVu Sans Mono", AddressStyle::table_cell, 12, "taro.yamada@example.co.jp"},
        {"DejaVu Serif", AddressStyle::cursor_after_at, 13, "hanako@example.ne.jp"},
        {"DejaVu Serif", AddressStyle::cursor_after_at, 17, "taro.yamada@example.co.jp"},
        {"DejaVu Serif", AddressStyle::highlighted, 14, "info_desk@shop.example.jp"},
        {"Noto Serif CJK JP", AddressStyle::button, 16, "hiro.kawamura@ryokou.example.org"},
        {"Noto Serif CJK JP", AddressStyle::link, 14, "k-suzuki88@mail.example.com"},
        {kUiFace, AddressStyle::cursor_after_end, 13, "n.takahashi@nagoya.example.org"},
        {"DejaVu Sans Mono", AddressStyle::grey_text, 14, "support_jp@shop-midori.com"},
        {"DejaVu Sans", AddressStyle::in_japanese, 15, "d.yamamoto@kyushu-net.jp"},
        {"DejaVu Serif", AddressStyle::ruled_cell, 13, "payroll@sakura-denki.co.jp"},
        {kUiFace, AddressStyle::wrapped, 14, "n.takahashi@nagoya.example.org"},
        {"DejaVu Sans", AddressStyle::small_button, 12, "info_desk@shop.example.jp"},
        {"DejaVu Sans Mono", AddressStyle::selection_edge, 15, "taro.yamada@example.co.jp"},
        {"Tlwg Mono", AddressStyle::cursor_after_at, 11, "kaori.ueno@example.ne.jp"},
    };
    test::FakeEnvironment environment;
    platform::TesseractOcr engine(environment);
    constexpr std::int32_t kWidth = 560;
    for (const auto& c : cases) {
        const std::string name =
            std::string(c.font) + ", " + test::style_name(c.style) + ", " + std::to_string(c.pixels) + " px";
        const platform::PangoTextDrawing& font = test::font_drawing(c.font);
        ASSERT_EQ(font.font_families("a@b.jp", {c.pixels}), std::vector<std::string>{c.font});
        test::AddressPanel panel(kWidth, std::uint32_t(test::address_band_height(c.pixels, c.style) + 16));
        panel.add({c.style, c.address, c.pixels, &font});
        const CapturePrivacyScan scan = scan_capture_privacy(engine, zv::image::encode_png(panel.image()).value());
        ASSERT_FALSE(scan.findings.empty()) << name;
        std::vector<model::Rect> masks;
        for (const model::PrivacyFinding& finding : scan.findings) {
            EXPECT_EQ(finding.kind, model::PiiKind::Email) << name;
            masks.push_back(finding.rect);
        }
        const auto& ink = panel.ink().front();
        for (std::size_t i = 0; i < ink.size(); ++i) {
            EXPECT_EQ(test::points_outside(ink[i], masks), 0u) << name << ": " << c.address[i];
        }
    }
}

// A telephone number in a text field with the text cursor right after its last digit, touching it or
// a pixel apart, is found as it is without the cursor, and its mask covers every digit.
TEST(RecognisedNumbers, ANumberWithATextCursorAfterItIsFound) {
    test::FakeEnvironment environment;
    platform::TesseractOcr engine(environment);
    for (const int cursor_gap : {-1, 0, 1}) {  // none, touching, a pixel apart
        test::ScreenPicture screen(240, 40, test::kWhite);
        const test::LinePlace line{"03-1234-5678", 12, 8, 16};
        screen.draw(line, test::kDarkInk);
        if (cursor_gap >= 0) {
            screen.fill(test::ScreenPicture::columns(line, 0, line.text.size()).second + cursor_gap, 8, 1, 24,
                        test::kDarkInk);
        }
        const CapturePrivacyScan scan = scan_capture_privacy(engine, zv::image::encode_png(screen.image()).value());
        ASSERT_EQ(scan.findings.size(), 1u) << cursor_gap;
        EXPECT_EQ(scan.findings[0].kind, model::PiiKind::Phone) << cursor_gap;
        EXPECT_EQ(test::points_outside(screen.letters(line, 0, line.text.size()), {scan.findings[0].rect}), 0u)
            << cursor_gap;
    }
}

// A telephone number after a date, read off a call log's row: the number is masked, and the date
// is left as it is.
TEST(RecognisedNumbers, ANumberAfterADateIsMaskedAndTheDateKept) {
    const struct {
        const char* text;
        std::size_t date_end, number_begin;  // in bytes
    } cases[] = {
        {"2026-12-15 01 23 45 67 89", 10, 11},
        {"15.12.2026 06 12 34 56 78", 10, 11},
        {"Tel 2026-12-15 06 12 34 56 78", 14, 15},
    };
    test::FakeEnvironment environment;
    platform::TesseractOcr engine(environment);
    for (const auto& c : cases) {
        test::ScreenPicture screen(600, 60, test::kWhite);
        const test::LinePlace line{c.text, 20, 16, 16};
        screen.draw(line, test::kDarkInk);
        auto png = zv::image::encode_png(screen.image()).value();
        const CapturePrivacyScan scan = scan_capture_privacy(engine, png);
        ASSERT_EQ(scan.findings.size(), 1u) << c.text;
        EXPECT_EQ(scan.findings[0].kind, model::PiiKind::Phone) << c.text;
        const image::RgbaImage masked =
            zv::image::decode_image(image::mosaic_image_region(png, scan.findings[0].rect).value()).value();
        const auto date = screen.letters(line, 0, c.date_end);
        EXPECT_EQ(test::letters_left(screen.image(), masked, date), date.size()) << c.text;
        EXPECT_EQ(test::letters_left(screen.image(), masked, screen.letters(line, c.number_begin, line.text.size())),
                  0u)
            << c.text;
    }
}

}  // namespace
}  // namespace zv::privacy
