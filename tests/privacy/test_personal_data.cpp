#include "privacy/personal_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "privacy/pii_rules.hpp"
#include "privacy/word_tokens.hpp"

namespace zv::privacy {
namespace {

using model::PiiKind;

// Word i of line l lies at x = 100·i, y = 40·l, 80 × 20 pixels, so a run's rectangle shows which
// words it covers.
std::vector<OcrWordLine> layout(const std::vector<std::vector<std::string>>& texts) {
    std::vector<OcrWordLine> lines;
    for (std::size_t l = 0; l < texts.size(); ++l) {
        OcrWordLine& line = lines.emplace_back();
        for (std::size_t i = 0; i < texts[l].size(); ++i) {
            line.push_back({texts[l][i], {100.0 * i, 40.0 * l, 80, 20}});
        }
    }
    return lines;
}

struct Expected {
    PiiKind kind;
    std::size_t line, first, last;  // the words the finding covers
    model::Rect rect() const { return {100.0 * first, 40.0 * line, 100.0 * (last - first) + 80, 20}; }
};

TEST(PersonalData, FindsEachKindInWordsAndRunsOfWords) {
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> lines;
        std::vector<Expected> found;
    } cases[] = {
        {"bracketed phone word", {{"Tel", "(012-345-6789)"}}, {{PiiKind::Phone, 0, 1, 1}}},
        {"ten digits without separator", {{"0123456789"}}, {}},
        // Figures of neighbouring table cells are no number unless they begin as a telephone
        // number does; a long last group is a number's.
        {"figures of neighbouring cells", {{"473778", "597637"}, {"123456", "789018"}}, {}},
        {"long group after a leading zero", {{"07700", "900123"}}, {{PiiKind::Phone, 0, 0, 1}}},
        {"long last group", {{"2026", "12152530"}}, {{PiiKind::Phone, 0, 0, 1}}},
        {"phone split into two words", {{"call", "012", "3456789", "now"}}, {{PiiKind::Phone, 0, 1, 2}}},
        {"full-width digits and dashes", {{"０１２－３４５６－７８９０"}}, {{PiiKind::Phone, 0, 0, 0}}},
        {"label before a colon",
         {{"TEL:012-3456-7890", "ＦＡＸ：03-1234-5678"}},
         {{PiiKind::Phone, 0, 0, 0}, {PiiKind::Phone, 0, 1, 1}}},
        {"my number in three groups", {{"1234", "5678", "9018"}}, {{PiiKind::MyNumber, 0, 0, 2}}},
        {"wrong check digit is a phone", {{"1234", "5678", "9012"}}, {{PiiKind::Phone, 0, 0, 2}}},
        {"card across four words", {{"No.", "4111", "1111", "1111", "1111"}}, {{PiiKind::CreditCard, 0, 1, 4}}},
        // Sixteen digits failing Luhn: the first three words are tried next and the last stays clear.
        {"failed card, my number in front", {{"4111", "1111", "1111", "1112"}}, {{PiiKind::MyNumber, 0, 0, 2}}},
        {"failed card, phone in front", {{"1234", "5678", "9012", "3456"}}, {{PiiKind::Phone, 0, 0, 2}}},
        {"IBAN in six words", {{"GB82", "WEST", "1234", "5698", "7654", "32"}}, {{PiiKind::Iban, 0, 0, 5}}},
        {"IBAN in one word", {{"IBAN", "GB82WEST12345698765432"}}, {{PiiKind::Iban, 0, 1, 1}}},
        {"IBAN in small letters", {{"gb82", "west", "1234", "5698", "7654", "32"}}, {{PiiKind::Phone, 0, 2, 5}}},
        {"IPv4 addresses",
         {{"192.168.0.1", "256.1.1.1", "1.2.3", "+1.+2.+3.+4"}},
         {{PiiKind::IpAddress, 0, 0, 0}, {PiiKind::IpAddress, 0, 3, 3}}},
        // On a picture an address is an at sign between word characters, whatever the recogniser
        // made of the dots after it.
        {"e-mail forms",
         {{"mail", "taro@example.com.", "a@b.c", "a@b@example.com", "「x@ab.jp」", "@media", "x@", "-@-"}},
         {{PiiKind::Email, 0, 1, 1}, {PiiKind::Email, 0, 2, 2}, {PiiKind::Email, 0, 3, 3}, {PiiKind::Email, 0, 4, 4}}},
        // A recogniser reads a monospaced at sign as a capital G, the thin at sign of a small font as
        // a capital B, the round one of a light font as a Q, and a misread letter as a symbol. Where
        // it lost the dots as well, the word runs on longer than words do.
        {"at sign read as a capital",
         {{"taro.yamadaGexample.co.jp", "MyGroup.example.com", "fooGbar", "hanakoGexample",
           "ken.itoByokohama.example.jp", "r_fujii9Bbsapporo-lab.example.net", "eBay.com", "MyBlog.example.com",
           "iBooks.app", "naomiaraiGexampleneip", "s.fujiQkanazawa.examplejp"}},
         {{PiiKind::Email, 0, 0, 0},
          {PiiKind::Email, 0, 4, 4},
          {PiiKind::Email, 0, 5, 5},
          {PiiKind::Email, 0, 9, 9},
          {PiiKind::Email, 0, 10, 10}}},
        {"at sign read as a round symbol",
         {{"sato88¢mail.example.com", "info©kaisha.example.jp", "kana_yoshida®tokushima.example.net", "¢5.example.com",
           "a¢b¢example.com", "x©2026", "Office®Suite"}},
         {{PiiKind::Email, 0, 0, 0}, {PiiKind::Email, 0, 1, 1}, {PiiKind::Email, 0, 2, 2}}},
        // Text after an at sign begins a domain only when it starts with a letter and holds a few
        // characters: no address cut inside its domain goes on from a short piece or a digit.
        {"at sign before a digit", {{"size", "a@2x", "png"}}, {}},
        {"misread letter before the at sign", {{"Kesuuki8§", "@", "mail.example.com"}}, {{PiiKind::Email, 0, 0, 2}}},
        {"dots read as commas or not at all",
         {{"taro@example.co,jp", "hanako@example.nejp", "k@examplecojp"}},
         {{PiiKind::Email, 0, 0, 0}, {PiiKind::Email, 0, 1, 1}, {PiiKind::Email, 0, 2, 2}}},
        // An address or number cut into words by the recogniser is found whole.
        {"address cut after a dot", {{"Contact:", "taro.", "yamada@example.com"}}, {{PiiKind::Email, 0, 1, 2}}},
        {"address cut at dots on both sides",
         {{"Contact:", "taro.", "yamada@example.", "com"}},
         {{PiiKind::Email, 0, 1, 3}}},
        {"address cut at its at sign",
         {{"taro.yamada", "@example.com", "x", "hana@", "ex-ample.jp"}},
         {{PiiKind::Email, 0, 0, 1}, {PiiKind::Email, 0, 3, 4}}},
        {"a whole address takes no next word", {{"mail", "taro@example.com.", "Thanks"}}, {{PiiKind::Email, 0, 1, 1}}},
        // A name of one character is the last of a name the recogniser cut apart, unless a label
        // stands before it; a longer one is a name.
        {"name cut before its last character",
         {{"Mail:", "hara1", "2@mail.example.net"}, {"Mail:", "k@example.jp"}, {"Contact", "ta@example.jp"}},
         {{PiiKind::Email, 0, 1, 2}, {PiiKind::Email, 1, 1, 1}, {PiiKind::Email, 2, 1, 1}}},
        // A whole address goes on with every piece that carries it on from a joint.
        {"address going on at dots",
         {{"hanako-suzuki@example.co", ".jp", "x"}, {"taro@mail", ".example", ".co", ".jp"}},
         {{PiiKind::Email, 0, 0, 1}, {PiiKind::Email, 1, 0, 3}}},
        {"as far as it reads as an address", {{"taro@example.co.jp", "-", "x"}}, {{PiiKind::Email, 0, 0, 0}}},
        // An address cut before its domain is whole goes on with the next piece, joint or not.
        {"address cut inside its domain", {{"Contact:", "taro.yamada@exam", "ple.co.jp"}}, {{PiiKind::Email, 0, 1, 2}}},
        {"a domain without its dot", {{"taro@exam", "ple"}}, {{PiiKind::Email, 0, 0, 1}}},
        {"country code before a number", {{"+81", "90-1234-5678"}}, {{PiiKind::Phone, 0, 0, 1}}},
        {"last digit cut off a number", {{"Tel", "090-1234-567", "8"}}, {{PiiKind::Phone, 0, 1, 2}}},
        // Runs neither cross lines nor take in a word that already gave a finding.
        {"runs stay inside a line", {{"012"}, {"3456789"}}, {}},
        {"runs skip used words", {{"012", "ab@ex.com", "3456789"}}, {{PiiKind::Email, 0, 1, 1}}},
        {"ids count over all lines",
         {{"taro@example.com"}, {"x", "03", "1234", "5678"}},
         {{PiiKind::Email, 0, 0, 0}, {PiiKind::Phone, 1, 1, 3}}},
    };
    for (const auto& c : cases) {
        const std::vector<model::PrivacyFinding> findings = detect_personal_data(layout(c.lines));
        ASSERT_EQ(findings.size(), c.found.size()) << c.name;
        for (std::size_t n = 0; n < findings.size(); ++n) {
            EXPECT_EQ(findings[n].id, "pf-" + std::to_string(n + 1)) << c.name;
            EXPECT_EQ(findings[n].kind, c.found[n].kind) << c.name << " #" << n;
            EXPECT_EQ(findings[n].rect, c.found[n].rect()) << c.name << " #" << n;
            EXPECT_EQ(findings[n].status, model::FindingStatus::Pending);
            EXPECT_FALSE(findings[n].annotation_id);
        }
    }
}

TEST(PersonalData, RunRectangleIsTheBoundingBoxOfUnevenWords) {
    const std::vector<OcrWordLine> lines = {
        {{"03", {10, 12, 20, 18}}, {"1234", {40, 8, 50, 30}}, {"5678", {100, 10, 0.25, 0.5}}}};
    const auto findings = detect_personal_data(lines);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].rect, (model::Rect{10, 8, 90.25, 30}));
}

// The groups of a number stand a space or two apart; figures of neighbouring table cells stand
// further apart, and are no number however they would read together.
TEST(PersonalData, NumbersAreRunsOfWordsNoFurtherApartThanAFewSpaces) {
    const struct {
        const char* name;
        double gap;  // between the words, whose letters are 10 pixels high
        bool found;
    } cases[] = {
        {"a space apart", 4, true},
        {"a few spaces apart", 28, true},
        {"in cells of a table", 34, false},
        {"in cells far apart", 76, false},
    };
    for (const auto& c : cases) {
        for (const auto& [first, second] : {std::pair("3144", "761968"), std::pair("090", "1234-5678")}) {
            const std::vector<OcrWordLine> lines = {{{first, {0, 0, 28, 10}}, {second, {28 + c.gap, 0, 42, 10}}}};
            const auto findings = detect_personal_data(lines);
            ASSERT_EQ(findings.size(), c.found ? 1u : 0u) << c.name << " " << first;
            if (c.found) {
                EXPECT_EQ(findings[0].rect, (model::Rect{0, 0, 70 + c.gap, 10})) << c.name << " " << first;
            }
        }
    }
}

// Words further apart than about a character belong to different texts, even at a dot.
TEST(PersonalData, WordsFarApartAreNotOneAddress) {
    const std::vector<OcrWordLine> lines = {{{"Ende.", {0, 0, 40, 12}}, {"taro@example.com", {80, 0, 120, 12}}}};
    const auto findings = detect_personal_data(lines);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].rect, (model::Rect{80, 0, 120, 12}));
}

// A text cursor or the edge of a selection cuts a word where a recogniser sees no joint: pieces
// that touch, or that have something drawn between them, belong to one address, also where the
// piece with the at sign holds a symbol an address may hold (a misread letter) or where a field
// wrapped the address onto the next line; pieces a space apart do not.
TEST(PersonalData, PiecesOfOneWordCutApartAreOneAddress) {
    const auto line = [](double gap, const char* rest) {
        return OcrWordLine{{"Mail", {0, 0, 40, 20}}, {"taro", {48, 0, 40, 20}}, {rest, {88 + gap, 0, 160, 20}}};
    };
    const struct {
        const char* name;
        double gap;
        bool drawn;
        const char* rest;
        double left;  // of the finding
    } cases[] = {
        {"touching pieces", 2, false, "yamada@example.co.jp", 48},
        {"something drawn between", 8, true, "yamada@example.co.jp", 48},
        {"a symbol before the at sign", 8, true, "yamad&@example.co.jp", 48},
        {"a space between", 8, false, "yamada@example.co.jp", 88 + 8},
        {"a space before a symbol", 8, false, "yamad&@example.co.jp", 88 + 8},
        // A field wrapped the address after its hyphen.
        {"something drawn between, the address wrapped", 8, true, "yamada@sakura-", 48},
        {"a space between, the address wrapped", 8, false, "yamada@sakura-", 88 + 8},
    };
    for (const auto& c : cases) {
        const auto cut = [&](const OcrWord& left, const OcrWord&) { return c.drawn && left.text == "taro"; };
        const bool wrapped = std::string_view(c.rest).ends_with('-');
        std::vector<OcrWordLine> lines = {line(c.gap, c.rest)};
        if (wrapped) lines.push_back({{"denki.co.jp", {48, 24, 90, 20}}});
        // The widest finding on the first line (a piece found alone may lie inside it), and the rest.
        std::vector<model::Rect> first, rest;
        for (const model::PrivacyFinding& finding : detect_personal_data(lines, cut))
            (finding.rect.y == 0 ? first : rest).push_back(finding.rect);
        ASSERT_FALSE(first.empty()) << c.name;
        EXPECT_EQ(std::ranges::max(first, {}, &model::Rect::w), (model::Rect{c.left, 0, 88 + c.gap + 160 - c.left, 20}))
            << c.name;
        EXPECT_EQ(rest.size(), wrapped ? 1u : 0u) << c.name;
    }
}

// An at sign read as a capital whose domain only the pieces after it complete ("hattoriBexample",
// cut before "one.jp"), or that begins the piece after the name ("thoshino" "Giwate.example.jp"):
// pieces of one word, touching, are one address; a word a space after it is none ("onBlur
// event.js"), nor are pieces with another capital, nor pieces that only together run on as long as
// an address without its domain's dot ("taroyamada" "Gexampleco"). A word that runs on that long
// by itself is the begun address, and goes on with the piece near it.
TEST(PersonalData, AnAtSignReadAsACapitalIsOneAddressWithThePiecesOfItsWord) {
    const struct {
        const char* first;
        const char* rest;
        double gap;
        bool found;
    } cases[] = {
        {"hattoriBexample", "one.jp", 1, true},
        {"hattoriBexample", "one.jp", 8, false},
        {"onBlur", "event.js", 8, false},
        {"HattoriBexample", "one.jp", 1, false},
        {"yui-shattoriBexample", "one.jp", 8, true},
        {"thoshino", "Giwate.example.jp", 1, true},
        {"thoshino", "Giwate.example.jp", 8, false},
        {"Thoshino", "Giwate.example.jp", 1, false},
        {"taroyamada", "Gexampleco", 1, false},
    };
    for (const auto& c : cases) {
        const OcrWordLine line = {
            {"Mail", {0, 0, 40, 20}}, {c.first, {48, 0, 150, 20}}, {c.rest, {198 + c.gap, 0, 50, 20}}};
        const auto findings = detect_personal_data({line});
        ASSERT_EQ(findings.size(), c.found ? 1u : 0u) << c.first << " " << c.gap;
        if (c.found) {
            EXPECT_EQ(findings[0].rect, (model::Rect{48, 0, 200 + c.gap, 20}));
        }
    }
}

// A recogniser sees a space after the dot of "co.jp" now and then: the piece after it, closer than
// a space, is the rest of the address, and so is a piece touching the dot however it was misread; a
// word a space after a full stop is not.
TEST(PersonalData, AnAddressGoesOnAfterADotWhereNoSpaceStands) {
    const struct {
        const char* name;
        const char* next;
        double gap;
        bool joined;
    } cases[] = {
        {"last label after a dot", "jp", 3, true},
        {"last label a little apart, as a monospaced font sets it", "jp", 5, true},
        {"last label a space apart", "jp", 8, false},
        {"misread label a little apart", "・P", 5, false},
        {"last label misread, touching the dot", "・P", 2, true},
        {"misread label a space apart", "・P", 8, false},
        {"word after a sentence", "Thanks", 8, false},
    };
    for (const auto& c : cases) {
        const OcrWordLine line = {
            {"Mail", {0, 0, 40, 20}}, {"taro@example.co.", {48, 0, 130, 20}}, {c.next, {178 + c.gap, 0, 40, 20}}};
        const auto findings = detect_personal_data({line});
        ASSERT_EQ(findings.size(), 1u) << c.name;
        EXPECT_EQ(findings[0].rect, (model::Rect{48, 0, c.joined ? 170 + c.gap : 130, 20})) << c.name;
    }
}

// A recogniser cuts an address in a monospaced font at its dots, each in the middle of its cell, so
// that the line's other rooms are mostly those dots' and its labels after the last dots stand as far
// off as after the others: they are the rest of the address, one after the other. A word a space
// off is not, nor is a label further off than the dots' rooms allow.
TEST(PersonalData, AnAddressCutAtEachDotGoesOnWithItsLastLabels) {
    const struct {
        const char* next;
        double gap;
        bool joined;
    } cases[] = {
        {"jp", 7, true},
        {"jp", 8, false},
        {"jp", 14, false},
        {"thanks", 14, false},
    };
    for (const auto& c : cases) {
        const OcrWordLine line = {
            {"Mail:", {0, 0, 40, 16}},      {"y.", {54, 0, 12, 16}},   {"ota@hirosaki-u.", {72, 0, 130, 16}},
            {"example.", {207, 0, 67, 16}}, {"ac.", {279, 0, 21, 16}}, {c.next, {300 + c.gap, 0, 17, 16}}};
        const auto findings = detect_personal_data({line});
        ASSERT_EQ(findings.size(), 1u) << c.next << " " << c.gap;
        EXPECT_EQ(findings[0].rect, (model::Rect{54, 0, c.joined ? 263 + c.gap : 246, 16})) << c.next << " " << c.gap;
    }
}

// A field or an editor that wraps an address at its right edge sets its rest at the start of the
// next line: both parts are found, each masked on its own line, though text beside the field was
// read into the lines, or its label read as a line of its own. A whole address that ends a line
// takes nothing from the next, nor does a line that starts elsewhere or gives the address no
// domain.
TEST(PersonalData, AnAddressWrappedOntoTheNextLineIsFoundOnBothLines) {
    // Word i of a line at x = 10 + 100·i, 80 × 16 pixels; the second line 20 pixels lower, from `indent`.
    const auto line = [](std::vector<std::string> words, double y, double indent = 0) {
        OcrWordLine found;
        for (std::size_t i = 0; i < words.size(); ++i)
            found.push_back({words[i], {10 + indent + 100.0 * i, y, 80, 16}});
        return found;
    };
    const auto word = [](std::size_t i, double y) { return model::Rect{10 + 100.0 * i, y, 80, 16}; };
    const struct {
        const char* name;
        std::vector<OcrWordLine> lines;
        std::vector<model::Rect> masks;
    } cases[] = {
        {"cut in the domain",
         {line({"To:", "n.takahashi@nago"}, 0), line({"ya.example.org"}, 20)},
         {word(1, 0), word(0, 20)}},
        {"cut after a hyphen",
         {line({"payroll@sakura-"}, 0), line({"denki.co.jp", "Thanks"}, 20)},
         {word(0, 0), word(0, 20)}},
        {"cut before the at sign",
         {line({"Mail", "k.ogawa-77"}, 0), line({"@mail.example.com"}, 20)},
         {word(1, 0), word(0, 20)}},
        {"cut after a whole label",
         {line({"y.inoue@kobe.ex"}, 0), line({"ample.ne.jp"}, 20)},
         {word(0, 0), word(0, 20)}},
        {"at sign read as a capital",
         {line({"To:", "s.gotoBaomori.ex"}, 0), line({"ample.ac.jp"}, 20)},
         {word(1, 0), word(0, 20)}},
        {"at sign read as a capital, the domain whole only with the rest",
         {line({"To:", "kaidaGhirosaki-u."}, 0), line({"example", "ac"}, 20)},
         {word(1, 0), word(0, 20)}},
        {"at sign read as a capital, a letter before the break misread as a symbol",
         {line({"To:", "n.itoBmuroran-u.¢"}, 0), line({"xample.ac.jp"}, 20)},
         {word(1, 0), word(0, 20)}},
        {"rest read without its dots",
         {line({"To:", "payroll@sakura-"}, 0), line({"denkicojp"}, 20)},
         {word(1, 0), word(0, 20)}},
        {"text beside the field on both lines",
         {line({"x7", "To:", "yuki@mail"}, 0, -100), line({"LE", ".example.com"}, 20, -100)},
         {word(1, 0), word(0, 20)}},
        {"whole before the break", {line({"Mail", "taro@example.jp"}, 0), line({"Thanks", "again"}, 20)}, {word(1, 0)}},
        {"at sign inside the next line",
         {line({"shared", "folder"}, 0), line({"k.ogawa-77", "@mail.example.com"}, 20)},
         {}},
        {"rest without its dots after a dot",
         {line({"To:", "k.ito@minato."}, 0), line({"example", "jp"}, 20)},
         {word(1, 0), word(0, 20)}},
        // The figures of a table cell beside the field were read into both lines.
        {"rest without its dots after a dot, text beside the field",
         {line({"96", "To:", "k.ito@minato."}, 0, -100), line({"94", "example", "jp"}, 20, -100)},
         {word(1, 0), word(0, 20)}},
        {"rest of a domain left unfinished, text beside the field",
         {line({"sign", "To:", "soumu@seto-yo"}, 0, -100), line({"portal,", "sv-co1p"}, 20, -100)},
         {word(1, 0), word(0, 20)}},
        {"a whole address's full stop, text beside the field",
         {line({"96", "Mail", "taro@example.jp."}, 0, -100), line({"94", "thanks", "again"}, 20, -100)},
         {word(1, 0)}},
        {"next line after a full stop",
         {line({"Mail", "taro@example."}, 0), line({"Minutes", "are"}, 20)},
         {word(1, 0)}},
        {"next line after a whole address's full stop",
         {line({"Mail", "taro@example.jp."}, 0), line({"thanks", "again"}, 20)},
         {word(1, 0)}},
        // The recogniser read the rest's dot as nothing.
        {"rest without its dot after a domain left unfinished",
         {line({"To:", "d.yamamoto@kyu"}, 0), line({"shu-netjp"}, 20)},
         {word(1, 0), word(0, 20)}},
        {"a whole address read without its dots over a word",
         {line({"Reply", "d.yamamoto@kyushu-netjp"}, 0), line({"report", "is"}, 20)},
         {word(1, 0)}},
        {"rest without its dots, alone on its line",
         {line({"To:", "akimura@exa"}, 0), line({"mplenet"}, 20)},
         {word(1, 0), word(0, 20)}},
        {"rest without its dots, a word after it",
         {line({"To:", "akimura@exa"}, 0), line({"mplenet", "Thanks"}, 20)},
         {word(1, 0)}},
        {"a capital word alone under an address without its dots",
         {line({"Reply", "d.yamamoto@kyushu-netjp"}, 0), line({"Report"}, 20)},
         {word(1, 0)}},
        {"a word alone under the end of an address without its dots",
         {{{"To:", {10, 0, 80, 16}}, {"d.yamamoto@kyushu-net", {110, 0, 160, 16}}, {"jp", {272, 0, 20, 16}}},
          line({"report"}, 20, 262)},
         {model::Rect{110, 0, 182, 16}}},
        {"a sentence under an address whose last label was read apart",
         {{{"From:", {10, 0, 40, 16}}, {"k.morikawa@hiroshima.example.", {54, 0, 200, 16}}, {"p", {256, 0, 8, 16}}},
          {{"変更を保存しました。", {10, 20, 120, 16}}, {"Your", {140, 20, 30, 16}}, {"saved.", {262, 20, 36, 16}}}},
         {model::Rect{54, 0, 210, 16}}},
        {"a word alone under a word before the address's label",
         {line({"Notes", "To:", "akimura@exa"}, 0), line({"mplenet"}, 20)},
         {word(2, 0)}},
        // A font with small letters is read lower than its lines are spaced: an address left open
        // (at a joint, or in a label after a dot), or a rest that opens at a dot, goes on a little
        // further below than that; a whole address does not take a domain, nor a name without one,
        // nor a word after a dot that begins no label.
        {"open address, rest a little lower",
         {line({"To:", "contact@minato."}, 0), line({"example.jp"}, 38)},
         {word(1, 0), word(0, 38)}},
        {"open address, rest too far below",
         {line({"To:", "contact@minato."}, 0), line({"example.jp"}, 44)},
         {word(1, 0)}},
        // Short letters are read as boxes lower than their lines are spaced, a little more than
        // their own height apart.
        {"domain cut in a label, rest a little lower",
         {line({"To:", "keiri-ka@marui-s"}, 0), line({"hokai.co.jp"}, 36)},
         {word(1, 0), word(0, 36)}},
        {"domain cut in a label, rest too far below",
         {line({"To:", "keiri-ka@marui-s"}, 0), line({"hokai.co.jp"}, 38)},
         {word(1, 0)}},
        {"domain cut in its last label, rest a little lower",
         {line({"To:", "staff@chiba.e"}, 0), line({"xample.com"}, 38)},
         {word(1, 0), word(0, 38)}},
        {"name with no domain, a domain a little lower",
         {line({"To:", "staff@chiba"}, 0), line({"example.com"}, 38)},
         {word(1, 0)}},
        {"whole address, a domain a little lower",
         {line({"To:", "taro@example.jp"}, 0), line({"example.org"}, 38)},
         {word(1, 0)}},
        {"rest opening at a dot, a little lower",
         {line({"To:", "m.abe-9@mail.iwate"}, 0), line({".example.org"}, 38)},
         {word(1, 0), word(0, 38)}},
        {"rest opening at a dot, too far below",
         {line({"To:", "m.abe-9@mail.iwate"}, 0), line({".example.org"}, 44)},
         {word(1, 0)}},
        {"a dot before a capital, a little lower",
         {line({"To:", "m.abe-9@mail.iwate"}, 0), line({".NET", "runtime"}, 38)},
         {word(1, 0)}},
        {"next line with no domain",
         {line({"To:", "n.takahashi@nago"}, 0), line({"57293", "Thanks"}, 20)},
         {word(1, 0)}},
        // Text under a whole address, read closely spaced, with a dot in it.
        {"a whole address over a sentence",
         {line({"Mail:", "k.ogawa-77@mail.example.com"}, 0),
          {{"LMIS350", {110, 20, 50, 16}}, {"FF.", {164, 20, 20, 16}}, {"Minutes", {188, 20, 50, 16}}}},
         {word(1, 0)}},
        {"a whole address over a longer line",
         {line({"Mail:", "k.ogawa-77@mail.example.com"}, 0),
          {{"4", {110, 20, 6, 16}},
           {"lmis350", {130, 20, 50, 16}},
           {"ff.", {184, 20, 20, 16}},
           {"minutes", {208, 20, 50, 16}},
           {"are", {262, 20, 20, 16}},
           {"in", {286, 20, 12, 16}}}},
         {word(1, 0)}},
        {"an at sign alone over an address", {line({"C1", "@"}, 0), line({"hiro@example.org"}, 20)}, {word(0, 20)}},
        {"next line elsewhere",
         {line({"To:", "n.takahashi@nago"}, 0), line({"ya.example.org"}, 20, 150)},
         {word(1, 0)}},
        // The recogniser read the label before the field's first line as a line of its own, and
        // saw a space after the dot of the rest.
        {"label read apart, rest cut after its dot",
         {line({"To:"}, 0), line({"info@kaisha.e"}, 0, 100), {{"xample.", {10, 20, 60, 16}}, {"jp", {74, 20, 16, 16}}}},
         {word(1, 0), {10, 20, 80, 16}}},
        {"a word of another line far before the first part",
         {line({"To:"}, 0), line({"info@kaisha.e"}, 0, 200), {{"xample.", {10, 20, 60, 16}}, {"jp", {74, 20, 16, 16}}}},
         {word(2, 0)}},
    };
    for (const auto& c : cases) {
        std::vector<model::Rect> masks;
        for (const model::PrivacyFinding& finding : detect_personal_data(c.lines)) {
            EXPECT_EQ(finding.kind, PiiKind::Email) << c.name;
            if (std::ranges::find(masks, finding.rect) == masks.end()) masks.push_back(finding.rect);
        }
        EXPECT_EQ(masks, c.masks) << c.name;
    }
}

TEST(PersonalData, TokensOfAWord) {
    const struct {
        const char* word;
        std::vector<std::string> tokens;
    } cases[] = {
        {"【TEL:(03)1234-5678】。", {"TEL:(03)1234-5678", "(03)1234-5678"}},
        {"((012-345-6789))", {"((012-345-6789))", "012-345-6789"}},
        {"メール：　a@b.jp", {"メ-ル： a@b.jp", "a@b.jp"}},
        {"x:y：(z)", {"x:y：(z)", "y：(z)", "(z)", "x:y：(z"}},
        {"a:(b)", {"a:(b)", "(b)", "a:(b"}},
        {"(a:b)", {"(a:b)", "b)", "a:b"}},
        {"!?,", {}},
        {"TEL:  ", {"TEL:"}},
        {"| r-kaneko4 ", {"r-kaneko4"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_ocr_word_tokens(c.word), c.tokens) << c.word;

    // A cell's rule before an address read as a space at the edge of its name.
    const OcrWordLine line = {{" r-kaneko4", {65, 0, 101, 21}}, {"@mail.yamaguchi.example.net", {168, 0, 274, 21}}};
    const auto findings = detect_personal_data({line});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].rect, (model::Rect{65, 0, 377, 21}));
}

TEST(PersonalData, FullWidthNormalisation) {
    std::string out = "x";
    normalize_fullwidth_text("０９ＡＺａｚ（）＋．＠－ー‐‑–—―−\u3000‒：，あ\xFF", out);
    EXPECT_EQ(out, "x09AZaz()+.@-------- ‒：，あ\xFF");
}

TEST(PersonalData, CheckDigitRules) {
    EXPECT_TRUE(is_iban("GB82 WEST 1234 5698 7654 32"));
    EXPECT_TRUE(is_iban("GB82\tWEST\n12345698765432"));
    EXPECT_FALSE(is_iban("GB82\vWEST12345698765432"));  // vertical tab is not stripped
    EXPECT_FALSE(is_iban("GB83WEST12345698765432"));
    EXPECT_FALSE(is_iban("GB82WEST1234569876543x"));
    EXPECT_FALSE(is_iban("GB82WEST1234-5698765432"));
    EXPECT_FALSE(is_iban("GB8212345"));  // too short

    EXPECT_TRUE(is_my_number("1234-5678-9018"));
    EXPECT_FALSE(is_my_number("123456789012"));
    EXPECT_TRUE(is_my_number("000000000060"));  // remainder 1 gives check digit 0
    EXPECT_FALSE(is_my_number("12345678901"));

    EXPECT_TRUE(is_digit_group_text(" 1-"));
    EXPECT_FALSE(is_digit_group_text(" -"));
    EXPECT_FALSE(is_digit_group_text("1\t2"));
    EXPECT_EQ(strip_ascii_whitespace(" a\tb\nc\fd\re\vf\u3000"), "abcde\vf\u3000");

    EXPECT_EQ(classify_pii_token("4111 1111 1111 1111"), PiiKind::CreditCard);
    EXPECT_EQ(classify_pii_token("4111111111111111"), PiiKind::CreditCard);
    EXPECT_EQ(classify_pii_token("+819012345678"), PiiKind::Phone);
    EXPECT_EQ(classify_pii_token("+81 90 1234 5678 90123"), std::nullopt);  // 16 digits
    EXPECT_EQ(classify_pii_token("a b@example.com"), std::nullopt);
    EXPECT_EQ(classify_pii_token("@example.com"), std::nullopt);
    EXPECT_EQ(classify_pii_token("a@b.cd"), PiiKind::Email);
    EXPECT_EQ(classify_pii_token("a@.cd"), std::nullopt);  // domain shorter than 4 bytes
}

}  // namespace
}  // namespace zv::privacy
