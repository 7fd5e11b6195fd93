#include "privacy/personal_data.hpp"

#include <algorithm>
#include <cmath>

#include "privacy/pii_rules.hpp"
#include "privacy/privacy_texts.hpp"
#include "privacy/text_recognition.hpp"
#include "privacy/word_tokens.hpp"
#include "util/unicode_text.hpp"

namespace zv::privacy {

namespace {

constexpr std::size_t kLongestRun = 6;
constexpr std::size_t kShortestRun = 2;

// Runs of words are joined only for kinds whose numbers a recogniser may split into groups.
bool is_run_kind(model::PiiKind kind) {
    using model::PiiKind;
    return kind == PiiKind::Phone || kind == PiiKind::CreditCard || kind == PiiKind::MyNumber || kind == PiiKind::Iban;
}

std::optional<model::PiiKind> classify_word(const OcrWord& word) {
    for (const std::string& token : split_ocr_word_tokens(word.text)) {
        if (const auto kind = classify_pii_token(token)) return kind;
    }
    return std::nullopt;
}

std::string joined_run_text(std::span<const OcrWord> run) {
    std::string joined;
    for (const OcrWord& word : run) {
        if (!joined.empty()) joined.push_back(' ');
        normalize_fullwidth_text(util::trim_unicode_whitespace(word.text), joined);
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

void detect_in_line(const OcrWordLine& line, FindingList& findings) {
    std::vector<bool> used(line.size(), false);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (const auto kind = classify_word(line[i])) {
            findings.add(*kind, line[i].rect);
            used[i] = true;
        }
    }
    const auto any_used = [&](std::size_t from, std::size_t count) {
        return std::any_of(used.begin() + from, used.begin() + from + count, [](bool u) { return u; });
    };
    for (std::size_t i = 0; i < line.size();) {
        std::size_t advance = 1;
        for (std::size_t k = kLongestRun; !used[i] && k >= kShortestRun; --k) {
            if (i + k > line.size() || any_used(i, k)) continue;
            const std::span<const OcrWord> run(line.data() + i, k);
            const auto kind = classify_pii_token(joined_run_text(run));
            if (!kind || !is_run_kind(*kind)) continue;
            findings.add(*kind, bounding_box(run));
            std::fill(used.begin() + i, used.begin() + i + k, true);
            advance = k;
            break;
        }
        i += advance;
    }
}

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
    for (const OcrWordLine& line : lines) detect_in_line(line, findings);
    return findings.take();
}

}  // namespace zv::privacy
