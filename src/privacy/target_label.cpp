#include "privacy/target_label.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/image_codec.hpp"
#include "privacy/label_picture.hpp"
#include "privacy/personal_data_text.hpp"
#include "privacy/privacy_texts.hpp"
#include "privacy/text_recognition.hpp"
#include "util/unicode_text.hpp"

namespace zv::privacy {

namespace {

constexpr std::uint32_t kMinReadableSide = 4;

struct Region {
    std::uint32_t x, y, width, height;
};

std::uint32_t clamp_to_u32(double v) {
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return UINT32_MAX;
    return static_cast<std::uint32_t>(v);
}

// The area clipped to a picture of at least 1 × 1 pixel; positions round down, sizes up.
Region clip(const model::Rect& area, std::uint32_t width, std::uint32_t height) {
    const std::uint32_t x = std::min(clamp_to_u32(std::isnan(area.x) ? 0 : std::floor(area.x)), width - 1);
    const std::uint32_t y = std::min(clamp_to_u32(std::isnan(area.y) ? 0 : std::floor(area.y)), height - 1);
    const std::uint32_t w = std::clamp(clamp_to_u32(std::isnan(area.w) ? 1 : std::ceil(area.w)), 1u, width - x);
    const std::uint32_t h = std::clamp(clamp_to_u32(std::isnan(area.h) ? 1 : std::ceil(area.h)), 1u, height - y);
    return {x, y, w, h};
}

zv::image::RgbaImage crop(const zv::image::RgbaImage& image, const Region& r) {
    zv::image::RgbaImage out{r.width, r.height, std::vector<std::uint8_t>(std::size_t{r.width} * r.height * 4)};
    const std::size_t row_bytes = std::size_t{r.width} * 4;
    for (std::uint32_t row = 0; row < r.height; ++row) {
        const std::size_t from = ((std::size_t{r.y} + row) * image.width + r.x) * 4;
        std::memcpy(out.pixels.data() + row * row_bytes, image.pixels.data() + from, row_bytes);
    }
    return out;
}

bool is_alphanumeric(const util::Utf8Char& c) {
    const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c.code_point)));
    return c.valid && (u_hasBinaryProperty(static_cast<UChar32>(c.code_point), UCHAR_ALPHABETIC) ||
                       type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER);
}

bool has_alphanumeric(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const util::Utf8Char c = util::decode_utf8_at(text, i);
        if (is_alphanumeric(c)) return true;
        i += c.length;
    }
    return false;
}

// The characters of a word, as code points.
std::u32string code_points(std::string_view word) {
    std::u32string points;
    for (std::size_t i = 0; i < word.size();) {
        const util::Utf8Char c = util::decode_utf8_at(word, i);
        points.push_back(c.code_point);
        i += c.length;
    }
    return points;
}

// Signs that a label is written with on their own: "Save & Close", a calculator's "+" and "=".
bool is_label_sign(char32_t c) {
    return std::u32string_view(U"&+=×÷−±%#@$€¥£＆＋＝％＃＠").find(c) != std::u32string_view::npos;
}

// A word made of nothing a label is written with: the recogniser's reading of a border, a
// separator, a drop-down arrow or a spin button's minus ("|", "—", "ーー"; a long-vowel mark on its
// own is a dash, and so is a lone 一).
bool is_noise_word(std::string_view word) {
    if (word == "\u4E00") return true;
    for (std::size_t i = 0; i < word.size();) {
        const util::Utf8Char c = util::decode_utf8_at(word, i);
        if (is_label_sign(c.code_point)) return false;
        if (is_alphanumeric(c) && c.code_point != U'ー' && c.code_point != U'ｰ') return false;
        i += c.length;
    }
    return true;
}

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// The word without an underline between two letters, as a keyboard mnemonic is read ("S_elect").
std::string without_mnemonic(std::string_view word) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const bool between_letters = word[i] == '_' && i > 0 && i + 1 < word.size() &&
                                     is_ascii_letter(static_cast<unsigned char>(word[i - 1])) &&
                                     is_ascii_letter(static_cast<unsigned char>(word[i + 1]));
        if (!between_letters) out.push_back(word[i]);
    }
    return out;
}

// An icon read as a letter comes out in lower case ("e Record", "Save As x"); a capital on its own
// is a word of the label ("Plan B").
bool is_lone_small_letter(const std::string& word) {
    const std::u32string points = code_points(word);
    return points.size() == 1 && points[0] >= U'a' && points[0] <= U'z';
}

// The byte length of the first `count` characters of `text`.
std::size_t prefix_bytes(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) i += util::decode_utf8_at(text, i).length;
    return i;
}

}  // namespace

std::string clean_label_reading(std::string_view reading) {
    const std::vector<std::string_view> split = util::split_at_unicode_whitespace(reading);
    const std::vector<std::string> read(split.begin(), split.end());
    std::vector<std::string> words;
    for (const std::string& word : read) {
        if (is_noise_word(word)) continue;
        // A mnemonic's underline read into a word that is read again without it.
        const std::string plain = without_mnemonic(word);
        words.push_back(plain != word && std::ranges::find(read, plain) != read.end() ? plain : word);
    }
    // An icon beside the text, read as a letter: only where a real word stands beside it.
    const bool has_word = std::ranges::any_of(words, [](const std::string& w) { return code_points(w).size() > 1; });
    if (has_word && words.size() > 1 && is_lone_small_letter(words.front())) words.erase(words.begin());
    if (has_word && words.size() > 1 && is_lone_small_letter(words.back())) words.pop_back();
    // The text read twice, from its two renderings (a pressed face and its shadow).
    const std::size_t half = words.size() / 2;
    if (half > 0 && words.size() % 2 == 0 && std::equal(words.begin(), words.begin() + half, words.begin() + half)) {
        words.resize(half);
    }
    // The ticks or marks of a scale: no word of a label is that short all through.
    if (words.size() >= 3 &&
        std::ranges::all_of(words, [](const std::string& w) { return code_points(w).size() == 1; })) {
        return {};
    }
    if (words == read) return std::string(util::trim_unicode_whitespace(reading));
    std::string cleaned;
    for (const std::string& word : words) {
        if (!cleaned.empty()) cleaned.push_back(' ');
        cleaned.append(word);
    }
    return cleaned;
}

std::optional<std::string> recognize_target_label(platform::OcrEngine& engine, std::span<const std::uint8_t> png,
                                                  const model::Rect& area, bool only_if_ready) {
    const auto image = zv::image::decode_image(png);
    if (!image || image->width == 0 || image->height == 0) return std::nullopt;
    const Region region = clip(area, image->width, image->height);
    if (region.width < kMinReadableSide || region.height < kMinReadableSide) return std::nullopt;

    const auto prepared = prepare_label_picture(crop(*image, region));
    if (!prepared) return std::nullopt;
    const auto encoded = zv::image::encode_png(prepared->image);
    if (!encoded) return std::nullopt;

    const platform::OcrOptions options{
        prepared->single_line ? platform::TextLayout::single_line : platform::TextLayout::page, only_if_ready};
    std::string joined;
    for (const model::OcrLine& line : recognize_capture_text(engine, *encoded, options).lines) {
        if (!joined.empty()) joined.push_back(' ');
        joined.append(line.text);
    }
    const std::string reading = clean_label_reading(joined);
    if (!has_alphanumeric(reading)) return std::nullopt;
    // Masked before it is cut short, while every address and number in it is whole.
    const std::string label = mask_personal_data_in_text(reading);
    std::string truncated = truncate_target_label(label);
    if (truncated.size() < label.size()) truncated.append(kLabelEllipsis);
    return truncated;
}

std::string truncate_target_label(std::string_view text) {
    return std::string(text.substr(0, prefix_bytes(text, kMaxLabelCharacters)));
}

}  // namespace zv::privacy
