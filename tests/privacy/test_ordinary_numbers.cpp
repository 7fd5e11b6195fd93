// Dates, times, book numbers, versions and prices come in the same short groups of digits as
// telephone and card numbers, but are none: pages full of them give no finding, while the numbers
// they stand beside are still found.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "image/image_codec.hpp"
#include "platform/linux/tesseract_ocr.hpp"
#include "privacy/personal_data.hpp"
#include "privacy/personal_data_text.hpp"
#include "support/fake_environment.hpp"
#include "support/screen_text.hpp"

namespace zv::privacy {
namespace {

using model::PiiKind;

// Each text is a recognised line, its words between single spaces, each 10 pixels wide and 10
// apart, so that a finding's rectangle tells its words.
std::vector<OcrWordLine> page(const std::vector<std::string>& lines) {
    std::vector<OcrWordLine> page;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        OcrWordLine& line = page.emplace_back();
        std::istringstream words(lines[l]);
        for (std::string word; words >> word;) {
            line.push_back({word, {20.0 * static_cast<double>(line.size()), 20.0 * static_cast<double>(l), 10, 10}});
        }
    }
    return page;
}

std::string described(const std::vector<model::PrivacyFinding>& findings) {
    std::string text;
    for (const auto& f : findings) {
        text += " [" + std::string(model::to_string(f.kind)) + " line " + std::to_string(int(f.rect.y / 20)) +
                " words " + std::to_string(int(f.rect.x / 20)) + "-" + std::to_string(int((f.rect.x + f.rect.w) / 20)) +
                "]";
    }
    return std::to_string(findings.size()) + " findings" + text;
}

// A month's calendar with its appointments, as a calendar program shows it.
const std::vector<std::string> kCalendarPage = {
    "2026年12月 予定",
    "日 月 火 水 木 金 土",
    "1 2 3 4 5",
    "6 7 8 9 10 11 12",
    "13 14 15 16 17 18 19",
    "20 21 22 23 24 25 26",
    "27 28 29 30 31 1 2",
    "2026-12-01 09:30 朝会",
    "2026-12-01 13-00 顧客訪問",
    "2026/12/02 10:00 - 11:30 設計レビュー",
    "2026 12 03 15 00 定例会議",
    "2026-12-04 2026-12-05 出張",
    "2026-12-07 10-30 11-30 研修",
    "更新 2026-12-15 12-31",
    "2026.12.18 09.00.00 棚卸し",
    "18/12/2026 14 00 Review",
    "12-21-2026 9-30 Call",
    "(2026-12-22) 2026-12-23 2026-12-24 2026-12-25",
    "注文番号 2026-000123 発注日 2026/12/08",
    "backup_20261215 20261215 103000 20261215-0930",
};

// A price list with book numbers and the versions of what it sells.
const std::vector<std::string> kPriceList = {
    "商品 単価 数量 金額",
    "コピー用紙 A4 ¥550 10 ¥5,500",
    "ボールペン 1,280円 3 3,840円",
    "USBメモリ 64GB 2 480 円",
    "Monitor 27\" $299.99 €279,00",
    "合計 ¥12,345 (税込 ¥13,579)",
    "12 990 Kč 15 990 Kč",
    "価格 1 200 000 円",
    "ISBN 978-4-00-310101-8 定価 1,540円",
    "ISBN 978-0-306-40615-7 ISBN 979-10-90636-07-1",
    "ISBN 978 4 00 310101 8",
    "Version 2.10.4 build 19045 (2026-12-15)",
    "v10.0.19045 1.2.3 Ver.3.2",
    "バージョン 1.4.2.0 Version: 2.0.1.15 ver.10.0.0.1 バージョン：4.3.2.1",
};

TEST(OrdinaryNumbers, PagesOfDatesAndPricesGiveNoFinding) {
    for (const auto* lines : {&kCalendarPage, &kPriceList}) {
        const auto findings = detect_personal_data(page(*lines));
        EXPECT_TRUE(findings.empty()) << lines->front() << ": " << described(findings);
    }
}

// Each a line of its own: what was taken for a telephone or card number.
TEST(OrdinaryNumbers, DatesTimesAndBookNumbersAreNoTelephoneOrCardNumbers) {
    for (const char* line : {
             "2026-12-15 12-31",
             "2026 12 15 10 30",
             "2026 12 15 10 30 45",
             "2026 - 12 -15 12-31",  // cut at its separators, as a recogniser may read it
             "15 12 2026 10 30",
             "注文番号 2026-000123",
             "ISBN 978-4-00-310101-8",
             "2026-12-15 2026-12-31",
             "1999-12-31 23:59",
             "14 15 16 17 18 19 20",
             "20261215 103000",
             "2026 1215 1030",  // "2026 12 15 10 30" as a recogniser may join its groups
             "20261215-1030",
             "バージョン 1.4.2.0",
             "パー ジョ ン 1.4.2.0",  // as a recogniser may read it
             "ジョ ン 1.4.2.0",       // with "バー" read into a line of its own
             "Version 1.4.2.0",
         }) {
        const auto findings = detect_personal_data(page({line}));
        EXPECT_TRUE(findings.empty()) << line << ": " << described(findings);
    }
}

// Beside a date, a number is found as it was; groups that only look like a date or a time are a
// number's, a book number with a wrong check digit is a telephone number again, and an address
// whose digits read as a date is an address.
TEST(OrdinaryNumbers, NumbersBesideDatesAreStillFound) {
    const struct {
        const char* line;
        std::vector<std::pair<PiiKind, std::size_t>> found;  // kind and first word
    } cases[] = {
        {"2026-12-15 Tel 03-1234-5678", {{PiiKind::Phone, 2}}},
        {"2026-12-15 10:30 03 1234 5678", {{PiiKind::Phone, 2}}},
        {"01 23 45 67 89", {{PiiKind::Phone, 0}}},  // five groups of two
        {"01 02 03 04 05", {{PiiKind::Phone, 0}}},  // in a row, but with leading zeros: no calendar's days
        {"+33 1 23 45 67 89", {{PiiKind::Phone, 0}}},
        {"2026-12-15 4111 1111 1111 1111", {{PiiKind::CreditCard, 1}}},
        {"1234 5678 9018 2026-12-15", {{PiiKind::MyNumber, 0}}},
        {"2026 1234 5678", {{PiiKind::Phone, 0}}},                // no month: not a date
        {"2026 13 15 10 30", {{PiiKind::Phone, 0}}},              // no month 13
        {"2026 1315 1030", {{PiiKind::Phone, 0}}},                // no month 13 in the joined groups
        {"2026 12152530", {{PiiKind::Phone, 0}}},                 // no hour 25 in the joined groups
        {"2026 1215 090-1234-5678", {{PiiKind::Phone, 2}}},
        {"1800 123 456 7", {{PiiKind::Phone, 0}}},                // no year before 1900
        {"978-4-00-310101-9", {{PiiKind::Phone, 0}}},             // wrong check digit
        {"10 30 03 1234 5678", {{PiiKind::Phone, 0}}},            // a time only after a date
        // A date keeps only what a date and a time can be: the groups of a number after it are the
        // number's, even where its first groups could be a time.
        {"2026-12-15 01 23 45 67 89", {{PiiKind::Phone, 1}}},
        {"15.12.2026 06 12 34 56 78", {{PiiKind::Phone, 1}}},
        {"Tel 2026-12-15 06 12 34 56 78", {{PiiKind::Phone, 2}}},
        {"2026 12 15 01 23 45 67 89", {{PiiKind::Phone, 3}}},
        {"2026-12-15 10 30 03 1234 5678", {{PiiKind::Phone, 3}}},  // the time, then the number
        {"2026-12-15 09 87 65 43 21", {{PiiKind::Phone, 1}}},
        {"2026/12/15 090-1234-5678", {{PiiKind::Phone, 1}}},
        {"1990-12345678", {{PiiKind::Phone, 0}}},  // too long a group to be counted within a year
        // Only a version label makes a dotted number a version.
        {"Version 2 192.168.0.1", {{PiiKind::IpAddress, 2}}},
        {"IP: 10.0.0.1", {{PiiKind::IpAddress, 1}}},
        {"valid 192.168.0.1", {{PiiKind::IpAddress, 1}}},
        // Addresses that hold a date, a year and a group, or a run of days are addresses.
        {"taro.2000.12.24@example.jp", {{PiiKind::Email, 0}}},
        {"sales2026-05@corp.jp", {{PiiKind::Email, 0}}},
        {"x14@a.jp x15@a.jp x16@a.jp", {{PiiKind::Email, 0}, {PiiKind::Email, 1}, {PiiKind::Email, 2}}},
    };
    for (const auto& c : cases) {
        const auto findings = detect_personal_data(page({c.line}));
        ASSERT_EQ(findings.size(), c.found.size()) << c.line << ": " << described(findings);
        for (std::size_t n = 0; n < findings.size(); ++n) {
            EXPECT_EQ(findings[n].kind, c.found[n].first) << c.line;
            EXPECT_EQ(findings[n].rect.x, 20.0 * static_cast<double>(c.found[n].second)) << c.line;
        }
    }
}

// Lines whose digits fit both a date, a time, a book number or a version and a telephone, card or
// individual number or an address, with the personal data each holds (none: all of it is set aside).
struct LookAlike {
    const char* line;
    std::optional<PiiKind> kind;
    const char* found = "";
};
const LookAlike kLookAlikes[] = {
    {"更新 2012 1130", std::nullopt},  // a year and its month and day read as one word
    {"2026 1215 1030", std::nullopt},
    {"2026 12151030", std::nullopt},  // its month, day and time read as one word
    {"2026 12 15 10 30", std::nullopt},
    {"Room 12 2019 0405", std::nullopt},     // no 0 or + opens a telephone number before the year
    {"2012 1130 5556", std::nullopt},        // an individual number's groups with a wrong check digit
    {"4111 2012 1130 1117", std::nullopt},   // a card's groups failing the Luhn check
    {"ISBN 978-4-00-310101-8", std::nullopt},
    {"Version 10.0.0.1", std::nullopt},
    {"ver 99.1.2.3", std::nullopt},
    {"v4.2.1.7", std::nullopt},
    {"バージョン 4.2.1.7", std::nullopt},
    {"090 2012 1130", PiiKind::Phone, "090 2012 1130"},
    {"+81 90 2012 1130", PiiKind::Phone, "+81 90 2012 1130"},
    {"Tel 03 1987 0630", PiiKind::Phone, "03 1987 0630"},
    {"電話 080 2019 0405", PiiKind::Phone, "080 2019 0405"},
    {"Tel03 1987 0630", PiiKind::Phone, "Tel03 1987 0630"},  // a label run onto the number, masked with it
    {"TEL03-1234-5678", PiiKind::Phone, "TEL03-1234-5678"},
    {"2012 1130 5555", PiiKind::MyNumber, "2012 1130 5555"},
    {"4111 2012 1130 1116", PiiKind::CreditCard, "4111 2012 1130 1116"},
    {"4111 2012 11301116", PiiKind::CreditCard, "4111 2012 11301116"},  // two groups read as one word
    {"DE48 2012 1130 5555 5555 55", PiiKind::Iban, "DE48 2012 1130 5555 5555 55"},
    {"2026 1215 090-1234-5678", PiiKind::Phone, "090-1234-5678"},  // the date is left
    {"Version 192.168.1.20", PiiKind::IpAddress, "192.168.1.20"},  // no version begins with 100 or more
    {"Version 100.1.2.3", PiiKind::IpAddress, "100.1.2.3"},
    {"v 192.168.1.20", PiiKind::IpAddress, "192.168.1.20"},         // a check mark read as "v"
};

TEST(OrdinaryNumbers, LookAlikesAreSetAsideAndTheirNumbersFoundInText) {
    for (const LookAlike& c : kLookAlikes) {
        const std::vector<std::string> expected =
            c.kind ? std::vector<std::string>{c.found} : std::vector<std::string>{};
        EXPECT_EQ(personal_data_in_text(c.line), expected) << c.line;
    }
}

// The same lines drawn on one picture and read by the recogniser: each finding masks the letters of
// its personal data and leaves the rest of its line.
TEST(OrdinaryNumbers, LookAlikesAreSetAsideAndTheirNumbersFoundInAPicture) {
    constexpr std::int32_t kPixels = 13, kPitch = 30;
    test::ScreenPicture screen(420, std::uint32_t(kPitch * std::size(kLookAlikes) + 20), test::kWhite);
    std::vector<test::LinePlace> lines;
    for (const LookAlike& c : kLookAlikes) {
        lines.push_back({c.line, 20, 10 + kPitch * std::int32_t(lines.size()), kPixels});
        screen.draw(lines.back(), test::kDarkInk);
    }
    test::FakeEnvironment environment;
    platform::TesseractOcr engine(environment);
    const CapturePrivacyScan scan = scan_capture_privacy(engine, image::encode_png(screen.image()).value());
    ASSERT_FALSE(scan.warning);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const test::LinePlace& line = lines[l];
        std::vector<model::Rect> masks;
        for (const model::PrivacyFinding& f : scan.findings) {
            const double middle = f.rect.y + f.rect.h / 2;
            if (middle < line.y || middle >= line.y + kPitch) continue;
            EXPECT_EQ(f.kind, kLookAlikes[l].kind) << line.text;
            masks.push_back(f.rect);
        }
        const std::string_view found = kLookAlikes[l].found;
        const std::size_t begin = found.empty() ? line.text.size() : line.text.find(found);
        const auto personal = screen.letters(line, begin, begin + found.size());
        EXPECT_EQ(test::points_outside(personal, masks), 0u) << line.text;
        const auto before = screen.letters(line, 0, begin);
        const auto after = screen.letters(line, begin + found.size(), line.text.size());
        EXPECT_EQ(test::points_outside(before, masks), before.size()) << line.text;
        EXPECT_EQ(test::points_outside(after, masks), after.size()) << line.text;
        EXPECT_EQ(masks.empty(), !kLookAlikes[l].kind) << line.text;
    }
}

// At 13 px in this face and an odd column, the recogniser reads "バー ジ" as a line of its own and
// leaves "ジョ ン" before the number: what is left of the label still names the version.
TEST(OrdinaryNumbers, AVersionLabelCutByTheRecogniserStillNamesItsNumber) {
    test::ScreenPicture screen(240, 40, test::kWhite);
    screen.draw({"バージョン 4.2.1.7", 11, 10, 13, &test::font_drawing("DejaVu Sans")}, test::kDarkInk);
    test::FakeEnvironment environment;
    platform::TesseractOcr engine(environment);
    const CapturePrivacyScan scan = scan_capture_privacy(engine, image::encode_png(screen.image()).value());
    ASSERT_FALSE(scan.warning);
    EXPECT_TRUE(scan.findings.empty());
}

}  // namespace
}  // namespace zv::privacy
