#include "realistic_screenshot.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "image/captured_image.hpp"

namespace zv::bench {
namespace {

constexpr const char* kWords[] = {"売上",  "経費",   "請求書", "Invoice", "Total",  "承認", "部署",    "Q3",
                                  "東京",  "大阪",   "Report", "合計",    "Status", "完了", "Pending", "顧客",
                                  "Order", "発注日", "数量",   "単価",    "Amount", "備考", "Region",  "担当"};
constexpr const char* kSentences[] = {
    "経費精算の申請は毎月25日までに提出してください。承認後、翌月の給与と合わせて振り込まれます。",
    "The quarterly report summarises revenue, costs and the forecast for the next two quarters.",
    "領収書の画像を添付し、勘定科目と部署コードを選択してから「送信」をクリックします。",
    "Open the portal, sign in with your company account and choose Settings > Notifications.",
    "システムメンテナンスのため、土曜日の22時から翌朝6時までサービスを停止します。",
    "If the upload fails, check the file size (at most 20 MB) and try again from the list.",
};

struct Random {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double unit() { return static_cast<double>(next() % 10000) / 10000.0; }
};

void text(cairo_t* cr, const std::string& words, double x, double y, const char* font, double r, double g, double b) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, words.c_str(), -1);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(description);
    g_object_unref(layout);
}

void rounded(cairo_t* cr, double x, double y, double w, double h, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A photograph's worth of detail: smooth colour fields with fine grain.
void photo(cairo_surface_t* surface, int x0, int y0, int w, int h, Random& random) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const double phase = random.unit() * 6.0;
    for (int y = std::max(y0, 0); y < std::min(y0 + h, static_cast<int>(kScreenHeight)); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x0 + w, static_cast<int>(kScreenWidth)); ++x) {
            const double u = (x - x0) / 180.0, v = (y - y0) / 140.0;
            const double field = std::sin(u + phase) * std::cos(v * 1.3 - phase) + std::sin((u + v) * 0.7);
            const int grain = static_cast<int>(random.next() % 13) - 6;
            auto* pixel = data + y * stride + x * 4;  // B, G, R, A in native order
            pixel[0] = static_cast<unsigned char>(std::clamp(150 + 60 * field + grain, 0.0, 255.0));
            pixel[1] = static_cast<unsigned char>(std::clamp(120 + 50 * std::sin(field + v) + grain, 0.0, 255.0));
            pixel[2] = static_cast<unsigned char>(std::clamp(90 + 70 * std::cos(field - u * 0.3) + grain, 0.0, 255.0));
            pixel[3] = 255;
        }
    }
    cairo_surface_mark_dirty(surface);
}

void window_frame(cairo_t* cr, double x, double y, double w, double h, const std::string& title) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);  // shadow
    rounded(cr, x + 4, y + 6, w, h, 8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    rounded(cr, x, y, w, h, 8);
    cairo_fill(cr);
    cairo_pattern_t* bar = cairo_pattern_create_linear(0, y, 0, y + 36);
    cairo_pattern_add_color_stop_rgb(bar, 0, 0.93, 0.94, 0.96);
    cairo_pattern_add_color_stop_rgb(bar, 1, 0.86, 0.88, 0.91);
    cairo_set_source(cr, bar);
    cairo_rectangle(cr, x, y, w, 36);
    cairo_fill(cr);
    cairo_pattern_destroy(bar);
    text(cr, title, x + 16, y + 8, "Noto Sans CJK JP 11", 0.15, 0.17, 0.2);
    for (int i = 0; i < 3; ++i) {
        cairo_set_source_rgb(cr, i == 2 ? 0.85 : 0.6, 0.3 + 0.2 * i, 0.3);
        cairo_arc(cr, x + w - 24 - 26 * i, y + 18, 7, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void spreadsheet(cairo_t* cr, double x, double y, double w, double h, Random& random) {
    window_frame(cr, x, y, w, h, "売上報告_2024年度.xlsx - 表計算");
    // Ribbon: buttons with icons and labels.
    cairo_set_source_rgb(cr, 0.96, 0.97, 0.98);
    cairo_rectangle(cr, x, y + 36, w, 96);
    cairo_fill(cr);
    for (int i = 0; i < 14; ++i) {
        const double bx = x + 14 + i * 86;
        cairo_set_source_rgb(cr, 0.2 + 0.05 * (i % 5), 0.45 + 0.03 * (i % 7), 0.75 - 0.04 * (i % 4));
        rounded(cr, bx + 22, y + 48, 32, 32, 6);
        cairo_fill(cr);
        text(cr, kWords[(i + random.next()) % std::size(kWords)], bx + 10, y + 88, "Noto Sans CJK JP 9", 0.2, 0.22,
             0.25);
    }
    // The grid with a header row and column, cells of numbers and words.
    const double top = y + 140, left = x + 50;
    const double row_h = 24, col_w = 118;
    const int rows = static_cast<int>((h - 150) / row_h), cols = static_cast<int>((w - 60) / col_w);
    const int first_row = static_cast<int>(random.next() % 400);
    cairo_set_line_width(cr, 1);
    for (int r = 0; r <= rows; ++r) {
        const double ry = top + r * row_h;
        if (r == 0) {
            cairo_set_source_rgb(cr, 0.92, 0.93, 0.95);
            cairo_rectangle(cr, x, ry, w, row_h);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0.85, 0.86, 0.88);
        cairo_move_to(cr, x, ry + 0.5);
        cairo_line_to(cr, x + w, ry + 0.5);
        cairo_stroke(cr);
        if (r > 0) text(cr, std::to_string(first_row + r), x + 8, ry + 4, "Noto Sans CJK JP 9", 0.4, 0.42, 0.45);
        for (int c = 0; c < cols; ++c) {
            const double cx = left + c * col_w;
            std::string cell;
            if (r == 0) {
                cell = kWords[(c * 7 + first_row) % std::size(kWords)];
            } else if (c % 3 == 0) {
                cell = kWords[random.next() % std::size(kWords)];
            } else {
                cell = std::to_string(random.next() % 1000000) + (c % 3 == 1 ? "" : " 円");
            }
            text(cr, cell, cx + 6, ry + 4, r == 0 ? "Noto Sans CJK JP Bold 9" : "Noto Sans CJK JP 9", 0.1, 0.12, 0.14);
        }
    }
    for (int c = 0; c <= cols; ++c) {
        cairo_set_source_rgb(cr, 0.85, 0.86, 0.88);
        cairo_move_to(cr, left + c * col_w + 0.5, top);
        cairo_line_to(cr, left + c * col_w + 0.5, top + rows * row_h);
        cairo_stroke(cr);
    }
    // A selected cell.
    const int sel_r = 1 + static_cast<int>(random.next() % rows), sel_c = static_cast<int>(random.next() % cols);
    cairo_set_source_rgb(cr, 0.1, 0.45, 0.25);
    cairo_set_line_width(cr, 2.5);
    cairo_rectangle(cr, left + sel_c * col_w, top + sel_r * row_h, col_w, row_h);
    cairo_stroke(cr);
}

void browser(cairo_t* cr, cairo_surface_t* surface, double x, double y, double w, double h, Random& random) {
    window_frame(cr, x, y, w, h, "社内ポータル - 経費精算 - Web ブラウザー");
    cairo_set_source_rgb(cr, 0.95, 0.96, 0.97);
    rounded(cr, x + 16, y + 46, w - 32, 30, 15);
    cairo_fill(cr);
    text(cr, "https://portal.example.co.jp/expenses/claims?page=" + std::to_string(random.next() % 90), x + 34, y + 51,
         "Noto Sans CJK JP 10", 0.25, 0.27, 0.3);
    double line_y = y + 96;
    text(cr, "経費精算の手順", x + 28, line_y, "Noto Sans CJK JP Bold 20", 0.08, 0.1, 0.14);
    line_y += 44;
    photo(surface, static_cast<int>(x + w - 360), static_cast<int>(line_y), 330, 220, random);
    while (line_y < y + h - 40) {
        const std::string sentence = kSentences[random.next() % std::size(kSentences)];
        text(cr, sentence, x + 28, line_y, "Noto Sans CJK JP 11", 0.18, 0.2, 0.24);
        line_y += random.next() % 5 == 0 ? 34 : 24;
    }
}

}  // namespace

zv::image::RgbaImage realistic_screenshot(std::uint32_t variant) {
    Random random{variant * 2654435761u + 12345u};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kScreenWidth, kScreenHeight);
    cairo_t* cr = cairo_create(surface);
    photo(surface, 0, 0, kScreenWidth, kScreenHeight, random);  // the wallpaper

    // Half of the screens have the spreadsheet in front, the other half the browser.
    const double shift = static_cast<double>(random.next() % 120);
    if (variant % 2 == 0) {
        browser(cr, surface, 820 - shift, 70 + shift / 3, 1040, 900, random);
        spreadsheet(cr, 40 + shift / 2, 30, 1240, 940, random);
    } else {
        spreadsheet(cr, 600 + shift / 2, 90, 1240, 900, random);
        browser(cr, surface, 30 + shift, 30 + shift / 3, 1100, 940, random);
    }

    cairo_set_source_rgba(cr, 0.08, 0.09, 0.12, 0.92);  // the task bar
    cairo_rectangle(cr, 0, kScreenHeight - 48, kScreenWidth, 48);
    cairo_fill(cr);
    for (int i = 0; i < 9; ++i) {
        cairo_set_source_rgb(cr, 0.3 + 0.07 * i, 0.5, 0.9 - 0.06 * i);
        rounded(cr, 16 + i * 52, kScreenHeight - 40, 32, 32, 7);
        cairo_fill(cr);
    }
    text(cr, "14:" + std::to_string(10 + variant % 50) + "  2024/06/12", kScreenWidth - 170, kScreenHeight - 36,
         "Noto Sans CJK JP 10", 0.95, 0.95, 0.97);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    zv::image::RgbaImage image{kScreenWidth, kScreenHeight,
                               std::vector<std::uint8_t>(std::size_t{kScreenWidth} * kScreenHeight * 4)};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (std::uint32_t y = 0; y < kScreenHeight; ++y) {
        for (std::uint32_t x = 0; x < kScreenWidth; ++x) {
            const unsigned char* in = data + y * stride + x * 4;
            std::uint8_t* out = image.pixels.data() + (std::size_t{y} * kScreenWidth + x) * 4;
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

std::vector<std::uint8_t> realistic_screenshot_png(std::uint32_t variant) {
    auto png = zv::image::encode_rgba_png(realistic_screenshot(variant));
    if (!png) std::abort();
    return std::move(png).value();
}

std::vector<std::filesystem::path> realistic_screenshot_files(const std::filesystem::path& folder,
                                                              std::uint32_t count) {
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> files;
    for (std::uint32_t variant = 0; variant < count; ++variant) {
        char name[32];
        std::snprintf(name, sizeof name, "screen-%03u.png", variant);
        files.push_back(folder / name);
        const auto png = realistic_screenshot_png(variant);
        std::ofstream out(files.back(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out.flush()) std::abort();
    }
    return files;
}

}  // namespace zv::bench
