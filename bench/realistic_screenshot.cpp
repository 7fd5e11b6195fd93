/*
 * Paints reproducible desktop pictures with Cairo and Pango and hands them out as RGBA pixels, PNG
 * bytes or PNG files. The variant number seeds one generator, and the drawing steps that need
 * chance take the next number from it, so the order of the draws is part of the picture. A screen
 * is painted back to front on a surface of its own: wallpaper, windows, then the task bar.
 * Photographs bypass the drawing context and write straight into the surface's memory. Batches let
 * worker threads take variants from a shared counter and store each result in its own slot or
 * file.
 */
#include "realistic_screenshot.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "image/captured_image.hpp"

namespace zv::bench {
namespace {

// Every batch starts this many threads, even for fewer variants. Each holds at least one
// uncompressed surface of 1920 × 1080 × 4 = 8,294,400 bytes while it draws, so peak memory grows
// with this number.
constexpr int kDrawingThreads = 3;

// Indexed modulo the array's size, so words can be added or removed as long as one remains; doing
// so rewords the existing variants.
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

// A linear congruential generator whose state wraps modulo 2^32. It is passed by reference
// everywhere: a copy would make the next window repeat the same numbers. An added or removed draw
// changes whatever is drawn after it. Keep to one draw per call's argument list, because C++
// leaves the order in which arguments are evaluated open.
struct Random {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        // Drops the low eight bits, which repeat with short periods in such a generator; results
        // lie in 0 to 2^24 - 1.
        return state >> 8;
    }
    // A multiple of 1/10000 from 0 to 0.9999; 1 is not reached.
    double unit() { return static_cast<double>(next() % 10000) / 10000.0; }
};

// Draws the words at (x, y), wrapped at `wrap_width` when it is positive; returns the height drawn.
double text(cairo_t* cr, const std::string& words, double x, double y, const char* font, double r, double g, double b,
            double wrap_width = 0) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    // Pango measures in units of 1/PANGO_SCALE pixel. With no width set, the text stays on one
    // line however long it is.
    if (wrap_width > 0) pango_layout_set_width(layout, static_cast<int>(wrap_width * PANGO_SCALE));
    pango_layout_set_text(layout, words.c_str(), -1);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    int width = 0, height = 0;
    // The layout's logical height, covering all wrapped lines; document() adds it to its line
    // position to place the next paragraph.
    pango_layout_get_pixel_size(layout, &width, &height);
    pango_font_description_free(description);
    g_object_unref(layout);
    return height;
}

// Only builds the path; the caller fills or strokes it. Cairo's y axis points down, so the four
// arcs run clockwise from the top right corner, and cairo_arc adds the straight edges between
// them.
void rounded(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Without a new sub-path, the first arc would be joined by a line to a current point left over
    // from earlier drawing, such as text.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A photograph's worth of detail: smooth colour fields with fine grain.
void photo(cairo_surface_t* surface, int x0, int y0, int w, int h, Random& random) {
    // Cairo must finish pending drawing before the pixels are touched directly, and be told
    // afterwards, by mark_dirty, that they changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const double phase = random.unit() * 6.0;
    // The rectangle is cut to the screen, since these writes have no clipping of their own. In the
    // last layout with a shift of 119, the browser's photo spans x 1609 to 1939 and stops at 1920.
    // Pixels cut off draw no grain, so the position also affects later random numbers.
    for (int y = std::max(y0, 0); y < std::min(y0 + h, static_cast<int>(kScreenHeight)); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x0 + w, static_cast<int>(kScreenWidth)); ++x) {
            // Measured from the photo's own corner, so the pattern moves along with its window.
            const double u = (x - x0) / 180.0, v = (y - y0) / 140.0;
            // Lies between -2 and 2. Blue can therefore reach 150 + 120 + 6 = 276, which the clamp
            // holds at 255; an unclamped conversion to a byte would be undefined.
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

// Paints the shadow, the white body and a 36-pixel title bar. Callers place their content from y +
// 36 down, and must call this first because it covers the whole window area.
void window_frame(cairo_t* cr, double x, double y, double w, double h, const std::string& title) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);  // shadow
    rounded(cr, x + 4, y + 6, w, h, 8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    rounded(cr, x, y, w, h, 8);
    cairo_fill(cr);
    // The gradient runs in surface coordinates, so it has to start at this window's y.
    cairo_pattern_t* bar = cairo_pattern_create_linear(0, y, 0, y + 36);
    cairo_pattern_add_color_stop_rgb(bar, 0, 0.93, 0.94, 0.96);
    cairo_pattern_add_color_stop_rgb(bar, 1, 0.86, 0.88, 0.91);
    cairo_set_source(cr, bar);
    cairo_rectangle(cr, x, y, w, 36);
    cairo_fill(cr);
    // The context keeps its own reference to the pattern, so this one can be released.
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
    // A window must be high and wide enough for one row and one column, because the selected cell
    // is picked modulo both counts. At 1240 × 940 there are 790 / 24 = 32 rows and 1180 / 118 = 10
    // columns.
    const double row_h = 24, col_w = 118;
    const int rows = static_cast<int>((h - 150) / row_h), cols = static_cast<int>((w - 60) / col_w);
    const int first_row = static_cast<int>(random.next() % 400);
    cairo_set_line_width(cr, 1);
    // Row 0 is the header, so the loop runs to `rows` inclusive to give that many data rows.
    for (int r = 0; r <= rows; ++r) {
        const double ry = top + r * row_h;
        if (r == 0) {
            cairo_set_source_rgb(cr, 0.92, 0.93, 0.95);
            cairo_rectangle(cr, x, ry, w, row_h);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0.85, 0.86, 0.88);
        // At whole coordinates the half pixel centres a one-pixel line on a single pixel row;
        // otherwise it would blur over two.
        cairo_move_to(cr, x, ry + 0.5);
        cairo_line_to(cr, x + w, ry + 0.5);
        cairo_stroke(cr);
        if (r > 0) text(cr, std::to_string(first_row + r), x + 8, ry + 4, "Noto Sans CJK JP 9", 0.4, 0.42, 0.45);
        for (int c = 0; c < cols; ++c) {
            const double cx = left + c * col_w;
            std::string cell;
            if (r == 0) {
                // Steps by 7, which shares no factor with the 24 words, so up to 24 columns get
                // different headings. With first_row 10, the first three take words 10, 17 and 0.
                cell = kWords[(c * 7 + first_row) % std::size(kWords)];
            } else if (c % 3 == 0) {
                cell = kWords[random.next() % std::size(kWords)];
            } else {
                // Columns repeat in threes: a word, a plain number, an amount in yen.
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
    // The selected row is at least 1, so the header is never marked.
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
    // Between 240 and 539 pixels below the first text line, which clears the 220-pixel photo
    // beside the text.
    const double gallery_y = line_y + 240 + random.next() % 300;  // a row of photo cards in the text
    while (line_y < y + h - 40) {
        // The cards appear at most once, as the 150-pixel step leaves this 24-pixel band. A
        // paragraph gap of 34 can also jump the band, and that page then has no cards.
        if (line_y > gallery_y && line_y < gallery_y + 24) {
            // A card and its gap take 220 pixels: a window 1040 wide gets four, one 1150 wide gets
            // five.
            for (int i = 0; (i + 1) * 220 < w - 40; ++i) {
                photo(surface, static_cast<int>(x + 28 + i * 220), static_cast<int>(line_y), 200, 130, random);
            }
            line_y += 150;
            continue;
        }
        const std::string sentence = kSentences[random.next() % std::size(kSentences)];
        text(cr, sentence, x + 28, line_y, "Noto Sans CJK JP 11", 0.18, 0.2, 0.24);
        // One line in five, on average, is followed by a wider gap that reads as a paragraph
        // break.
        line_y += random.next() % 5 == 0 ? 34 : 24;
    }
}

// A word processor: a tool bar, and a page of headings, paragraphs, a bulleted list and a figure.
void document(cairo_t* cr, cairo_surface_t* surface, double x, double y, double w, double h, Random& random) {
    window_frame(cr, x, y, w, h, "業務手順書_第" + std::to_string(2 + random.next() % 9) + "版.docx - 文書作成");
    cairo_set_source_rgb(cr, 0.96, 0.97, 0.98);
    cairo_rectangle(cr, x, y + 36, w, 44);
    cairo_fill(cr);
    for (int i = 0; i < 16; ++i) {
        cairo_set_source_rgb(cr, 0.35 + 0.03 * (i % 6), 0.38, 0.45 + 0.04 * (i % 5));
        rounded(cr, x + 14 + i * 40, y + 44, 28, 28, 4);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.88, 0.89, 0.91);  // the desk around the page
    cairo_rectangle(cr, x, y + 80, w, h - 80);
    cairo_fill(cr);
    // The page is centred and at most 820 wide, with at least 20 pixels of desk on either side. A
    // window of 1300 puts it 240 pixels in.
    const double page_x = x + std::max(20.0, (w - 820) / 2), page_w = std::min(820.0, w - 40);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, page_x, y + 96, page_w, h - 96);
    cairo_fill(cr);
    const double left = page_x + 64, width = page_w - 128;
    double line_y = y + 130;
    line_y += text(cr, "第" + std::to_string(1 + random.next() % 12) + "章 経費精算の手順", left, line_y,
                   "Noto Serif CJK JP Bold 18", 0.1, 0.12, 0.16) +
              18;
    const double figure_y = line_y + 100 + random.next() % 200;
    // Only the start of a paragraph is checked, so the last one may run below the margin. Each
    // branch must advance line_y, or the loop would not end.
    while (line_y < y + h - 60) {
        std::string paragraph;
        // The sentences are drawn before the choice below, so a figure uses up random numbers for
        // text it does not show.
        for (std::uint32_t n = 2 + random.next() % 3; n > 0; --n)
            paragraph += kSentences[random.next() % std::size(kSentences)];
        if (line_y > figure_y && line_y < figure_y + 200) {
            // Moving on by 320 passes the 200-pixel band, which limits a document to one figure.
            photo(surface, static_cast<int>(left), static_cast<int>(line_y), static_cast<int>(width), 300, random);
            line_y += 320;
        } else if (random.next() % 4 == 0) {
            line_y +=
                text(cr, "• " + paragraph, left + 24, line_y, "Noto Sans CJK JP 11", 0.2, 0.22, 0.25, width - 24) + 8;
        } else {
            line_y += text(cr, paragraph, left, line_y, "Noto Serif CJK JP 12", 0.12, 0.13, 0.15, width) + 16;
        }
    }
}

// A modal dialog with labelled fields, check boxes and buttons.
void dialog(cairo_t* cr, double x, double y, Random& random) {
    const double w = 560, h = 380;
    window_frame(cr, x, y, w, h, "詳細設定 - ネットワーク");
    double row_y = y + 60;
    for (int i = 0; i < 4; ++i, row_y += 44) {
        text(cr, kWords[random.next() % std::size(kWords)], x + 24, row_y + 6, "Noto Sans CJK JP 10", 0.2, 0.22, 0.25);
        cairo_set_source_rgb(cr, 0.7, 0.72, 0.75);
        cairo_set_line_width(cr, 1);
        rounded(cr, x + 160, row_y, w - 190, 30, 4);
        cairo_stroke(cr);
        text(cr, std::to_string(random.next() % 100000) + ".example.co.jp", x + 170, row_y + 5, "Noto Sans CJK JP 10",
             0.1, 0.1, 0.12);
    }
    // Continues from the row_y the fields left behind, 60 + 4 × 44 = 236 pixels below the dialog's
    // top.
    for (int i = 0; i < 2; ++i, row_y += 30) {
        cairo_set_source_rgb(cr, 0.2, 0.45, 0.8);
        cairo_rectangle(cr, x + 24, row_y + 4, 16, 16);
        cairo_fill(cr);
        text(cr, kSentences[random.next() % std::size(kSentences)], x + 50, row_y, "Noto Sans CJK JP 9", 0.2, 0.22,
             0.25, w - 80);
    }
    const char* buttons[] = {"キャンセル", "適用", "OK"};
    for (int i = 0; i < 3; ++i) {
        const double bx = x + w - 330 + i * 105;
        // The last button, OK, is the highlighted one: blue with white text.
        cairo_set_source_rgb(cr, i == 2 ? 0.15 : 0.93, i == 2 ? 0.45 : 0.94, i == 2 ? 0.85 : 0.95);
        rounded(cr, bx, y + h - 52, 92, 34, 6);
        cairo_fill(cr);
        text(cr, buttons[i], bx + 18, y + h - 45, "Noto Sans CJK JP 10", i == 2 ? 1 : 0.15, i == 2 ? 1 : 0.17,
             i == 2 ? 1 : 0.2);
    }
}

// A photo viewer: one large photograph above a strip of thumbnails.
void photo_viewer(cairo_t* cr, cairo_surface_t* surface, double x, double y, double w, double h, Random& random) {
    window_frame(cr, x, y, w, h, "IMG_" + std::to_string(1000 + random.next() % 9000) + ".jpg - フォト");
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    cairo_rectangle(cr, x, y + 36, w, h - 36);
    cairo_fill(cr);
    photo(surface, static_cast<int>(x + 20), static_cast<int>(y + 52), static_cast<int>(w - 40),
          static_cast<int>(h - 190), random);
    // Thumbnails sit 130 pixels apart: six fit in a viewer 840 wide, seven in one 950 wide.
    for (int i = 0; (i + 1) * 130 < w - 20; ++i) {
        photo(surface, static_cast<int>(x + 20 + i * 130), static_cast<int>(y + h - 120), 118, 96, random);
    }
}

// Painted after the windows, so it covers anything that reaches into the bottom 48 pixels. It
// takes no random numbers.
void task_bar(cairo_t* cr, std::uint32_t variant) {
    cairo_set_source_rgba(cr, 0.08, 0.09, 0.12, 0.92);
    cairo_rectangle(cr, 0, kScreenHeight - 48, kScreenWidth, 48);
    cairo_fill(cr);
    for (int i = 0; i < 9; ++i) {
        cairo_set_source_rgb(cr, 0.3 + 0.07 * i, 0.5, 0.9 - 0.06 * i);
        rounded(cr, 16 + i * 52, kScreenHeight - 40, 32, 32, 7);
        cairo_fill(cr);
    }
    // The minutes stay between 10 and 59 and need no padding: variant 63 shows 14:23.
    text(cr, "14:" + std::to_string(10 + variant % 50) + "  2024/06/12", kScreenWidth - 170, kScreenHeight - 36,
         "Noto Sans CJK JP 10", 0.95, 0.95, 0.97);
}

// The windows of one screen, back to front; five layouts take turns, each moved by the variant.
void windows(cairo_t* cr, cairo_surface_t* surface, std::uint32_t variant, Random& random) {
    // From 0 to 119 pixels, drawn before any window so that the whole layout can use it.
    const double shift = static_cast<double>(random.next() % 120);
    switch (variant % 5) {
        case 0:
            browser(cr, surface, 820 - shift, 70 + shift / 3, 1040, 900, random);
            spreadsheet(cr, 40 + shift / 2, 30, 1240, 940, random);
            break;
        case 1:
            spreadsheet(cr, 600 + shift / 2, 90, 1240, 900, random);
            browser(cr, surface, 30 + shift, 30 + shift / 3, 1100, 940, random);
            break;
        case 2:
            photo_viewer(cr, surface, 1060, 60 + shift / 2, 840, 760, random);
            // Exactly as high as the screen above the task bar.
            document(cr, surface, shift, 0, 1300, kScreenHeight - 48, random);
            dialog(cr, 500 + shift * 2, 260 + shift, random);
            break;
        case 3:
            photo_viewer(cr, surface, 10, 10, 950, 1010, random);
            // The width shrinks by what x gains, which keeps the right edge at 1910.
            document(cr, surface, 960 + shift / 4, 10, 950 - shift / 4, 1010, random);
            break;
        default:
            browser(cr, surface, 700 + shift, 40, 1150, 960, random);
            spreadsheet(cr, 20, 60 + shift / 2, 1300, 920 - shift / 2, random);
            dialog(cr, 380 + shift * 3, 300 + shift, random);
            break;
    }
}

// The whole screen on a cairo surface of its own (RGB, no alpha).
cairo_surface_t* draw_screen(std::uint32_t variant) {
    // The multiplier is odd, so modulo 2^32 different variants always get different seeds.
    Random random{variant * 2654435761u + 12345u};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kScreenWidth, kScreenHeight);
    cairo_t* cr = cairo_create(surface);
    photo(surface, 0, 0, kScreenWidth, kScreenHeight, random);  // the wallpaper
    windows(cr, surface, variant, random);
    task_bar(cr, variant);
    cairo_destroy(cr);
    // The caller reads the pixels directly, so drawing has to be complete. The caller also owns
    // the surface and must destroy it.
    cairo_surface_flush(surface);
    return surface;
}

// Repacks Cairo's rows, which may carry padding, into tight rows and swaps blue and red. Leaves
// the surface to its owner.
image::RgbaImage rgba_of(cairo_surface_t* surface) {
    image::RgbaImage image{kScreenWidth, kScreenHeight,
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
            // Cairo leaves the fourth byte of this format unused, so opacity is written here
            // rather than copied.
            out[3] = 255;
        }
    }
    return image;
}

// make(variant) for variants 0 to count - 1, shared out among a few threads (Pango gives each
// thread its own font map); drawing a screen takes a good part of a second.
void for_each_variant(std::uint32_t count, const std::function<void(std::uint32_t)>& make) {
    // Each increment hands out a different number, so no variant is drawn twice, and a thread that
    // finishes early takes the next one. `make` runs concurrently and in no fixed order; it must
    // write only to what belongs to its variant, and an exception leaving it would end the
    // process.
    std::atomic<std::uint32_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kDrawingThreads; ++t) {
        threads.emplace_back([&] {
            for (std::uint32_t variant = next++; variant < count; variant = next++) make(variant);
        });
    }
    // The threads refer to this function's locals, so they must end before it returns.
    for (auto& thread : threads) thread.join();
}

}  // namespace

image::RgbaImage realistic_screenshot(std::uint32_t variant) {
    cairo_surface_t* surface = draw_screen(variant);
    image::RgbaImage image = rgba_of(surface);
    cairo_surface_destroy(surface);
    return image;
}

std::vector<std::uint8_t> realistic_screenshot_png(std::uint32_t variant) {
    auto png = image::encode_rgba_png(realistic_screenshot(variant));
    // A failed encoding ends the benchmark instead of letting it measure an incomplete set.
    if (!png) std::abort();
    return std::move(png).value();
}

std::vector<std::vector<std::uint8_t>> realistic_screenshot_pngs(std::uint32_t count) {
    // Sized up front: each thread assigns its own element, so no lock is needed and nothing moves.
    std::vector<std::vector<std::uint8_t>> pngs(count);
    for_each_variant(count, [&](std::uint32_t variant) { pngs[variant] = realistic_screenshot_png(variant); });
    return pngs;
}

std::vector<std::filesystem::path> realistic_screenshot_files(const std::filesystem::path& folder,
                                                              std::uint32_t count) {
    // Creates missing parents too, accepts an existing folder and throws on failure.
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> files(count);
    for (std::uint32_t variant = 0; variant < count; ++variant) {
        char name[32];
        // Three digits are a minimum: variant 1000 becomes screen-1000.png. Even the largest
        // number gives 21 characters, which fit the buffer.
        std::snprintf(name, sizeof name, "screen-%03u.png", variant);
        files[variant] = folder / name;
    }
    // Written by libpng at its default compression, as a screenshot tool writes them: RGB without
    // alpha, which img2pdf also requires.
    for_each_variant(count, [&](std::uint32_t variant) {
        cairo_surface_t* surface = draw_screen(variant);
        // The paths were all filled in before the threads started, so they are only read here. The
        // status is kept so that the surface can be released before it is checked.
        const cairo_status_t written = cairo_surface_write_to_png(surface, files[variant].c_str());
        cairo_surface_destroy(surface);
        if (written != CAIRO_STATUS_SUCCESS) std::abort();
    });
    return files;
}

}  // namespace zv::bench
