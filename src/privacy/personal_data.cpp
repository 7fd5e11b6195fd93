#include "privacy/personal_data.hpp"

#include <algorithm>
#include <cmath>

#include "privacy/pii_rules.hpp"
#include "privacy/privacy_texts.hpp"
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

// Two neighbouring words that a recogniser may have cut out of one e-mail address: no wider apart
// than about a character, and one of them ends or begins at a dot, hyphen, underscore or at sign.
bool address_continues(const OcrWord& left, const OcrWord& right) {
    const double gap = right.rect.x - (left.rect.x + left.rect.w);
    if (gap > std::max(left.rect.h, right.rect.h)) return false;
    const std::string left_text = normalized_word(left), right_text = normalized_word(right);
    const auto at_joint = [](char c) { return kAddressJoints.find(c) != std::string_view::npos; };
    return (!left_text.empty() && at_joint(left_text.back())) || (!right_text.empty() && at_joint(right_text.front()));
}

class FindingList {
public:
    void add(model::PiiKind kind, const model::Rect& rect) {
        model::PrivacyFinding finding;
        finding.id = std::string(kFindingIdPrefix) + std::to_string(findings_.size() + 1);
        finding.kind = kind;
        finding.rect = rect;
        findings_.push_back(std::move(finding));
    }
    std::vector<model::PrivacyFinding> take() { return std::move(findings_); }

private:
    std::vector<model::PrivacyFinding> findings_;
};

// Consecutive words of a line, from `first` to `last`.
struct Span {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t size() const { return last - first + 1; }
};

// The words of one line, each used by at most one finding.
class LineScan {
public:
    LineScan(const OcrWordLine& line, FindingList& findings)
        : line_(line), used_(line.size(), false), findings_(findings) {}

    void detect() {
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
    }

private:
    std::span<const OcrWord> words(const Span& span) const { return {line_.data() + span.first, span.size()}; }
    bool free(std::size_t i) const { return i < line_.size() && !used_[i]; }

    void add(model::PiiKind kind, const Span& span) {
        findings_.add(kind, bounding_box(words(span)));
        std::fill(used_.begin() + span.first, used_.begin() + span.last + 1, true);
    }

    // A word's finding, taking in the neighbours that belong to the same address or number.
    Span widened(std::size_t i, model::PiiKind kind) const {
        if (kind == model::PiiKind::Email) return split_address(i).value_or(Span{i, i});
        if (kind == model::PiiKind::Phone) return whole_number(i);
        return {i, i};
    }

    // The e-mail address that the words around word `i` spell when read without the spaces the
    // recogniser saw at its dots, hyphens, underscores or at sign: the local part's pieces before,
    // and the domain's pieces after until the address is whole.
    std::optional<Span> split_address(std::size_t i) const {
        Span span{i, i};
        const auto fits = [&](std::size_t j) {
            return span.size() < kLongestRun && free(j) && is_address_text(normalized_word(line_[j]));
        };
        while (span.first > 0 && fits(span.first - 1) && address_continues(line_[span.first - 1], line_[span.first])) {
            --span.first;
        }
        const auto is_address = [&] {
            return classify_text(joined_run_text(words(span), "")) == model::PiiKind::Email;
        };
        while (!is_address() && fits(span.last + 1) && address_continues(line_[span.last], line_[span.last + 1])) {
            ++span.last;
        }
        if (is_address()) return span;
        return std::nullopt;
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
    std::vector<bool> used_;
    FindingList& findings_;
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

}  // namespace

CapturePrivacyScan scan_capture_privacy(platform::OcrEngine& engine, std::span<const std::uint8_t> image_bytes) {
    auto run = run_ocr(engine, image_bytes);
    if (!run) return {{}, std::move(run).error()};
    return {detect_personal_data(readable_words(run->lines)), std::nullopt};
}

std::vector<model::PrivacyFinding> detect_personal_data(const std::vector<OcrWordLine>& lines) {
    FindingList findings;
    for (const OcrWordLine& line : lines) LineScan(line, findings).detect();
    return findings.take();
}

}  // namespace zv::privacy
