/*
 * Burns a sentence into the bottom of a picture. The sizes come from the picture's own size; the
 * text is cut into paragraphs and then into lines that fit the wrap width, the band's rows are
 * darkened, and the line masks are blended over them. Text is held as UTF-32 while lines are
 * broken, so that a cut falls between code points, and goes back to UTF-8 for the text drawing. A
 * text that yields no drawable line leaves the picture untouched, without an error to the caller.
 */
#include "exporter/picture/caption_band.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "exporter/export_context.hpp"
#include "util/unicode_text.hpp"

namespace zv::exporter {
namespace {

using platform::TextMask;

constexpr std::uint32_t kMinWidth = 60, kMinHeight = 40;
constexpr std::size_t kMostLines = 4;
constexpr float kDarkening = 0.36f;
constexpr float kTextOpacity = 0.98f;

std::int32_t round_float(float value) { return static_cast<std::int32_t>(std::round(value)); }

// Clamps before narrowing, so that a value beyond the byte range cannot wrap round: 91.8 becomes
// 92 and 256.2 becomes 255.
std::uint8_t clamp_byte(float value) { return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f)); }

// The text's lines, split at line feeds (with an optional carriage return before them), trimmed,
// without empty ones.
std::vector<std::u32string> paragraphs(std::string_view text) {
    std::vector<std::u32string> parts;
    while (true) {
        // After the last feed `feed` is npos: substr then takes all that is left and the loop
        // returns. "A\r\n\n B" gives the two parts "A" and "B".
        const std::size_t feed = text.find('\n');
        const std::string_view part = util::trim_unicode_whitespace(text.substr(0, feed));
        if (!part.empty()) parts.push_back(util::utf8_to_utf32(part));
        if (feed == std::string_view::npos) return parts;
        text.remove_prefix(feed + 1);
    }
}

// Cuts paragraphs into line masks for one font size and wrap width. It keeps only a reference to
// the text drawing, which must outlive it.
class LineBreaker {
public:
    LineBreaker(const platform::TextDrawing& drawing, std::int32_t font_size, std::int32_t wrap_width)
        : drawing_(drawing), font_size_(font_size), wrap_width_(wrap_width) {}

    // Breaks one paragraph into lines between any two characters, each as long as fits the wrap
    // width, until the band has its most lines. Candidates are only measured; the chosen lines are
    // drawn at the same size they were measured at.
    void add_paragraph(const std::u32string& chars, std::vector<TextMask>& lines) const {
        std::size_t start = 0;
        while (start < chars.size() && lines.size() < kMostLines) {
            const std::u32string_view rest = std::u32string_view(chars).substr(start);
            const auto whole = measure(rest);
            // A failed measurement gives up the rest of this paragraph; lines already added stay,
            // and the caller goes on with the next paragraph.
            if (!whole) return;
            // A single character is accepted at any width, as it cannot be split further;
            // blend_line cuts off what runs past the picture's edge.
            if (whole->width <= wrap_width_ || rest.size() == 1) {
                if (auto line = draw(rest)) lines.push_back(std::move(*line));
                return;
            }
            const std::size_t fitting = longest_fitting_prefix(rest);
            // A piece that cannot be drawn is left out and does not count toward the most lines.
            // `start` still moves on by at least one character, which keeps the loop finite.
            if (auto piece = draw(rest.substr(0, fitting))) lines.push_back(std::move(*piece));
            start += fitting;
        }
    }

private:
    platform::TextFont font() const { return {font_size_, platform::kWeightSemibold}; }

    std::optional<platform::TextSize> measure(std::u32string_view chars) const {
        auto size = drawing_.measure_line(util::utf32_to_utf8(chars), font());
        if (!size || size->width <= 0 || size->height <= 0) return std::nullopt;
        return size;
    }

    std::optional<TextMask> draw(std::u32string_view chars) const {
        return rasterize_text_mask(drawing_, util::utf32_to_utf8(chars), font_size_);
    }

    // Binary search over measured prefixes; at least one character.
    std::size_t longest_fitting_prefix(std::u32string_view chars) const {
        // Relies on a longer prefix not being narrower than a shorter one. `best` starts at 1 so
        // that the caller advances even when the first character is too wide or cannot be
        // measured. With 10 characters of which 6 fit, the middles tried are 5, 8, 6 and 7, and
        // the result is 6.
        std::size_t low = 1, high = chars.size(), best = 1;
        while (low <= high) {
            const std::size_t middle = (low + high) / 2;
            const auto size = measure(chars.substr(0, middle));
            if (!size) break;
            if (size->width > wrap_width_) {
                // `middle` is at least 1, so this unsigned value cannot go below 0.
                high = middle - 1;
            } else {
                best = middle;
                low = middle + 1;
            }
        }
        return best;
    }

    const platform::TextDrawing& drawing_;
    std::int32_t font_size_;
    std::int32_t wrap_width_;
};

void darken_rows(RgbaImage& image, std::uint32_t top) {
    // One lookup per channel: the band covers a good part of a large picture.
    static const auto darkened = [] {
        std::array<std::uint8_t, 256> table{};
        // White falls to 92 (255 × 0.36 = 91.8) and black stays 0.
        for (int v = 0; v < 256; ++v) table[v] = clamp_byte(static_cast<float>(v) * kDarkening);
        return table;
    }();
    for (std::uint32_t y = top; y < image.height; ++y) {
        std::uint8_t* p = pixel_at(image, 0, y);
        for (std::uint32_t x = 0; x < image.width; ++x, p += 4) {
            p[0] = darkened[p[0]], p[1] = darkened[p[1]], p[2] = darkened[p[2]];
        }
    }
}

// Blends the line toward white by its coverage, never above the band's top row.
void blend_line(RgbaImage& image, const TextMask& line, std::int64_t left, std::int64_t top, std::int64_t band_top) {
    for (std::int32_t my = 0; my < line.height; ++my) {
        const std::int64_t y = top + my;
        if (y < band_top || y < 0 || y >= image.height) continue;
        for (std::int32_t mx = 0; mx < line.width; ++mx) {
            const std::uint8_t coverage = line.at(mx, my);
            const std::int64_t x = left + mx;
            if (coverage == 0 || x < 0 || x >= image.width) continue;
            // Full coverage gives 0.98, so a trace of the picture remains: a channel darkened to
            // 92 ends at 92 × 0.02 + 249.9, rounded to 252.
            const float a = std::min(static_cast<float>(coverage) / 255.0f * kTextOpacity, 1.0f);
            std::uint8_t* p = pixel_at(image, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            for (int c = 0; c < 3; ++c) p[c] = clamp_byte(static_cast<float>(p[c]) * (1 - a) + a * 255);
        }
    }
}

}  // namespace

CaptionSizes caption_sizes(std::uint32_t width, std::uint32_t height) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // A picture of 1000 × 600 gets font size 28, wrap width 920, line gap 7, padding 12 and band
    // limit 270. The lower bounds matter on small pictures: a width of 300 would give font size 8
    // and gets 13.
    const std::int32_t font_size = std::max(round_float(0.028f * w), 13);
    return {font_size, std::max(round_float(0.92f * w), 40),
            std::max(round_float(0.25f * static_cast<float>(font_size)), 3),
            std::max(round_float(0.42f * static_cast<float>(font_size)), 6), round_float(0.45f * h)};
}

std::optional<TextMask> rasterize_text_mask(const platform::TextDrawing& drawing, std::string_view text,
                                            std::int32_t font_size) {
    auto mask = drawing.draw_line(text, platform::TextFont{font_size, platform::kWeightSemibold});
    if (!mask || mask->width <= 0 || mask->height <= 0) return std::nullopt;
    return mask;
}

void draw_telop_caption(RgbaImage& image, std::string_view text, const platform::TextDrawing& drawing) {
    text = util::trim_unicode_whitespace(text);
    if (image.width < kMinWidth || image.height < kMinHeight || text.empty()) return;
    const CaptionSizes sizes = caption_sizes(image.width, image.height);

    std::vector<TextMask> lines;
    const LineBreaker breaker(drawing, sizes.font_size, sizes.wrap_width);
    for (const auto& paragraph : paragraphs(text)) {
        if (lines.size() == kMostLines) break;
        breaker.add_paragraph(paragraph, lines);
    }
    if (lines.empty()) return;

    std::int64_t total = static_cast<std::int64_t>(lines.size() - 1) * sizes.line_gap;
    for (const auto& line : lines) total += line.height;
    // Four lines of 30 rows with gaps of 7 make a total of 141; with padding 12 above and below,
    // the band is 165 rows high, unless the limit is lower.
    const std::int64_t band_height =
        std::max<std::int64_t>(std::min<std::int64_t>(total + 2 * sizes.padding, sizes.band_limit), 1);
    const std::int64_t band_top = std::max<std::int64_t>(std::int64_t{image.height} - band_height, 0);
    darken_rows(image, static_cast<std::uint32_t>(band_top));

    // When the limit has cut the band below the text's height, the difference is negative and the
    // text starts 2 rows below the band's top. Lines then run past the picture's lower edge, where
    // blend_line drops the rows.
    std::int64_t top = band_top + std::max<std::int64_t>((band_height - total) / 2, 2);
    for (const auto& line : lines) {
        const std::int64_t left = std::max<std::int64_t>((std::int64_t{image.width} - line.width) / 2, 0);
        blend_line(image, line, left, top, band_top);
        top += line.height + sizes.line_gap;
    }
}

void draw_caption_for_capture(const model::CaptureItem& capture, RgbaImage& image, const RenderContext& render) {
    if (!render.captions) return;
    // The lookup is by address, so `capture` must be the very object the map was filled with; an
    // equal copy finds no sentence.
    const auto entry = render.captions->find(&capture);
    if (entry != render.captions->end()) draw_telop_caption(image, entry->second, render.text());
}

}  // namespace zv::exporter
