#include "privacy/personal_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ranges>
#include <span>
#include <utility>

#include "image/rgba_image.hpp"
#include "privacy/ordinary_numbers.hpp"
#include "privacy/pii_rules.hpp"
#include "privacy/privacy_texts.hpp"
#include "privacy/screen_lines.hpp"
#include "privacy/screen_picture.hpp"
#include "privacy/text_recognition.hpp"
#include "privacy/word_tokens.hpp"
#include "util/ascii.hpp"
#include "util/unicode_text.hpp"

namespace zv::privacy {

namespace {

constexpr std::size_t kLongestRun = 6;
constexpr std::size_t kShortestRun = 2;

// Where a recogniser may see a space inside an e-mail address, and what an address is made of
// (a recogniser reads a small dot as a comma now and then).
constexpr std::string_view kAddressJoints = ".-_@";
constexpr std::string_view kAddressPunctuation = ".,-_@+%";
// Symbols other than the dot that may end an address's local part ("sato8a&@", where a recogniser
// made "a&" of an "8").
constexpr std::string_view kLocalPartSymbols = "!#$%&'*+-/=?^`{|}~";
// A recogniser misreads a letter as a symbol of the Latin-1 block now and then (U+00A1 to U+00BF,
// "§", "©", two bytes in UTF-8), a monospaced at sign as a capital G, the thin at sign of a small
// font as a capital B, and the round one of a light font as a capital Q.
constexpr unsigned char kLatin1Lead = 0xC2;
constexpr unsigned char kFirstLatin1Symbol = 0xA1;
constexpr unsigned char kLastLatin1Symbol = 0xBF;
constexpr std::string_view kAtSignsReadAsLetters = "GBQ";
// A name before an at sign read as a capital holds at least this many characters: one small letter
// before a capital begins a brand ("eBay.com"), not an address.
constexpr std::size_t kShortestNameBeforeCapital = 2;
// The round symbols of that block that a recogniser makes of an at sign: "¢", "©" and "®".
constexpr std::string_view kAtSignsReadAsSymbols[] = {"\u00a2", "\u00a9", "\u00ae"};
// An at sign read as another character ("uenogexample") where the recogniser found it likely too,
// at least this confident of it, in a word of at most this many capitals once it is put back:
// addresses are written in small letters, which a recogniser misreads as a capital now and then,
// while text of another script read as Latin letters comes out in capitals ("FIBB_B5h.docx").
constexpr float kLikelyAtSign = 15;
constexpr std::ptrdiff_t kMostCapitalsAroundLikelyAtSign = 1;
// A domain read without its dots ("exampleconejp") holds at least this many characters.
constexpr std::size_t kShortestBegunDomain = 3;
// Pieces of one word lie closer together than this share of their height: a space is wider.
constexpr double kTouchingGap = 0.15;
// Letters of one word lie closer together than this share of their height; a space is wider. After
// a dot, a piece as close as that is no word after a space: the recogniser saw a space after the
// dot of "co. jp".
constexpr double kNarrowerThanSpace = 0.2;
// Pieces of one word read off a picture lie at most this share of the line's spaces apart; the last
// label of an address after its dot at most kLabelAfterDotShare (a monospaced font sets the dot in
// the middle of its cell, and "ne." and "jp" apart by more than its letters).
constexpr double kWithinWordShare = 0.5;
constexpr double kLabelAfterDotShare = 0.75;
// Room between letters varies by a letter's own bearing (the hook of a monospaced "j" stands off
// the dot before it): pieces up to this share of the widest room inside them apart are spaced as
// letters.
constexpr double kLetterRoomSlack = 1.25;
// Words of one line of a picture share at least this share of their height.
constexpr double kSharedLineHeight = 0.5;
// The words a line's whole reading gave are as wide as those of the line read alone, to this share.
constexpr double kBoxesAgree = 0.9;
// A line the whole screen's reading covers this share of, with none of its words like personal
// data, is not read again.
constexpr double kSettledShare = 0.9;
// A line read alone that may hold an address its reading left unread is read once more with its tall
// letters this many pixels high, and if still unread, a last time this small: at each height the
// recogniser misreads other letters of a font.
constexpr double kRereadHeights[] = {28, 15};
// A run of Latin letters and digits of ordinary text is shorter than this: a longer one may be an
// address whose at sign and dots the whole reading lost ("ewatenabezncncpaemptecom").
constexpr std::size_t kLongestPlainRun = 16;
// A telephone, card or individual number holds at least ten digits in groups joined by these
// characters, of which a reading may have lost a digit or two. (The dots of an IPv4 address make
// it a word like a domain.)
constexpr std::size_t kFewestDigits = 8;
constexpr std::string_view kNumberGrouping = " -()+";
// A telephone or individual number written in groups holds no group but its last of more than this
// many digits, unless it begins as a telephone number does (a leading zero, a country code, an
// area code in brackets): figures of neighbouring table cells ("473778 597637") are no number.
constexpr std::size_t kLongestInnerGroup = 4;
constexpr std::string_view kTelephoneBeginnings = "0+(";
// The groups of one number stand a space or two apart: words further apart than this share of their
// height are figures of other cells of a table ("3144" and "761968").
constexpr double kWidestNumberGap = 3;
// The lines of a field or an editor that wrapped its text lie at most this share of their height
// apart, their height as read: at one and a half times the font's size, the lines of small letters
// stand a little more than their own height apart. The words of a font with small letters are read
// lower than its lines are spaced: the rest of an address left open at a joint, or a rest that opens
// at one, may lie up to the second share further down.
constexpr double kWrapGap = 1.3;
constexpr double kOpenWrapGap = 1.5;
// A label before a field's text lies at most this share of the text's height before it.
constexpr double kLabelRoom = 2;
// In a picture of dark text on white, ink is darker than this; an address's rectangle takes in rows
// of ink below or above it up to this share of its height.
constexpr std::uint8_t kInkBelow = 200;
constexpr double kMostRowsCutOff = 0.5;
// Light text counts as ink down to this share of its own darkness.
constexpr double kFaintInkShare = 0.15;
// Brightness differences in the room between two words above this show something drawn there;
// between words of light text, above kFaintInkShare of the words' own contrast, though never
// below the second figure (a background's gradient).
constexpr int kDrawnContrast = 32;
constexpr int kFaintestDrawn = 8;
// The line under a link lies up to this share of a word's height below its box; under the room
// between two pieces it joins them (an underscore it hides).
constexpr double kUnderlineDepth = 0.3;
constexpr double kFaintEdge = 1;
// The line under a link ends within this share of a word's height of the link's first and last
// letters; a table's rule under a cell runs on further.
constexpr double kUnderlineOverhang = 0.2;
// It is at most this many pixels thick: most of it lies over ground that many rows below.
constexpr std::int64_t kUnderlineRows = 2;
constexpr double kUnderlineOverGround = 0.8;

// Runs of words are joined only for kinds whose numbers a recogniser may split into groups.
bool is_run_kind(model::PiiKind kind) {
    using model::PiiKind;
    return kind == PiiKind::Phone || kind == PiiKind::CreditCard || kind == PiiKind::MyNumber || kind == PiiKind::Iban;
}

// Whether the text of a run of words, joined with spaces, is grouped as a telephone or an
// individual number is written (kLongestInnerGroup).
bool grouped_as_one_number(std::string_view text) {
    if (!text.empty() && kTelephoneBeginnings.find(text.front()) != std::string_view::npos) return true;
    std::size_t group = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            ++group;
        } else if (std::exchange(group, 0) > kLongestInnerGroup) {
            return false;
        }
    }
    return true;
}

std::optional<model::PiiKind> classify_text(std::string_view text) {
    for (const std::string& token : split_ocr_word_tokens(text)) {
        if (const auto kind = classify_pii_token(token)) return kind;
    }
    return std::nullopt;
}

std::string normalized_word(const OcrWord& word) {
    std::string text;
    normalize_fullwidth_text(util::trim_unicode_whitespace(word.text), text);
    return text;
}

// The words' texts, trimmed and normalised, one after another with `separator` between them.
std::string joined_run_text(std::span<const OcrWord> run, std::string_view separator) {
    std::string joined;
    for (const OcrWord& word : run) {
        if (!joined.empty()) joined.append(separator);
        joined.append(normalized_word(word));
    }
    return joined;
}

model::Rect bounding_box(std::span<const OcrWord> run) {
    double left = run.front().rect.x, top = run.front().rect.y;
    double right = left + run.front().rect.w, bottom = top + run.front().rect.h;
    for (const OcrWord& word : run) {
        left = std::min(left, word.rect.x);
        top = std::min(top, word.rect.y);
        right = std::max(right, word.rect.x + word.rect.w);
        bottom = std::max(bottom, word.rect.y + word.rect.h);
    }
    return {left, top, std::max(right - left, 1.0), std::max(bottom - top, 1.0)};
}

// A word without the punctuation and brackets around it.
std::string address_part(const OcrWord& word) {
    const std::vector<std::string> tokens = split_ocr_word_tokens(word.text);
    return tokens.empty() ? std::string() : tokens.back();
}

// Whether the character that ends at byte `last` is a symbol of the Latin-1 block ("§", "©"), which a
// recogniser makes of a letter it misreads.
bool is_misread_letter(std::string_view text, std::size_t last) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    return last > 0 && byte(last - 1) == kLatin1Lead && byte(last) >= kFirstLatin1Symbol &&
           byte(last) <= kLastLatin1Symbol;
}

// Text that may be a piece of an address; as read off a picture, with the symbols a recogniser
// makes of misread letters.
bool is_address_text(std::string_view text, AddressRule addresses) {
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (util::is_ascii_alphanumeric(c) || kAddressPunctuation.find(c) != std::string_view::npos) continue;
        const bool misread = addresses == AddressRule::read && i + 1 < text.size() && is_misread_letter(text, i + 1);
        if (!misread) return false;
        ++i;
    }
    return true;
}

bool is_word_character(char c) { return util::is_ascii_alphanumeric(c) || c == '_'; }

// How far recognised text reads as an e-mail address as a picture shows it, whatever the recogniser
// made of its dots: an at sign between word characters begins one where a domain follows it, and it
// is whole once its domain ends in a label of two letters or more after a dot or a comma.
enum class AddressReading { none, begun, whole };

// How far the domain that begins at byte `from` reads: begun where it begins with a letter and holds
// a few characters, whole once it ends in a label of letters. A letter misread as a symbol
// (is_misread_letter) goes on with it.
AddressReading domain_reading(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size()) {
        if (is_word_character(text[end]) || kAddressPunctuation.find(text[end]) != std::string_view::npos) {
            ++end;
        } else if (end + 1 < text.size() && is_misread_letter(text, end + 1)) {
            end += 2;
        } else {
            break;
        }
    }
    std::string_view domain = text.substr(from, end - from);
    while (!domain.empty() && !util::is_ascii_alphanumeric(domain.back())) domain.remove_suffix(1);
    const std::size_t dot = domain.find_last_of(".,");
    const std::string_view label = dot == std::string_view::npos ? "" : domain.substr(dot + 1);
    const bool whole = label.size() >= 2 && std::ranges::all_of(label, util::is_ascii_letter);
    if (whole) return AddressReading::whole;
    const bool begun = domain.size() >= kShortestBegunDomain && util::is_ascii_letter(domain.front());
    return begun ? AddressReading::begun : AddressReading::none;
}

bool is_small(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Whether a character begins a label of a domain as addresses are written: a small letter or a
// digit, where a word of a sentence may begin with a capital.
bool begins_label(char c) { return is_small(c) || is_digit(c); }
bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
// A byte of a character beyond ASCII in UTF-8.
bool is_beyond_ascii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// A word's text from the telephone number that a label of Latin letters runs onto, as a recogniser
// joins them across a narrow space and Japanese pages write them ("Tel03", "TEL03-1234-5678"): from
// the number's 0, + or bracket on, where the rest holds a number's characters only. The word's text
// otherwise. The word is masked whole all the same, as one with a label before a colon is.
std::string number_part(const OcrWord& word) {
    std::string text = normalized_word(word);
    const auto number = std::ranges::find_if_not(text, util::is_ascii_letter);
    const auto of_number = [](char c) { return is_digit(c) || kNumberGrouping.find(c) != std::string_view::npos; };
    if (number == text.begin() || number == text.end() ||
        kTelephoneBeginnings.find(*number) == std::string_view::npos || !std::all_of(number, text.end(), of_number)) {
        return text;
    }
    return std::string(number, text.end());
}

// The number parts of the words, joined with spaces.
std::string joined_number_text(std::span<const OcrWord> run) {
    std::string joined;
    for (const OcrWord& word : run) joined.append(joined.empty() ? "" : " ").append(number_part(word));
    return joined;
}

// Whether text holds a run of Latin letters and digits longer than words are, joined perhaps by
// hyphens and underscores as a domain's or a name's are: an address the whole reading ran together,
// its at sign and dots lost.
bool holds_long_latin_run(std::string_view text) {
    std::size_t run = 0;
    for (const char c : text) {
        run = util::is_ascii_alphanumeric(c) || (run > 0 && (c == '-' || c == '_')) ? run + 1 : 0;
        if (run >= kLongestPlainRun) return true;
    }
    return false;
}

// Where an at sign that a recogniser read as a capital letter may stand: the one capital of the
// text, one of kAtSignsReadAsLetters after a name and before a small letter ("taro.yamadaGexample");
// npos where none may.
std::size_t capital_for_at_sign(std::string_view text) {
    if (std::ranges::count_if(text, is_capital) != 1) return std::string_view::npos;
    const std::size_t at = text.find_first_of(kAtSignsReadAsLetters);
    const bool may = at != std::string_view::npos && at >= kShortestNameBeforeCapital && at + 1 < text.size() &&
                     begins_label(text[at - 1]) && is_small(text[at + 1]);
    return may ? at : std::string_view::npos;
}

// An at sign that a recogniser read as a capital letter (capital_for_at_sign) before a whole domain
// that begins with a small letter or a digit ("taro.yamadaGexample.co.jp", "ken.itoByokohama.example.jp").
bool holds_at_sign_read_as_letter(std::string_view text) {
    const std::size_t at = capital_for_at_sign(text);
    return at != std::string_view::npos && domain_reading(text, at + 1) == AddressReading::whole;
}

// A word longer than words are, an at sign read as a capital in it before a domain begun but without
// a label: an address whose dots the recogniser lost as well ("naomiaraiGexampleneip").
bool run_together_with_capital_at_sign(std::string_view text) {
    const std::size_t at = capital_for_at_sign(text);
    return at != std::string_view::npos && domain_reading(text, at + 1) == AddressReading::begun &&
           holds_long_latin_run(text);
}

// Where the text holds its at sign, as read or read as a capital letter; npos where it holds none.
std::size_t at_sign_of(std::string_view text) {
    const std::size_t at = text.find('@');
    if (at != std::string_view::npos || !holds_at_sign_read_as_letter(text)) return at;
    return text.find_first_of(kAtSignsReadAsLetters);
}

// An at sign read as a round symbol: the only one of the text, after a word character and before a
// whole domain that begins with a letter ("sato88¢mail.example.com").
bool holds_at_sign_read_as_symbol(std::string_view text) {
    return std::ranges::any_of(kAtSignsReadAsSymbols, [&](std::string_view symbol) {
        const std::size_t at = text.find(symbol), domain = at + symbol.size();
        return at != std::string_view::npos && at > 0 && text.find(symbol, domain) == std::string_view::npos &&
               domain < text.size() && is_word_character(text[at - 1]) && util::is_ascii_letter(text[domain]) &&
               domain_reading(text, domain) == AddressReading::whole;
    });
}

AddressReading read_address(std::string_view text) {
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        const bool after_name = at > 0 && (is_word_character(text[at - 1]) || is_misread_letter(text, at - 1) ||
                                           kLocalPartSymbols.find(text[at - 1]) != std::string_view::npos);
        if (after_name && at + 1 < text.size() && is_word_character(text[at + 1])) return domain_reading(text, at + 1);
    }
    const bool misread_at_sign = holds_at_sign_read_as_letter(text) || holds_at_sign_read_as_symbol(text);
    return misread_at_sign ? AddressReading::whole : AddressReading::none;
}

bool is_joint(char c) { return kAddressJoints.find(c) != std::string_view::npos; }
bool ends_at_joint(const OcrWord& word) {
    const std::string text = normalized_word(word);
    return !text.empty() && is_joint(text.back());
}
bool begins_at_joint(const OcrWord& word) {
    const std::string text = normalized_word(word);
    return !text.empty() && is_joint(text.front());
}

double gap_between(const OcrWord& left, const OcrWord& right) { return right.rect.x - (left.rect.x + left.rect.w); }

// Closer than a letter's own room: pieces of one word.
bool touching(const OcrWord& left, const OcrWord& right) {
    return gap_between(left, right) <= kTouchingGap * std::max(left.rect.h, right.rect.h);
}

// No wider apart than about a character.
bool near(const OcrWord& left, const OcrWord& right) {
    return gap_between(left, right) <= std::max(left.rect.h, right.rect.h);
}

// Consecutive words of a line, from `first` to `last`.
struct Span {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t size() const { return last - first + 1; }
};

std::vector<bool> ordinary_numbers(const OcrWordLine& line) {
    std::vector<std::string> words;
    for (const OcrWord& word : line) words.push_back(number_part(word));
    return ordinary_number_words(words);
}

// The words of one line, each used by at most one finding; dates, times, book numbers and versions
// are used from the start.
class LineScan {
public:
    LineScan(const OcrWordLine& line, const CutWord& cut, AddressRule addresses)
        : line_(line), cut_(cut), addresses_(addresses), used_(ordinary_numbers(line)) {}

    std::vector<PersonalDataWords> detect() && {
        std::vector<std::pair<std::size_t, model::PiiKind>> single;
        for (std::size_t i = 0; i < line_.size(); ++i) {
            if (used_[i]) continue;
            const std::string text = normalized_word(line_[i]);
            const bool read_as_address =
                addresses_ == AddressRule::read &&
                (read_address(text) != AddressReading::none || run_together_with_capital_at_sign(text));
            if (const auto kind = read_as_address ? model::PiiKind::Email : classify_text(number_part(line_[i]))) {
                single.emplace_back(i, *kind);
                used_[i] = true;
            }
        }
        for (const auto& [i, kind] : single) add(kind, widened(i, kind));
        for (std::size_t i = 0; i < line_.size(); ++i) {
            if (used_[i]) continue;
            // An at sign read as a capital begins an address only with pieces of its own word that
            // complete the domain ("yui-shattoriBexample" cut before "one." and "jp") or the name
            // ("thoshino" before "Giwate.example.jp"): a word after a space ("onBlur event.js") is none.
            const bool at_sign = line_[i].text.find('@') != std::string::npos;
            if (!at_sign && capital_for_at_sign(normalized_word(line_[i])) == std::string::npos &&
                !holds_at_sign_read_as_letter(with_piece_before(i))) {
                continue;
            }
            const auto address = whole_address(i);
            if (address && (at_sign || pieces_of_one_word(*address))) add(model::PiiKind::Email, *address);
        }
        find_runs();
        return std::move(found_);
    }

private:
    std::span<const OcrWord> words(const Span& span) const { return {line_.data() + span.first, span.size()}; }
    bool free(std::size_t i) const { return i < line_.size() && !used_[i]; }

    bool spaced_as_one_number(const Span& span) const {
        for (std::size_t i = span.first; i < span.last; ++i) {
            const double height = std::max(line_[i].rect.h, line_[i + 1].rect.h);
            if (gap_between(line_[i], line_[i + 1]) > kWidestNumberGap * height) return false;
        }
        return true;
    }

    void add(model::PiiKind kind, const Span& span) {
        found_.push_back({span.first, span.last, kind});
        std::fill(used_.begin() + span.first, used_.begin() + span.last + 1, true);
    }

    // How far the text reads as an address by the rule of the scan: as written, an address is
    // whole or none.
    AddressReading reading(std::string_view text) const {
        if (addresses_ == AddressRule::read) return read_address(text);
        return classify_text(text) == model::PiiKind::Email ? AddressReading::whole : AddressReading::none;
    }

    // A word's finding, taking in the neighbours that belong to the same address or number.
    Span widened(std::size_t i, model::PiiKind kind) const {
        if (kind == model::PiiKind::Email) return whole_address(i).value_or(Span{i, i});
        if (kind == model::PiiKind::Phone) return whole_number(i);
        return {i, i};
    }

    // The text of word `i`, joined to the word before it where the recogniser cut one word in two
    // there (one_word): "thoshino" + "Giwate.example.jp".
    std::string with_piece_before(std::size_t i) const {
        const bool piece = i > 0 && free(i - 1) && one_word(line_[i - 1], line_[i]);
        return (piece ? normalized_word(line_[i - 1]) : std::string()) + normalized_word(line_[i]);
    }

    bool pieces_of_one_word(const Span& span) const {
        for (std::size_t k = span.first; k < span.last; ++k) {
            if (!one_word(line_[k], line_[k + 1])) return false;
        }
        return true;
    }

    // Two pieces of one word: touching, with something drawn between them that cut the word, or,
    // read off a picture, much closer together than the words of their line.
    bool one_word(const OcrWord& left, const OcrWord& right) const {
        if (touching(left, right)) return true;
        if (!near(left, right)) return false;
        return (cut_ && cut_(left, right)) ||
               (addresses_ == AddressRule::read && closer_than_spaces(left, right, kWithinWordShare));
    }

    // Whether the room between two neighbouring words is at most `share` of the room between the
    // other words of the line: a recogniser cuts a monospaced word where its letters stand far
    // apart, but a space is wider still.
    bool closer_than_spaces(const OcrWord& left, const OcrWord& right, double share) const {
        const auto at = static_cast<std::size_t>(&left - line_.data());
        std::vector<double> spaces;
        for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
            if (i != at) spaces.push_back(gap_between(line_[i], line_[i + 1]));
        }
        if (spaces.empty()) return false;
        std::ranges::nth_element(spaces, spaces.begin() + spaces.size() / 2);
        return gap_between(left, right) <= share * spaces[spaces.size() / 2];
    }

    // A piece of an address's local part before `first`: a piece of the same word, a near piece
    // joined to it at a dot, hyphen, underscore or at sign, or a near piece ending in a letter or
    // digit before a name of one character, the rest of which the recogniser cut off ("hara1" "2@").
    bool goes_on_before(const OcrWord& before, const OcrWord& first) const {
        if (one_word(before, first)) return true;
        if (!near(before, first)) return false;
        const std::string prior = normalized_word(before);
        const bool name_cut = address_part(first).find('@') == 1 && !prior.empty() && is_word_character(prior.back());
        return ends_at_joint(before) || begins_at_joint(first) || name_cut;
    }

    // A piece after `last`: any near piece while the address is not whole yet ("exam", then
    // "ple.co.jp"); once it is, a piece without an at sign that carries it on from a joint (".co",
    // then ".jp"), a piece closer than a space after a dot ("co." and "jp") or a piece of the same
    // word, but not a word after the full stop that ended a sentence.
    bool goes_on_after(const OcrWord& last, const OcrWord& next, bool whole) const {
        if (!near(last, next)) return false;
        if (!whole) return true;
        if (next.text.find('@') != std::string::npos) return false;  // another address, or a name
        if (one_word(last, next) || begins_at_joint(next)) return true;
        return ends_at_joint(last) && gap_between(last, next) < kNarrowerThanSpace * std::max(last.rect.h, next.rect.h);
    }

    // In written text, a word of no letter or digit between spaces separates, as the "-" of
    // "Inbox - taro@example.jp"; a recogniser, though, cuts an address's dots and hyphens apart.
    static bool is_separator(const OcrWord& word) {
        return std::ranges::none_of(normalized_word(word), util::is_ascii_alphanumeric);
    }

    // The e-mail address that the words around word `i` spell when read without the spaces the
    // recogniser saw inside it: the pieces of its local part before, and after it every piece it
    // goes on with, as far as it still reads as an address and does not end at a joint.
    std::optional<Span> whole_address(std::size_t i) const {
        Span span{i, i};
        const auto fits = [&](std::size_t j) {
            return span.size() < kLongestRun && free(j) && is_address_text(address_part(line_[j]), addresses_) &&
                   (addresses_ == AddressRule::read || !is_separator(line_[j]));
        };
        while (span.first > 0 && fits(span.first - 1) && goes_on_before(line_[span.first - 1], line_[span.first])) {
            --span.first;
        }
        // A word run together as an address begins one, whatever the pieces around it make of it.
        const bool run_together =
            addresses_ == AddressRule::read && run_together_with_capital_at_sign(normalized_word(line_[i]));
        // A hyphen, an underscore or an at sign at the end leaves the address open; a dot may be a
        // full stop.
        const auto span_reading = [&] {
            const std::string text = joined_run_text(words(span), "");
            const bool open = !text.empty() && is_joint(text.back()) && text.back() != '.';
            if (open) return AddressReading::none;
            const AddressReading read = reading(text);
            return read == AddressReading::none && run_together ? AddressReading::begun : read;
        };
        std::optional<Span> address;
        AddressReading read = span_reading();
        if (read != AddressReading::none) address = span;
        while (fits(span.last + 1) &&
               goes_on_after(line_[span.last], line_[span.last + 1], read == AddressReading::whole)) {
            ++span.last;
            if (const AddressReading longer = span_reading(); longer != AddressReading::none) {
                address = span;
                read = longer;
            }
        }
        while (address && read == AddressReading::whole && ends_in_dot_before_label(*address)) ++address->last;
        return address;
    }

    // A domain never ends in a dot: the piece after the dot that ends a whole address read off a
    // picture is its next label where it touches the dot, whatever the recogniser made of it
    // ("example.or." and "・P"), or where it begins as a label does and stands closer than a space
    // or no further off than the address's own dots stand from what follows them ("ac." and "jp").
    bool ends_in_dot_before_label(const Span& address) const {
        const std::size_t last = address.last;
        const std::string text = normalized_word(line_[last]);
        if (addresses_ != AddressRule::read || text.empty() || text.back() != '.' || !free(last + 1) ||
            line_[last + 1].text.find('@') != std::string::npos) {
            return false;
        }
        const std::string next = normalized_word(line_[last + 1]);
        return touching(line_[last], line_[last + 1]) ||
               (near(line_[last], line_[last + 1]) && !next.empty() && begins_label(next.front()) &&
                (closer_than_spaces(line_[last], line_[last + 1], kLabelAfterDotShare) ||
                 spaced_as_its_dots(address, gap_between(line_[last], line_[last + 1]))));
    }

    // Whether `gap` is no wider than the room after a dot inside `address`, with the slack of letters'
    // bearings: a recogniser may cut an address in a monospaced font at each dot, which stands in the
    // middle of its cell, and then the line's other rooms are those dots' and no space to compare with.
    bool spaced_as_its_dots(const Span& address, double gap) const {
        std::optional<double> widest;
        for (std::size_t k = address.first; k < address.last; ++k) {
            if (normalized_word(line_[k]).ends_with('.')) {
                widest = std::max(widest.value_or(0), gap_between(line_[k], line_[k + 1]));
            }
        }
        return widest && gap <= kLetterRoomSlack * *widest;
    }

    // The telephone number of word `i` with the neighbours that still read as one number with it.
    Span whole_number(std::size_t i) const {
        Span span{i, i};
        const auto reads_as_phone = [&](Span wider) {
            return wider.size() <= kLongestRun && spaced_as_one_number(wider) &&
                   classify_pii_token(joined_number_text(words(wider))) == model::PiiKind::Phone;
        };
        while (span.first > 0 && free(span.first - 1) && reads_as_phone({span.first - 1, span.last})) --span.first;
        while (free(span.last + 1) && reads_as_phone({span.first, span.last + 1})) ++span.last;
        return span;
    }

    // Runs of words that no finding took: the longest that reads as a number wins.
    void find_runs() {
        for (std::size_t i = 0; i < line_.size();) {
            std::size_t advance = 1;
            for (std::size_t k = kLongestRun; !used_[i] && k >= kShortestRun; --k) {
                if (i + k > line_.size() ||
                    std::any_of(used_.begin() + i, used_.begin() + i + k, [](bool u) { return u; })) {
                    continue;
                }
                const Span run{i, i + k - 1};
                if (!spaced_as_one_number(run)) continue;
                const std::string text = joined_number_text(words(run));
                const auto kind = classify_pii_token(text);
                if (!kind || !is_run_kind(*kind)) continue;
                const bool in_groups = *kind == model::PiiKind::Phone || *kind == model::PiiKind::MyNumber;
                if (in_groups && !grouped_as_one_number(text)) continue;
                add(*kind, run);
                advance = k;
                break;
            }
            i += advance;
        }
    }

    const OcrWordLine& line_;
    const CutWord& cut_;
    const AddressRule addresses_;
    std::vector<bool> used_;
    std::vector<PersonalDataWords> found_;
};

std::vector<OcrWordLine> readable_words(std::vector<platform::OcrTextLine>& lines) {
    std::vector<OcrWordLine> kept;
    for (platform::OcrTextLine& line : lines) {
        OcrWordLine words;
        for (platform::OcrWordBox& word : line.words) {
            if (util::trim_unicode_whitespace(word.text).empty() || !word.box) continue;
            const platform::OcrBox& b = *word.box;
            words.push_back({std::move(word.text), {b.x, b.y, std::fmax(b.width, 1.0f), std::fmax(b.height, 1.0f)}});
        }
        if (!words.empty()) kept.push_back(std::move(words));
    }
    return kept;
}

// Whether `right` goes on with the same line of the picture that `left` ends: after it, sharing at
// least kSharedLineHeight of the lower one's height, and closer than the words of a line stand apart
// (no further than kWithinWordShare of that height), or near with something drawn between them (a
// dot the recogniser did not read).
bool side_by_side(const OcrWord& left, const OcrWord& right, const CutWord& cut) {
    const double lower = std::min(left.rect.h, right.rect.h);
    const double shared =
        std::min(left.rect.y + left.rect.h, right.rect.y + right.rect.h) - std::max(left.rect.y, right.rect.y);
    const double gap = gap_between(left, right);
    if (gap < 0 || shared < kSharedLineHeight * lower) return false;
    return gap <= kWithinWordShare * lower || (near(left, right) && cut(left, right));
}

// Lines the recogniser read apart that stand side by side on one line of the picture (it reads
// sparse text in blocks, and may end a block inside an address), joined.
std::vector<OcrWordLine> joined_side_by_side(std::vector<OcrWordLine> lines, const CutWord& cut) {
    std::vector<OcrWordLine> joined;
    for (OcrWordLine& line : lines) {
        const auto before = std::ranges::find_if(
            joined, [&](const OcrWordLine& left) { return side_by_side(left.back(), line.front(), cut); });
        if (before == joined.end()) {
            joined.push_back(std::move(line));
        } else {
            before->insert(before->end(), std::make_move_iterator(line.begin()), std::make_move_iterator(line.end()));
        }
    }
    return joined;
}

// How far apart the brightest and the darkest pixel of `rect` lie.
int contrast_in(const image::RgbaImage& picture, const model::Rect& rect) {
    const auto column = [&](double x) { return static_cast<std::int64_t>(std::clamp(x, 0.0, double(picture.width))); };
    const auto row = [&](double y) { return static_cast<std::int64_t>(std::clamp(y, 0.0, double(picture.height))); };
    int darkest = 255, brightest = 0;
    for (std::int64_t y = row(std::floor(rect.y)); y < row(std::ceil(rect.y + rect.h)); ++y) {
        for (std::int64_t x = column(std::floor(rect.x)); x < column(std::ceil(rect.x + rect.w)); ++x) {
            const int luma = image::luma(&picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4]);
            darkest = std::min(darkest, luma);
            brightest = std::max(brightest, luma);
        }
    }
    return std::max(0, brightest - darkest);
}

// Something drawn between two words of the picture: the room between their boxes, down to where a
// line under a link lies, is not all of one brightness, as the background of a space is. A pixel at
// each side may hold a letter's faint edge. The hairline of an underscore or a hyphen of light text
// is as faint against its ground as the text's own faint edges.
bool drawn_between(const image::RgbaImage& picture, const model::Rect& left, const model::Rect& right) {
    const double from = std::ceil(left.x + left.w) + kFaintEdge, to = std::floor(right.x) - kFaintEdge;
    const double top = std::floor(std::min(left.y, right.y));
    const double bottom =
        std::ceil(std::max(left.y + left.h, right.y + right.h) + kUnderlineDepth * std::max(left.h, right.h));
    if (to <= from) return false;
    const int words = std::max(contrast_in(picture, left), contrast_in(picture, right));
    const int drawn = std::clamp(static_cast<int>(kFaintInkShare * words), kFaintestDrawn, kDrawnContrast);
    return contrast_in(picture, {from, top, to - from, bottom - top}) > drawn;
}

// Pixels of a picture, right and bottom exclusive.
struct Bounds {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
};

Bounds pixels_under(const image::RgbaImage& picture, const model::Rect& rect) {
    const auto clamp = [](double v, std::uint32_t limit) {
        return std::clamp<std::int64_t>(std::int64_t(v), 0, limit);
    };
    return {clamp(std::floor(rect.x), picture.width), clamp(std::floor(rect.y), picture.height),
            clamp(std::ceil(rect.x + rect.w), picture.width), clamp(std::ceil(rect.y + rect.h), picture.height)};
}

bool has_ink(const image::RgbaImage& picture, const Bounds& area, std::uint8_t ink_below = kInkBelow) {
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        for (std::int64_t x = area.left; x < area.right; ++x) {
            if (picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4] < ink_below) return true;
        }
    }
    return false;
}

// The columns of `area` that hold ink, from its left.
std::vector<std::uint8_t> ink_columns(const image::RgbaImage& picture, const Bounds& area,
                                      std::uint8_t ink_below = kInkBelow) {
    std::vector<std::uint8_t> ink;
    for (std::int64_t x = area.left; x < area.right; ++x)
        ink.push_back(has_ink(picture, {x, area.top, x + 1, area.bottom}, ink_below));
    return ink;
}

// The widest run of empty columns between the first and the last column with ink.
std::int64_t widest_room(std::span<const std::uint8_t> ink) {
    const auto first = std::ranges::find(ink, 1);
    const auto last = std::ranges::find(ink | std::views::reverse, 1);
    if (first == ink.end()) return 0;
    std::int64_t widest = 0, room = 0;
    for (auto it = first; it != last.base(); ++it) {
        room = *it ? 0 : room + 1;
        widest = std::max(widest, room);
    }
    return widest;
}

// The widest room between letters of the text in `rect`, a picture of dark text on white.
std::int64_t room_between_letters(const image::RgbaImage& picture, const model::Rect& rect,
                                  std::uint8_t ink_below = kInkBelow) {
    return widest_room(ink_columns(picture, pixels_under(picture, rect), ink_below));
}

// Below which brightness the text in `area` is drawn: light text (grey, or a title bar's made dark)
// has faint edges and thin strokes lighter than kInkBelow, and is taken down to kFaintInkShare of
// its own darkness, where `area` holds a letter: something darker than `faintest`.
std::uint8_t ink_level(const image::RgbaImage& picture, const Bounds& area, std::uint8_t faintest = kInkBelow) {
    std::uint8_t darkest = 255;
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        for (std::int64_t x = area.left; x < area.right; ++x)
            darkest = std::min(darkest, picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4]);
    }
    if (darkest >= faintest) return kInkBelow;  // no letter there
    return std::max(kInkBelow, static_cast<std::uint8_t>(255 - (255 - darkest) * kFaintInkShare));
}

// Two pieces of a line that lie no further apart than the letters inside them, in a picture of dark
// text on white: a recogniser cuts a word where its font leaves wide room between letters (around
// the dot of a monospaced "co.jp"); a space is wider. Light text with no ink as dark as kInkBelow
// (the thin strokes of small grey text) is measured at its own darkness, where it stands
// kDrawnContrast darker than white.
bool spaced_as_letters(const image::RgbaImage& picture, const model::Rect& left, const model::Rect& right) {
    const double top = std::min(left.y, right.y), bottom = std::max(left.y + left.h, right.y + right.h);
    const Bounds both = pixels_under(picture, {left.x, top, right.x + right.w - left.x, bottom - top});
    const Bounds split = pixels_under(picture, {right.x, top, 0, 0});
    if (split.left <= both.left || split.left >= both.right) return false;
    const std::uint8_t ink_below =
        has_ink(picture, both) ? kInkBelow : ink_level(picture, both, std::uint8_t(255 - kDrawnContrast));
    const std::vector<std::uint8_t> ink = ink_columns(picture, both, ink_below);
    const std::span<const std::uint8_t> all(ink);
    const auto before = all.first(std::size_t(split.left - both.left)), after = all.subspan(before.size());
    const auto last_before = std::ranges::find(before | std::views::reverse, 1);
    const auto first_after = std::ranges::find(after, 1);
    if (last_before == before.rend() || first_after == after.end()) return false;
    const std::int64_t room = (first_after - after.begin()) + (last_before - before.rbegin());
    return room <= kLetterRoomSlack * double(std::max(widest_room(before), widest_room(after)));
}

// From `edge`, the outermost of the next columns or rows (`step` 1 or -1, never `limit`) that hold
// ink, crossing fewer than `blanks` empty ones in a row; `edge` itself when none does.
template <typename HasInk>
std::int64_t ink_goes_on_to(std::int64_t edge, std::int64_t step, std::int64_t limit, std::int64_t blanks,
                            const HasInk& has_ink_at) {
    std::int64_t reached = edge;
    for (std::int64_t at = edge + step, blank = 0; at != limit && blank < blanks; at += step) {
        blank = has_ink_at(at) ? (reached = at, 0) : blank + 1;
    }
    return reached;
}

// The ends of a thin line of one colour that the screen draws along row `y` through column `x`: a
// line under a link, or a rule. None where the pixel is no such line (the ground, a filled box).
std::optional<std::pair<std::int64_t, std::int64_t>> line_through(const image::RgbaImage& screen, std::int64_t x,
                                                                  std::int64_t y) {
    const std::int64_t below = y + kUnderlineRows;
    if (below >= screen.height) return std::nullopt;
    const auto luma = [&](std::int64_t at, std::int64_t row) {
        return int(image::luma(&screen.pixels[(static_cast<std::size_t>(row) * screen.width + at) * 4]));
    };
    const int colour = luma(x, y);
    const auto on_line = [&](std::int64_t at) { return std::abs(luma(at, y) - colour) < kDrawnContrast / 2; };
    std::int64_t left = x, right = x + 1;
    while (left > 0 && on_line(left - 1)) --left;
    while (right < screen.width && on_line(right)) ++right;
    std::int64_t over_ground = 0;
    for (std::int64_t at = left; at < right; ++at) over_ground += std::abs(luma(at, below) - colour) >= kDrawnContrast;
    if (double(over_ground) < kUnderlineOverGround * double(right - left)) return std::nullopt;
    return std::pair(left, right);
}

// `b` taken to the ends of the line under a link that runs under all of it, in its lower half or
// just below: where the link's text is the address, the rest of its text belongs to it too (a
// letter the recogniser left out, an underscore the line hides). The line ends where the text above
// it, in `readable`, does.
Bounds along_underline(const image::RgbaImage& screen, const image::RgbaImage& readable, Bounds b,
                       std::uint8_t ink_below, double height) {
    const auto overhang = std::int64_t(std::ceil(kUnderlineOverhang * height));
    const std::int64_t middle = (b.left + b.right) / 2;
    const std::int64_t lowest = std::min<std::int64_t>(b.bottom + kUnderlineRows, screen.height);
    for (std::int64_t y = (b.top + b.bottom) / 2; y < lowest; ++y) {
        const auto line = line_through(screen, middle, y);
        if (!line || line->first > b.left + overhang || line->second < b.right - overhang) continue;
        const std::vector<std::uint8_t> text = ink_columns(readable, {line->first, b.top, line->second, y}, ink_below);
        const auto first = std::ranges::find(text, 1);
        const auto last = std::ranges::find(text | std::views::reverse, 1);
        if (first == text.end() || first - text.begin() > overhang || last - text.rbegin() > overhang) continue;
        return {std::min(b.left, line->first), b.top, std::max(b.right, line->second), std::max(b.bottom, y + 1)};
    }
    return b;
}

// `b` taken on along its line over ink that follows fewer than `space` empty columns away, and down
// or up over rows of ink that the recogniser cut off (descenders that the line under a link hid), in
// a picture of dark text on white whose text is drawn below `ink_below`.
Bounds over_ink_cut_off(const image::RgbaImage& picture, Bounds b, std::uint8_t ink_below, std::int64_t space,
                        double height) {
    const auto column = [&](std::int64_t x) { return has_ink(picture, {x, b.top, x + 1, b.bottom}, ink_below); };
    b.left = ink_goes_on_to(b.left, -1, -1, space, column);
    b.right = ink_goes_on_to(b.right - 1, 1, picture.width, space, column) + 1;
    const auto row = [&](std::int64_t y) { return has_ink(picture, {b.left, y, b.right, y + 1}, ink_below); };
    const auto rows = std::int64_t(std::ceil(kMostRowsCutOff * height));
    b.top = ink_goes_on_to(b.top, -1, std::max<std::int64_t>(b.top - rows, 0) - 1, 1, row);
    // The underscore of grey text may lie a row below the recogniser's box, past a row too faint to count.
    b.bottom = ink_goes_on_to(b.bottom - 1, 1, std::min<std::int64_t>(b.bottom + rows, picture.height), 2, row) + 1;
    return b;
}

// `b` by a pixel more on every side, where a letter's faint edge lies that is too light to count as
// ink, as a rectangle.
model::Rect with_faint_edge(const image::RgbaImage& picture, const Bounds& b) {
    const auto edge = std::int64_t(kFaintEdge);
    const Bounds wider{std::max<std::int64_t>(b.left - edge, 0), std::max<std::int64_t>(b.top - edge, 0),
                       std::min<std::int64_t>(b.right + edge, picture.width),
                       std::min<std::int64_t>(b.bottom + edge, picture.height)};
    return {double(wider.left), double(wider.top), double(wider.right - wider.left), double(wider.bottom - wider.top)};
}

// An address's rectangle taken to the ends of the words drawn there, in a picture of dark text on
// white: on along its line over ink that follows closer than a space (no further than its own
// letters lie apart), and over rows of ink that the recogniser cut off; along the line under a link,
// as `screen` draws it, to its ends; and over the faint edges of its letters.
model::Rect widened_over_ink(const image::RgbaImage& screen, const image::RgbaImage& picture, const model::Rect& rect) {
    Bounds b = pixels_under(picture, rect);
    if (b.left >= b.right || b.top >= b.bottom) return rect;
    const std::uint8_t ink_below = ink_level(picture, b);
    const auto space = std::max<std::int64_t>(
        {1, std::int64_t(std::ceil(kNarrowerThanSpace * rect.h)), room_between_letters(picture, rect, ink_below) + 1});
    b = over_ink_cut_off(picture, b, ink_below, space, rect.h);
    return with_faint_edge(picture, along_underline(screen, picture, b, ink_below, rect.h));
}

// A number's rectangle taken over the ink of its digits that the recogniser's boxes cut off, and over
// their faint edges, in a picture of dark text on white: never across a space, as to the date
// before a telephone number.
model::Rect widened_over_digits(const image::RgbaImage& picture, const model::Rect& rect) {
    const Bounds b = pixels_under(picture, rect);
    if (b.left >= b.right || b.top >= b.bottom) return rect;
    return with_faint_edge(picture, over_ink_cut_off(picture, b, ink_level(picture, b), 1, rect.h));
}

// Whether `text` is ASCII but for one character between letters or digits: a recogniser of
// Japanese text reads an at sign as a symbol of its own now and then ("contact⑥minato.").
bool holds_symbol_between_letters(std::string_view text) {
    const auto other = std::ranges::find_if(text, is_beyond_ascii);
    if (other == text.begin() || other == text.end() || !util::is_ascii_alphanumeric(*(other - 1))) return false;
    const auto after =
        std::find_if(other + 1, text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return after != text.end() && util::is_ascii_alphanumeric(*after) &&
           std::none_of(after, text.end(), is_beyond_ascii);
}

// Whether a word read off the screen may be part of an address: it holds an at sign, a dot between
// letters or digits (of a domain or an IPv4 address), or a symbol a recogniser makes of a misread
// letter or at sign.
bool may_be_address(std::string_view text) {
    if (holds_symbol_between_letters(text)) return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '@' || static_cast<unsigned char>(c) == kLatin1Lead) return true;
        if (c == '.' && i > 0 && i + 1 < text.size() && util::is_ascii_alphanumeric(text[i - 1]) &&
            util::is_ascii_alphanumeric(text[i + 1])) {
            return true;
        }
    }
    return holds_at_sign_read_as_letter(text);
}

// Whether text may hold a number the scan looks for, misread a little: a run of digits and the
// characters that group them in telephone, card and individual numbers and IPv4 addresses, with at
// least kFewestDigits digits.
bool may_hold_number(std::string_view text) {
    std::size_t digits = 0;
    for (const char c : text) {
        if (is_digit(c)) {
            ++digits;
        } else if (kNumberGrouping.find(c) == std::string_view::npos) {
            digits = 0;
        }
        if (digits >= kFewestDigits) return true;
    }
    return false;
}

// Whether a word of a reading stands on `line`: its middle lies in the line's rows and it reaches
// into its columns.
bool word_on(const platform::OcrWordBox& word, const ScreenLine& line) {
    if (!word.box) return false;
    const double middle = word.box->y + word.box->height / 2;
    return middle >= line.top && middle < line.bottom && word.box->x + word.box->width > line.left &&
           word.box->x < line.right;
}

// Calls `visit` with each word of a reading on `line` (word_on), and its text normalised.
template <typename Visit>
void for_words_on(const std::vector<platform::OcrTextLine>& reading, const ScreenLine& line, const Visit& visit) {
    for (const platform::OcrTextLine& read : reading) {
        for (const platform::OcrWordBox& word : read.words) {
            if (!word_on(word, line)) continue;
            std::string normalized;
            normalize_fullwidth_text(word.text, normalized);
            visit(word, normalized);
        }
    }
}

// Whether a word of a reading stands on the line of a field right above `line` (`above`) or right
// under it, as the lines of a field that wrapped its text do, reaching into its columns.
bool word_beside_line(const platform::OcrWordBox& word, const ScreenLine& line, bool above) {
    if (!word.box) return false;
    const double height = line.bottom - line.top;
    const double gap = above ? line.top - (word.box->y + word.box->height) : word.box->y - line.bottom;
    return gap >= -kSharedLineHeight * height && gap <= kWrapGap * height &&
           word.box->x + word.box->width > line.left && word.box->x < line.right + height;
}

// Whether the whole screen's reading holds, right above `line` and over it, a word that may begin an
// address a field wrapped onto `line`: a piece of one left open (at a joint, or not yet whole).
bool under_open_address(const std::vector<platform::OcrTextLine>& whole, const ScreenLine& line) {
    for (const platform::OcrTextLine& read : whole) {
        for (const platform::OcrWordBox& word : read.words) {
            if (!word_beside_line(word, line, true)) continue;
            std::string text;
            normalize_fullwidth_text(word.text, text);
            if (may_be_address(text) && (is_joint(text.back()) || read_address(text) != AddressReading::whole)) {
                return true;
            }
        }
    }
    return false;
}

// Whether text holds a dot between a letter or digit and a small letter or digit: in the words of
// a line, their spaces taken out, an address the whole reading split at its dots ("hiro.
// kawamuratkyokou. example. org"), unlike a full stop before a sentence.
bool holds_dot_before_label(std::string_view unspaced) {
    for (std::size_t i = 1; i + 1 < unspaced.size(); ++i) {
        const char after = unspaced[i + 1];
        if (unspaced[i] == '.' && util::is_ascii_alphanumeric(unspaced[i - 1]) && begins_label(after)) {
            return true;
        }
    }
    return false;
}

// Whether a word is Latin text: it holds a letter and nothing beyond ASCII.
bool is_latin_word(std::string_view word) {
    return std::ranges::any_of(word, util::is_ascii_letter) && std::ranges::none_of(word, is_beyond_ascii);
}

// Whether two neighbouring words of a reading are a word of nothing but bars (a table's rule or a
// text cursor) and, near it, a word of Latin text: the recogniser may have misread the letters the
// rule touches.
bool rule_beside_latin_word(const platform::OcrWordBox& left, std::string_view left_text,
                            const platform::OcrWordBox& right, std::string_view right_text) {
    const auto bar = [](std::string_view word) {
        return !word.empty() && std::ranges::all_of(word, [](char c) { return c == '|'; });
    };
    const double gap = right.box->x - (left.box->x + left.box->width);
    return ((bar(left_text) && is_latin_word(right_text)) || (is_latin_word(left_text) && bar(right_text))) &&
           std::abs(gap) <= std::max(left.box->height, right.box->height);
}

// Whether a word of Latin text holds a bar at its start or end: a rule or a text cursor read into
// the word, whose letters the recogniser may have misread as well.
bool latin_word_with_bar(std::string_view text) {
    std::string_view letters = text;
    while (!letters.empty() && letters.front() == '|') letters.remove_prefix(1);
    while (!letters.empty() && letters.back() == '|') letters.remove_suffix(1);
    return letters.size() < text.size() && is_latin_word(letters);
}

// Text that goes on with a domain: a piece of one after a dot ("example.co.jp" of "taro@" and
// "example.co.jp"), without an at sign, each of its labels beginning with a small letter or a digit
// (words of a sentence under an address begin otherwise).
bool is_domain_tail(std::string_view text) {
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    if (text.find('@') != std::string_view::npos || text.find('.') == std::string_view::npos) return false;
    return std::ranges::all_of(text | std::views::split('.'),
                               [](const auto& label) { return label.empty() || begins_label(label.front()); });
}

// Whether the whole screen's reading holds, right under `line` and at its left edge, a piece of a
// domain after a dot that a field may have wrapped from it ("ikai.co.jp" under "To: jinji@tohoku-k"):
// the first part, misread in the whole reading ("jinjietohoku-k"), may read whole alone.
bool over_address_rest(const std::vector<platform::OcrTextLine>& whole, const ScreenLine& line) {
    const double height = line.bottom - line.top;
    for (const platform::OcrTextLine& read : whole) {
        for (const platform::OcrWordBox& word : read.words) {
            if (!word_beside_line(word, line, false) || std::abs(word.box->x - line.left) > height) continue;
            std::string text;
            normalize_fullwidth_text(word.text, text);
            if (is_domain_tail(text)) return true;
        }
    }
    return false;
}

// Whether the whole screen's reading settled a line: its words cover the line but for a little,
// none of them may be part of an address or a number or is Latin text a rule touches, nor may the
// line hold the rest of one or stand over it.
bool read_plainly(const std::vector<platform::OcrTextLine>& whole, const ScreenLine& line) {
    double covered = 0;
    bool may_be_personal = false;
    std::string text;
    const platform::OcrWordBox* before = nullptr;
    std::string before_text;
    for_words_on(whole, line, [&](const platform::OcrWordBox& word, const std::string& normalized) {
        may_be_personal = may_be_personal || may_be_address(normalized) || latin_word_with_bar(normalized) ||
                          (before && rule_beside_latin_word(*before, before_text, word, normalized));
        before = &word;
        before_text = normalized;
        text.append(normalized).push_back(' ');
        covered +=
            std::min<double>(word.box->x + word.box->width, line.right) - std::max<double>(word.box->x, line.left);
    });
    // A symbol read for an at sign and the letters around it may have been read as words of their
    // own, and an address as words split at its dots or run together.
    std::string unspaced = text;
    std::erase(unspaced, ' ');
    may_be_personal = may_be_personal || holds_symbol_between_letters(unspaced) || holds_dot_before_label(unspaced) ||
                      holds_long_latin_run(text);
    return !may_be_personal && !may_hold_number(text) && covered >= kSettledShare * (line.right - line.left) &&
           !under_open_address(whole, line) && !over_address_rest(whole, line);
}

// A line read again alone, or, where the whole reading gave its words the same characters, the
// whole reading's words in its place: then the line tells nothing new but which words belong
// together, and the whole reading, done at the text's own size, puts the spaces better (the groups
// of "1130 1117" may run together in a line enlarged alone). Not where the whole reading's boxes
// leave out much of the ink that the line's own take in (light text read at its own size).
platform::OcrTextLine with_spaces_read_whole(const std::vector<platform::OcrTextLine>& whole,
                                             platform::OcrTextLine again) {
    constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max();
    ScreenLine bounds{kFar, kFar, -kFar, -kFar};
    for (const platform::OcrWordBox& word : again.words) {
        bounds.left = std::min(bounds.left, std::int32_t(std::floor(word.box->x)));
        bounds.top = std::min(bounds.top, std::int32_t(std::floor(word.box->y)));
        bounds.right = std::max(bounds.right, std::int32_t(std::ceil(word.box->x + word.box->width)));
        bounds.bottom = std::max(bounds.bottom, std::int32_t(std::ceil(word.box->y + word.box->height)));
    }
    const auto words_on = [&](const std::vector<platform::OcrTextLine>& reading) {
        platform::OcrTextLine line;
        std::string characters;
        for_words_on(reading, bounds, [&](const platform::OcrWordBox& word, const std::string& normalized) {
            line.text.append(line.text.empty() ? "" : " ").append(word.text);
            line.words.push_back(word);
            characters += normalized;
        });
        std::erase(characters, ' ');
        return std::pair(std::move(line), std::move(characters));
    };
    const auto width_of_words = [](const platform::OcrTextLine& line) {
        double width = 0;
        for (const platform::OcrWordBox& word : line.words) width += word.box ? word.box->width : 0;
        return width;
    };
    auto [read_whole, characters] = words_on(whole);
    const bool same =
        characters == words_on({again}).second && width_of_words(read_whole) >= kBoxesAgree * width_of_words(again);
    return same ? std::move(read_whole) : std::move(again);
}

// The words of the whole screen's reading right under a line read again (`read_again`), also where
// that line was read again itself: its reading alone may have added a stroke to what the whole
// reading read plainly ("~ma.example.net" for "ma.example.net").
std::vector<platform::OcrTextLine> words_under(const std::vector<platform::OcrTextLine>& whole,
                                               std::span<const ScreenLine> read_again) {
    const auto under = [&](const platform::OcrWordBox& word) {
        return std::ranges::any_of(read_again, [&](const ScreenLine& l) { return word_beside_line(word, l, false); });
    };
    std::vector<platform::OcrTextLine> kept;
    for (const platform::OcrTextLine& read : whole) {
        platform::OcrTextLine line;
        for (const platform::OcrWordBox& word : read.words) {
            if (under(word)) {
                line.text.append(line.text.empty() ? "" : " ").append(word.text);
                line.words.push_back(word);
            }
        }
        if (!line.words.empty()) kept.push_back(std::move(line));
    }
    return kept;
}

// The screen read two ways: whole, as the recogniser finds its lines among everything else, and
// line by line, each alone on a page (StackedLines), where the first leaves a line unread or reads
// on it what may be personal data. Each way reads some lines that the other misreads. Only
// addresses and numbers matter on the lines read again, so they are read as Latin text, which is
// quicker.
struct ScreenReadings {
    std::vector<platform::OcrTextLine> whole;
    std::vector<platform::OcrTextLine> again;
    // The whole reading's words right under the lines read again: the rest of an address that a
    // field wrapped may stand there, read plainly, under a first part that only the line read again
    // gives whole ("ample.jp" under "To: shop@ise.ex").
    std::vector<platform::OcrTextLine> under_again;
    // The lines read again that may hold an address their reading left unread, read once more at
    // each of kRereadHeights while some still do.
    std::vector<std::vector<platform::OcrTextLine>> reread;
};

bool likely_at_sign(const platform::OcrAlternative& alternative) {
    return alternative.text == "@" && alternative.confidence >= kLikelyAtSign;
}

// The text of a word with an at sign in place of a character that the recogniser read for it but
// found an at sign likely in place of too, where that makes the word a whole address and nothing
// else does ("kaori.uenogexample.ne.jp" read for "kaori.ueno@example.ne.jp"); the text as read
// otherwise. An at sign read as two letters ("soumuffseto") is put back in place of either: the
// word is masked whole all the same.
std::string with_likely_at_sign(const platform::OcrWordBox& word) {
    const std::string& text = word.text;
    if (text.find('@') != std::string::npos || read_address(text) == AddressReading::whole) return text;
    for (const platform::OcrAlternative& alternative : word.alternatives) {
        if (!likely_at_sign(alternative)) continue;
        std::string put_back = text;
        put_back.replace(alternative.at, alternative.length, "@");
        if (read_address(put_back) == AddressReading::whole &&
            std::ranges::count_if(put_back, is_capital) <= kMostCapitalsAroundLikelyAtSign) {
            return put_back;
        }
    }
    return text;
}

// Each line of `stacked` read alone as Latin text (see with_spaces_read_whole), with the at signs put
// back that the recogniser read as other characters but found likely (with_likely_at_sign).
Result<std::vector<platform::OcrTextLine>, std::string> read_alone(platform::OcrEngine& engine,
                                                                   const StackedLines& stacked,
                                                                   const std::vector<platform::OcrTextLine>& whole) {
    std::vector<platform::OcrTextLine> lines;
    for (std::size_t page = 0; page < stacked.pages().size(); ++page) {
        auto read = recognize_picture(engine, stacked.pages()[page],
                                      {.layout = platform::TextLayout::page, .latin_only = true, .alternatives = true});
        if (!read) return unexpected(std::move(read).error());
        for (platform::OcrTextLine& line : *read) {
            for (platform::OcrWordBox& word : line.words) word.text = with_likely_at_sign(word);
        }
        for (platform::OcrTextLine& line : stacked.on_screen(page, *read)) {
            lines.push_back(with_spaces_read_whole(whole, std::move(line)));
        }
    }
    return lines;
}

// Whether a line read alone may hold an address that its reading did not give whole: a word of it
// may be part of one, and none is one.
bool address_left_unread(const std::vector<platform::OcrTextLine>& alone, const ScreenLine& line) {
    bool part = false, whole = false;
    for_words_on(alone, line, [&](const platform::OcrWordBox&, const std::string& text) {
        part = part || may_be_address(text);
        whole = whole || read_address(text) == AddressReading::whole;
    });
    return part && !whole;
}

Result<ScreenReadings, std::string> read_screen(platform::OcrEngine& engine, const image::RgbaImage& readable) {
    auto whole = recognize_picture(engine, readable, {platform::TextLayout::screen});
    if (!whole) return unexpected(std::move(whole).error());
    ScreenReadings readings{std::move(*whole), {}, {}, {}};
    std::vector<ScreenLine> read_again;
    const StackedLines stacked(readable, [&](const ScreenLine& line) {
        const bool plain = read_plainly(readings.whole, line);
        if (!plain) read_again.push_back(line);
        return plain;
    });
    auto again = read_alone(engine, stacked, readings.whole);
    if (!again) return unexpected(std::move(again).error());
    readings.again = std::move(*again);
    readings.under_again = words_under(readings.whole, read_again);
    for (const double height : kRereadHeights) {
        const auto& last = readings.reread.empty() ? readings.again : readings.reread.back();
        std::erase_if(read_again, [&](const ScreenLine& line) { return !address_left_unread(last, line); });
        if (read_again.empty()) break;
        const StackedLines unread(
            readable, [&](const ScreenLine& line) { return std::ranges::find(read_again, line) == read_again.end(); },
            height);
        auto reread = read_alone(engine, unread, readings.whole);
        if (!reread) return unexpected(std::move(reread).error());
        readings.reread.push_back(std::move(*reread));
    }
    return readings;
}

bool on_one_row(const model::Rect& a, const model::Rect& b) {
    const double high = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return high >= kSharedLineHeight * std::min(a.h, b.h);
}

bool overlap(const model::Rect& a, const model::Rect& b) {
    const double wide = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    return wide > 0 && on_one_row(a, b);
}

model::Rect bounds_of(const model::Rect& a, const model::Rect& b) {
    const double left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

// Findings of one kind on one line whose rectangles overlap are one finding over both: two readings
// of one address, each of which may have missed a piece of it. Numbered again in order.
std::vector<model::PrivacyFinding> merged(std::vector<model::PrivacyFinding> findings) {
    std::vector<model::PrivacyFinding> kept;
    for (model::PrivacyFinding& finding : findings) {
        for (auto same = kept.begin(); same != kept.end();) {
            if (same->kind != finding.kind || !overlap(same->rect, finding.rect)) {
                ++same;
                continue;
            }
            finding.rect = bounds_of(finding.rect, same->rect);
            same = kept.erase(same);
        }
        kept.push_back(std::move(finding));
    }
    for (std::size_t i = 0; i < kept.size(); ++i) kept[i].id = std::string(kFindingIdPrefix) + std::to_string(i + 1);
    return kept;
}

double bottom_of(const OcrWordLine& line) {
    return std::ranges::max(line | std::views::transform([](const OcrWord& w) { return w.rect.y + w.rect.h; }));
}
double top_of(const OcrWordLine& line) {
    return std::ranges::min(line | std::views::transform([](const OcrWord& w) { return w.rect.y; }));
}
double height_of(const OcrWordLine& line) {
    return std::ranges::max(line | std::views::transform([](const OcrWord& w) { return w.rect.h; }));
}

// Whether `next` stands right under `line`, no further than `share` of their height below it, as the
// next line of a field or an editor that wrapped its text.
bool right_under(const OcrWordLine& line, const OcrWordLine& next, double share) {
    if (&line == &next) return false;
    const double height = std::max(height_of(line), height_of(next)), gap = top_of(next) - bottom_of(line);
    return gap > -kSharedLineHeight * height && gap <= share * height;
}

// Where the lines of a field begin on the row of `line`: at each of its words, and at the words
// that other lines of the reading hold right before its first word on the same row (a label the
// recogniser read as a line of its own, as "To:" before an address), no further apart than a space
// or two.
std::vector<double> row_starts(const OcrWordLine& line, const std::vector<OcrWordLine>& lines) {
    std::vector<double> starts;
    for (const OcrWord& word : line) starts.push_back(word.rect.x);
    const double height = height_of(line);
    for (double edge = line.front().rect.x, before = edge; before >= 0; edge = before) {
        before = -1;
        for (const OcrWordLine& other : lines) {
            for (const OcrWord& word : other) {
                const double right = word.rect.x + word.rect.w;
                if (on_one_row(word.rect, line.front().rect) && word.rect.x < edge && right <= edge &&
                    edge - right <= kLabelRoom * height) {
                    before = std::max(before, word.rect.x);
                }
            }
        }
        if (before >= 0) starts.push_back(before);
    }
    return starts;
}

// The words of `next` where the text that a field wrapped from `line` may go on: those that begin
// where a line of the field begins on the row of `line` (`starts`), at its left edge. Text beside
// the field may have been read into either line, before the field's words.
std::vector<std::size_t> wrap_starts(const OcrWordLine& line, std::span<const double> starts, const OcrWordLine& next) {
    const double height = std::max(height_of(line), height_of(next));
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < next.size(); ++i) {
        const auto below = [&](double start) { return std::abs(next[i].rect.x - start) <= height; };
        if (std::ranges::any_of(starts, below)) found.push_back(i);
    }
    return found;
}

// Whether the rest of a wrapped address goes on with a domain that the first part, `before`, left after
// a dot: the first part is no whole address without that dot, so the dot is none of a full stop after
// an address, and the rest begins as a domain's label does, with a small letter or a digit, not as a
// sentence after a full stop does.
bool domain_goes_on_after_dot(std::string_view before, std::string_view after) {
    before.remove_suffix(1);
    return read_address(before) != AddressReading::whole && begins_label(after.front());
}

// Whether the rest of a wrapped address, one word, goes on with a domain that the first part,
// `before`, began and left without a last label ("d.yamamoto@kyu" over "shu-netjp", its dot
// misread): a domain ends in one. The first part ends in a letter or a digit where the field cut it,
// not at a rule drawn after it; the rest begins as a label does, with a small letter, not as a
// number does, and joins letters with a hyphen or an underscore as a domain may, unlike a word of
// the text under a whole address read without its dots ("kyushu-netjp" over "report is"), or is
// all its line holds and begins at the field's edge (`alone`), as the end of an address a field
// wrapped does ("akimura@exa" over "mplenet").
bool domain_goes_on_unfinished(std::string_view before, std::string_view after, bool alone) {
    const auto joined_inside = [&](char c) {
        const std::size_t at = after.find(c);
        return at != std::string_view::npos && at > 0 && at + 1 < after.size() &&
               util::is_ascii_alphanumeric(after[at - 1]) && util::is_ascii_alphanumeric(after[at + 1]);
    };
    return read_address(before) == AddressReading::begun && util::is_ascii_alphanumeric(before.back()) &&
           is_small(after.front()) && (joined_inside('-') || joined_inside('_') || alone);
}

// 1 where word `i + 1` of a wrapped address's rest carries on the domain that word `i` left after a
// dot (a domain ends in a label, never in a dot): near it, without an at sign, beginning as a label
// does with a small letter or a digit; 0 where it does not.
std::size_t label_after(std::span<const OcrWord> rest, std::size_t i) {
    if (i + 1 >= rest.size() || !near(rest[i], rest[i + 1])) return 0;
    const std::string text = address_part(rest[i + 1]);
    const bool label = !text.empty() && begins_label(text.front()) && text.find('@') == std::string::npos &&
                       is_address_text(text, AddressRule::read);
    return label ? 1 : 0;
}

// An address that begins on one line and ends on the next: from word `first` of its line to word
// `last_on_next` of the next.
struct WrappedAddress {
    std::size_t first = 0;
    std::size_t last_on_next = 0;
};

// Whether the first part of an address, `before`, is left open and its rest, `after`, goes on with its
// domain: the first part holds the at sign and is no whole address, and ends at a joint
// ("contact@minato.") or in a label after a dot that the rest, a piece of a domain, carries on to a
// whole one ("staff@chiba.e" and "xample.com"); the rest begins as a label does and holds no at sign
// of its own.
bool goes_on_open_domain(std::string_view before, std::string_view after) {
    const std::size_t at = at_sign_of(before);
    if (at == std::string_view::npos || read_address(before) == AddressReading::whole) return false;
    const bool label_cut = before.find('.', at) != std::string_view::npos && is_domain_tail(after) &&
                           read_address(std::string(before).append(after)) == AddressReading::whole;
    return (is_joint(before.back()) || label_cut) && begins_label(after.front()) &&
           after.find('@') == std::string_view::npos;
}

// Whether the rest of an address, `after`, opens at a joint and goes on with the domain of its first
// part, `before`: the first part holds the at sign, and the rest begins with a dot, a hyphen or an
// underscore before a small letter or a digit (".example.org") and holds no at sign of its own.
bool goes_on_from_joint(std::string_view before, std::string_view after) {
    return at_sign_of(before) != std::string_view::npos && after.size() > 1 && is_joint(after.front()) &&
           after.front() != '@' && begins_label(after[1]) && after.find('@') == std::string_view::npos;
}

// The addresses that `line` wrapped onto `next` spells, read as one line with the words of `next`
// right after the last word of the first. Only where the break cut the address: its part on the
// first line holds the at sign and is no whole address without the rest, or ends or the rest begins
// at a joint, or the rest goes on with its domain; or the rest begins the next line with the at
// sign (`begins_line`: any line's last word may stand over an "@…" inside the line under it). And only
// where the rest goes on with the address: the first part is left open (a hyphen, an underscore, an
// at sign) or spells a whole address with it; where the rest begins the next line or the field's
// line under the first part's label (text beside the field may stand before it), also after a
// dot that is no full stop (domain_goes_on_after_dot) or after a domain left without its last label
// (domain_goes_on_unfinished); or the rest holds a piece of one itself (an at sign, a dot between
// letters). A next line further below than a wrapped line stands (not `close`) goes on only an
// open domain (goes_on_open_domain) or opens at a joint itself (goes_on_from_joint). `cut` tells
// where the recogniser cut a word of the first line, which stands where it was read.
std::vector<WrappedAddress> addresses_wrapped(const OcrWordLine& line, std::span<const OcrWord> next, bool begins_line,
                                              bool close, const CutWord& cut) {
    OcrWordLine joined = line;
    const OcrWord& last = line.back();
    const double shift = last.rect.x + last.rect.w - next.front().rect.x;
    for (const OcrWord& word : next)
        joined.push_back({word.text, {word.rect.x + shift, last.rect.y, word.rect.w, last.rect.h}});
    const std::size_t count = line.size();
    const CutWord cut_on_line = [&](const OcrWord& left, const OcrWord& right) {
        return cut && &right < joined.data() + count && cut(left, right);
    };
    std::vector<WrappedAddress> wrapped;
    for (const PersonalDataWords& found : find_personal_data_words(joined, cut_on_line, AddressRule::read)) {
        if (found.kind != model::PiiKind::Email || found.first >= count || found.last < count) continue;
        const std::span<const OcrWord> all(joined);
        const std::string before = joined_run_text(all.subspan(found.first, count - found.first), "");
        const std::string after = joined_run_text(all.subspan(count, found.last - count + 1), "");
        // A first part with no name or label in it ("@" alone, an icon read as one) begins no address.
        if (!std::ranges::any_of(before, is_word_character) || after.empty()) continue;
        // A field's lines begin at its edge, at or before its first part: a word under a later piece
        // of it ("is" under the "p" of "example. p") is text of the line under the field.
        if (next.front().rect.x > line[found.first].rect.x + height_of(line)) continue;
        const bool spells_whole = read_address(before + after) == AddressReading::whole;
        // Alone on its line at the field's edge, under the first part or under its label.
        const auto under = [&](std::size_t i) {
            return std::abs(next.front().rect.x - line[i].rect.x) <= height_of(line);
        };
        const bool under_label = found.first > 0 && under(found.first - 1);
        const bool alone = next.size() == 1 && (under(found.first) || under_label);
        // Under the label, the rest begins the field's line though text beside the field was read
        // into the next line before it.
        const bool opens_field_line = begins_line || under_label;
        const bool goes_on =
            (before.back() != '.' &&
             (is_joint(before.back()) || spells_whole ||
              (opens_field_line && found.last == count && domain_goes_on_unfinished(before, after, alone)))) ||
            (before.back() == '.' && opens_field_line && spells_whole && domain_goes_on_after_dot(before, after)) ||
            may_be_address(after);
        if (!goes_on) continue;
        // The first part holds the at sign, as read or read as a capital that the rest's domain
        // makes one ("kaidaGhirosaki-u." over "example.ac.jp").
        const std::size_t at = at_sign_of(before + after);
        const bool at_before = at != std::string::npos && at < before.size();
        if (!close && !goes_on_open_domain(before, after) && !goes_on_from_joint(before, after)) continue;
        const bool cut = at_before ? read_address(before) != AddressReading::whole || is_joint(before.back()) ||
                                         is_joint(after.front()) || is_domain_tail(after)
                                   : begins_line && after.front() == '@';
        if (!cut) continue;
        std::size_t end = found.last - count;
        if (after.back() == '.') end += label_after(next, end);
        // A field wraps the word that does not fit at the end of its line, so the rest ends within
        // the first line's width and that word: a longer one is other text under it.
        const double field_end = last.rect.x + last.rect.w + next.front().rect.w + height_of(line);
        if (next[end].rect.x + next[end].rect.w > field_end) continue;
        wrapped.push_back({found.first, end});
    }
    return wrapped;
}

// Where a line read again alone reads a date, a time or another ordinary number whose digits the
// whole reading read otherwise: in a face that the whole reading reads less well, "2019 0405" may
// come out as "2619 6405", which no date rule sets aside.
std::vector<model::Rect> ordinary_numbers_misread(const std::vector<OcrWordLine>& whole,
                                                  const std::vector<OcrWordLine>& again) {
    const auto digits = [](std::string_view text) {
        std::string kept;
        std::ranges::copy_if(text, std::back_inserter(kept), is_digit);
        return kept;
    };
    std::vector<model::Rect> places;
    for (const OcrWordLine& line : again) {
        const std::vector<bool> ordinary = ordinary_numbers(line);
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (!ordinary[i]) continue;
            std::string read_whole;
            for (const OcrWordLine& read : whole) {
                for (const OcrWord& word : read) {
                    if (overlap(word.rect, line[i].rect)) read_whole += digits(word.text);
                }
            }
            if (!read_whole.empty() && read_whole != digits(line[i].text)) places.push_back(line[i].rect);
        }
    }
    return places;
}

// The findings but the numbers over a place where an ordinary number was misread (`misread`): what
// the whole reading found there is that number read wrong.
std::vector<model::PrivacyFinding> without_misread_numbers(std::vector<model::PrivacyFinding> findings,
                                                           std::span<const model::Rect> misread) {
    std::erase_if(findings, [&](const model::PrivacyFinding& finding) {
        return finding.kind != model::PiiKind::Email &&
               std::ranges::any_of(misread, [&](const model::Rect& place) { return overlap(finding.rect, place); });
    });
    return findings;
}

// What lines read again as Latin text hold (detect_personal_data), but the IPv4 addresses that a
// version may read as: there a version's Japanese label is lost ("4.2.1.7" of "バージョン 4.2.1.7"),
// and only the screen's whole reading tells the two apart.
std::vector<model::PrivacyFinding> found_read_as_latin(const std::vector<OcrWordLine>& lines, const CutWord& cut,
                                                       const std::vector<OcrWordLine>& next_only) {
    const auto within = [](const model::Rect& a, const model::Rect& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    };
    std::vector<model::PrivacyFinding> found = detect_personal_data(lines, cut, next_only);
    std::erase_if(found, [&](const model::PrivacyFinding& finding) {
        if (finding.kind != model::PiiKind::IpAddress) return false;
        std::string text;
        for (const OcrWordLine& line : lines) {
            for (const OcrWord& word : line) {
                if (within(word.rect, finding.rect)) text += normalized_word(word);
            }
        }
        return !no_version_reads_as(text);
    });
    return found;
}

}  // namespace

CapturePrivacyScan scan_capture_privacy(platform::OcrEngine& engine, std::span<const std::uint8_t> image_bytes) {
    auto picture = decode_picture(image_bytes);
    if (!picture) return {{}, std::move(picture).error()};
    const image::RgbaImage readable = text_dark_on_white(*picture);
    auto readings = read_screen(engine, readable);
    if (!readings) return {{}, std::move(readings).error()};
    const auto cut = [&](const OcrWord& left, const OcrWord& right) {
        return drawn_between(*picture, left.rect, right.rect) || spaced_as_letters(readable, left.rect, right.rect);
    };
    const auto lines_of = [&](std::vector<platform::OcrTextLine>& reading) {
        return joined_side_by_side(readable_words(reading), cut);
    };
    std::vector<model::PrivacyFinding> findings;
    const auto keep = [&](std::vector<model::PrivacyFinding> found) {
        for (model::PrivacyFinding& finding : found) {
            finding.rect = finding.kind == model::PiiKind::Email ? widened_over_ink(*picture, readable, finding.rect)
                                                                 : widened_over_digits(readable, finding.rect);
            findings.push_back(std::move(finding));
        }
    };
    const std::vector<OcrWordLine> whole = lines_of(readings->whole), again = lines_of(readings->again);
    keep(without_misread_numbers(detect_personal_data(whole, cut), ordinary_numbers_misread(whole, again)));
    const std::vector<OcrWordLine> under_again = lines_of(readings->under_again);
    keep(found_read_as_latin(again, cut, under_again));
    for (auto& reread : readings->reread) keep(found_read_as_latin(lines_of(reread), cut, under_again));
    return {merged(std::move(findings)), std::nullopt};
}

std::vector<PersonalDataWords> find_personal_data_words(const OcrWordLine& line, const CutWord& cut,
                                                        AddressRule addresses) {
    return LineScan(line, cut, addresses).detect();
}

std::vector<model::PrivacyFinding> detect_personal_data(const std::vector<OcrWordLine>& lines, const CutWord& cut,
                                                        const std::vector<OcrWordLine>& next_only) {
    std::vector<model::PrivacyFinding> findings;
    const auto add = [&](model::PiiKind kind, std::span<const OcrWord> words) {
        model::PrivacyFinding& finding = findings.emplace_back();
        finding.id = std::string(kFindingIdPrefix) + std::to_string(findings.size());
        finding.kind = kind;
        finding.rect = bounding_box(words);
    };
    for (const OcrWordLine& line : lines) {
        for (const PersonalDataWords& found : find_personal_data_words(line, cut, AddressRule::read)) {
            add(found.kind, std::span(line).subspan(found.first, found.last - found.first + 1));
        }
    }
    for (const OcrWordLine& line : lines) {
        // Found only for a line with another right under it: most lines have none.
        std::optional<std::vector<double>> starts;
        const auto wrapped_onto = [&](const OcrWordLine& next) {
            if (!right_under(line, next, kOpenWrapGap)) return;
            if (!starts) starts = row_starts(line, lines);
            const bool close = right_under(line, next, kWrapGap);
            // From the right: text beside the field stands left of it.
            for (const std::size_t start : wrap_starts(line, *starts, next) | std::views::reverse) {
                const std::span<const OcrWord> rest = std::span(next).subspan(start);
                const std::vector<WrappedAddress> wrapped = addresses_wrapped(line, rest, start == 0, close, cut);
                for (const WrappedAddress& address : wrapped) {
                    add(model::PiiKind::Email, std::span(line).subspan(address.first));
                    add(model::PiiKind::Email, rest.first(address.last_on_next + 1));
                }
                if (!wrapped.empty()) return;
            }
        };
        std::ranges::for_each(lines, wrapped_onto);
        std::ranges::for_each(next_only, wrapped_onto);
    }
    return findings;
}

}  // namespace zv::privacy
