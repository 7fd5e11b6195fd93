#include "privacy/personal_data_text.hpp"

#include <gtest/gtest.h>

#include "control_pictures.hpp"
#include "image/image_codec.hpp"
#include "privacy/target_label.hpp"
#include "support/fake_ocr_engine.hpp"

namespace zv::privacy {
namespace {

// A text cut short with the ellipsis, by this program or by the one that showed it, is read as if
// the cut went on: an address that holds its at sign is masked from its first letter or digit, a
// number from its first digit. A separator before an address stays outside the mark.
TEST(PersonalDataText, AddressesAndNumbersGiveWayToTheMark) {
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"Contact: taro.yamada@example.co.jp", "Contact: ■■■"},
        {"Tel 03-1234-5678", "Tel ■■■"},
        {"TEL:03-1234-5678 内線", "■■■ 内線"},  // the word is masked whole, as in the picture
        {"TEL03-1234-5678 内線", "■■■ 内線"},
        {"Call 03 1234 5678 now", "Call ■■■ now"},
        {"「hanako-suzuki@example.co.jp」", "■■■"},
        {"mail taro. yamada@example.co .jp then", "mail ■■■ then"},
        {"Card 4111 1111 1111 1111", "Card ■■■"},
        {"Server 192.168.0.1 ok", "Server ■■■ ok"},
        {"a@example.com\u3000b@example.com", "■■■\u3000■■■"},
        {"受信トレイ - taro.yamada@example.co.jp - メール", "受信トレイ - ■■■ - メール"},
        {"Inbox - taro.yamada@example.co.jp - Mail", "Inbox - ■■■ - Mail"},
        {"  Save  ", "  Save  "},
        {"Version 12.3", "Version 12.3"},
        {"バージョン 1.4.2.0", "バージョン 1.4.2.0"},
        {"着信 2026-12-15 01 23 45 67 89", "着信 2026-12-15 ■■■"},
        {"15.12.2026 06 12 34 56 78 Anruf", "15.12.2026 ■■■ Anruf"},
        {"2026-12-15 10:30 03 1234 5678", "2026-12-15 10:30 ■■■"},
        {"", ""},
        {"Contact: taro.yamada@example.co…", "Contact: ■■■…"},
        {"Please mail taro.yamada@exampl…", "Please mail ■■■…"},
        {"受信トレイ - taro.yamada@… - メール", "受信トレイ - ■■■… - メール"},
        {"の[yuki.sato88@gm…] ボタン", "の[■■■…] ボタン"},
        {"Fax 06-621…", "Fax ■■■…"},
        {"電話 090-7764-31…", "電話 ■■■…"},
        {"電話 ０９０－７７６４…", "電話 ■■■…"},
        {"TEL(03)1234-5…", "TEL(■■■…"},
        {"Tel 03-1234-5678 or write to a…", "Tel ■■■ or write to a…"},
        // A text cursor or a rule read beside a value as "|".
        {"連絡先 ■■■ 03-1234-5678|", "連絡先 ■■■ ■■■"},
        {"|taro.yamada@example.co.jp|", "■■■"},
        // A stray dot beside a value read as a curly quotation mark.
        {"“taro.yamada@example.co.jp’", "■■■"},
        {"Settings and more…", "Settings and more…"},
        {"@…", "@…"},
        {"…", "…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mask_personal_data_in_text(c.text), c.masked) << c.text;
        // The pieces given as what is masked are the ones the mark stands for, in order.
        std::string text = c.text;
        std::size_t from = 0;
        for (const std::string& piece : personal_data_in_text(c.text)) {
            from = text.find(piece, from);
            ASSERT_NE(from, std::string::npos) << c.text << ": " << piece;
            text.replace(from, piece.size(), "■■■");
            from += std::string_view("■■■").size();
        }
        EXPECT_EQ(text, c.masked) << c.text;
    }
}

// The label read from a picture holds the mark in place of what it read, masked while whole:
// cutting the label short afterwards cuts no address in two.
TEST(PersonalDataText, TheLabelReadFromAPictureIsMaskedBeforeItIsCut) {
    const auto png = image::encode_png(test::push_button("x", 400, 60).image).value();
    const struct {
        const char* reading;
        std::optional<std::string> label;
    } cases[] = {
        {"Contact: taro.yamada@example.co.jp", "Contact: ■■■"},
        {"Write to taro.yamada@example.co.jp for details", "Write to ■■■ for details"},
        {"The support line Tel 03-1234-5678", "The support line Tel ■■■"},
        {"taro@example.com", "■■■"},
        {"Please contact our office at taro.yamada@example.co.jp", "Please contact our office at ■■…"},
    };
    for (const auto& c : cases) {
        test::FakeOcrEngine engine;
        engine.answer = std::vector<platform::OcrTextLine>{{c.reading, {}}};
        EXPECT_EQ(recognize_target_label(engine, png, {0, 0, 400, 60}), c.label) << c.reading;
    }
}

}  // namespace
}  // namespace zv::privacy
