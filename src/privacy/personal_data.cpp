#include "privacy/personal_data.hpp"

#include <algorithm>
#include <cmath>

#include "image/rgba_image.hpp"
#include "privacy/pii_rules.hpp"
#include "privacy/privacy_texts.hpp"
#include "privacy/screen_picture.hpp"
#include "privacy/text_recognition.hpp"
#include "privacy/word_tokens.hpp"
#include "util/ascii.hpp"
#include "util/unicode_text.hpp"

namespace zv::privacy {

namespace {

constexpr std::size_t kLongestRun = 6;
constexpr std::size_t kShortestRun = 2;

// Where a recogniser may see a space inside an e-mail address, and what an address is made of.
constexpr std::string_view kAddressJoints = ".-_@";
constexpr std::string_view kAddressPunctuation = ".-_@+%";
// Pieces of one word lie closer together than this share of their height: a space is wider.
constexpr double kTouchingGap = 0.15;
// Brightness differences in the room between two words above this show something drawn there.
constexpr int kDrawnContrast = 32;
constexpr double kFaintEdge = 1;

// Runs of words are joined only for kinds whose numbers a recogniser may split into groups.
bool is_run_kind(model::PiiKind kind) {
    using model::PiiKind;
    return kind == PiiKind::Phone || kind == PiiKind::CreditCard || kind == PiiKind::MyNumber || kind == PiiKind::Iban;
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

bool is_address_text(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return util::is_ascii_alphanumeric(c) || kAddressPunctuation.find(c) != std::string_view::npos;
    });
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

// The words of one line, each used by at most one finding.
class LineScan {
public:
    LineScan(const OcrWordLine& line, const CutWord& cut) : line_(line), cut_(cut), used_(line.size(), false) {}

    std::vector<PersonalDataWords> detect() && {
        std::vector<std::pair<std::size_t, model::PiiKind>> single;
        for (std::size_t i = 0; i < line_.size(); ++i) {
            if (const auto kind = classify_text(line_[i].text)) {
                single.emplace_back(i, *kind);
                used_[i] = true;
            }
        }
        for (const auto& [i, kind] : single) add(kind, widened(i, kind));
        for (std::size_t i = 0; i < line_.size(); ++i) {
            if (used_[i] || line_[i].text.find('@') == std::string::npos) continue;
            if (const auto address = split_address(i)) add(model::PiiKind::Email, *address);
        }
        find_runs();
        return std::move(found_);
    }

private:
    std::span<const OcrWord> words(const Span& span) const { return {line_.data() + span.first, span.size()}; }
    bool free(std::size_t i) const { return i < line_.size() && !used_[i]; }

    void add(model::PiiKind kind, const Span& span) {
        found_.push_back({span.first, span.last, kind});
        std::fill(used_.begin() + span.first, used_.begin() + span.last + 1, true);
    }

    // A word's finding, taking in the neighbours that belong to the same address or number.
    Span widened(std::size_t i, model::PiiKind kind) const {
        if (kind == model::PiiKind::Email) return split_address(i).value_or(Span{i, i});
        if (kind == model::PiiKind::Phone) return whole_number(i);
        return {i, i};
    }

    // Two pieces of one word: touching, or with something drawn between them that cut the word.
    bool one_word(const OcrWord& left, const OcrWord& right) const {
        if (gap_between(left, right) <= kTouchingGap * std::max(left.rect.h, right.rect.h)) return true;
        return near(left, right) && cut_ && cut_(left, right);
    }

    // A piece of an address's local part before `first`: a piece of the same word, or a near piece
    // joined to it at a dot, hyphen, underscore or at sign.
    bool goes_on_before(const OcrWord& before, const OcrWord& first) const {
        return one_word(before, first) || (near(before, first) && (ends_at_joint(before) || begins_at_joint(first)));
    }

    // A piece after `last`: any near piece while the address is not whole yet ("exam", then
    // "ple.co.jp"); once it is, a piece that carries it on from a joint (".co", then ".jp") or a
    // piece of the same word, but not a word after the full stop that ended a sentence.
    bool goes_on_after(const OcrWord& last, const OcrWord& next, bool whole) const {
        if (!whole) return near(last, next);
        return one_word(last, next) || (near(last, next) && begins_at_joint(next));
    }

    // The e-mail address that the words around word `i` spell when read without the spaces the
    // recogniser saw inside it: the pieces of its local part before, and after it every piece it
    // goes on with, as far as it still reads as an address.
    std::optional<Span> split_address(std::size_t i) const {
        Span span{i, i};
        const auto fits = [&](std::size_t j) {
            return span.size() < kLongestRun && free(j) && is_address_text(normalized_word(line_[j]));
        };
        while (span.first > 0 && fits(span.first - 1) && goes_on_before(line_[span.first - 1], line_[span.first])) {
            --span.first;
        }
        const auto is_address = [&] {
            return classify_text(joined_run_text(words(span), "")) == model::PiiKind::Email;
        };
        std::optional<Span> address;
        if (is_address()) address = span;
        while (fits(span.last + 1) && goes_on_after(line_[span.last], line_[span.last + 1], address.has_value())) {
            ++span.last;
            if (is_address()) address = span;
        }
        return address;
    }

    // The telephone number of word `i` with the neighbours that still read as one number with it.
    Span whole_number(std::size_t i) const {
        Span span{i, i};
        const auto reads_as_phone = [&](Span wider) {
            return wider.size() <= kLongestRun &&
                   classify_pii_token(joined_run_text(words(wider), " ")) == model::PiiKind::Phone;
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
                const auto kind = classify_pii_token(joined_run_text(words(run), " "));
                if (!kind || !is_run_kind(*kind)) continue;
                add(*kind, run);
                advance = k;
                break;
            }
            i += advance;
        }
    }

    const OcrWordLine& line_;
    const CutWord& cut_;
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

// Something drawn between two words of the picture: the room between their boxes is not all of one
// brightness, as the background of a space is. A pixel at each side may hold a letter's faint edge.
bool drawn_between(const image::RgbaImage& picture, const model::Rect& left, const model::Rect& right) {
    const auto column = [&](double x) { return static_cast<std::int64_t>(std::clamp(x, 0.0, double(picture.width))); };
    const auto row = [&](double y) { return static_cast<std::int64_t>(std::clamp(y, 0.0, double(picture.height))); };
    const std::int64_t from = column(std::ceil(left.x + left.w) + kFaintEdge);
    const std::int64_t to = column(std::floor(right.x) - kFaintEdge);
    const std::int64_t top = row(std::floor(std::min(left.y, right.y)));
    const std::int64_t bottom = row(std::ceil(std::max(left.y + left.h, right.y + right.h)));
    int darkest = 255, brightest = 0;
    for (std::int64_t y = top; y < bottom; ++y) {
        for (std::int64_t x = from; x < to; ++x) {
            const int luma = image::luma(&picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4]);
            darkest = std::min(darkest, luma);
            brightest = std::max(brightest, luma);
        }
    }
    return brightest - darkest > kDrawnContrast;
}

}  // namespace

CapturePrivacyScan scan_capture_privacy(platform::OcrEngine& engine, std::span<const std::uint8_t> image_bytes) {
    auto picture = decode_picture(image_bytes);
    if (!picture) return {{}, std::move(picture).error()};
    const image::RgbaImage readable = text_dark_on_white(*picture);
    auto lines = recognize_picture(engine, readable, {platform::TextLayout::screen});
    if (!lines) return {{}, std::move(lines).error()};
    const auto cut = [&](const OcrWord& left, const OcrWord& right) {
        return drawn_between(*picture, left.rect, right.rect);
    };
    return {detect_personal_data(readable_words(*lines), cut), std::nullopt};
}

std::vector<PersonalDataWords> find_personal_data_words(const OcrWordLine& line, const CutWord& cut) {
    return LineScan(line, cut).detect();
}

std::vector<model::PrivacyFinding> detect_personal_data(const std::vector<OcrWordLine>& lines, const CutWord& cut) {
    std::vector<model::PrivacyFinding> findings;
    for (const OcrWordLine& line : lines) {
        for (const PersonalDataWords& found : find_personal_data_words(line, cut)) {
            const std::span<const OcrWord> words(line.data() + found.first, found.last - found.first + 1);
            model::PrivacyFinding& finding = findings.emplace_back();
            finding.id = std::string(kFindingIdPrefix) + std::to_string(findings.size());
            finding.kind = found.kind;
            finding.rect = bounding_box(words);
        }
    }
    return findings;
}

}  // namespace zv::privacy
