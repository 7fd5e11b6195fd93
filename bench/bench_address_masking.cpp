// How many e-mail addresses the privacy check masks so that none of their characters can be read, in
// the fonts, sizes and styles windows show them, and how many false findings it makes on pages of
// dates, versions and prices: this build's headless host beside an earlier build's
// (ZV_BENCH_BEFORE), each scanning the same guide with `scan_guide_privacy`; what a finding's
// rectangle covers is what its mask pixelates. Two rounds take turns between the builds, each with a
// fresh host and vault.
//
// Seven grids, each of 8 installed fonts (sans-serif, serif and monospace) × its sizes × the 17
// styles of support/screen_addresses.hpp, one 1920 × 1080 screenshot-like picture per font and size,
// the styles in the rows of a panel pasted into it. The scan was tuned on the first (11 to 18 px, the
// panel on the left of the screen, on white); the second was kept apart at first, then looked at
// (other fonts, 10 to 20 px, other addresses and screenshots, the panel on the right on a light
// grey, a line of other text between its rows); the third is set aside and only counted (fonts of
// other packages, sizes between and beyond, other addresses and screenshots, the panels in the
// middle on an off-white, another line between the rows), and so is the fourth, added later (fonts
// of still other packages, panels wider apart on a cool grey), and the fifth, added when the fourth's
// cases had been listed (fonts of packages none of the others draws, the panels lower on a neutral
// grey), and later studied; the sixth was added then (fonts of still other packages, a Japanese
// interface face among them, on a warm off-white), and studied in turn when the seventh was added
// (fonts of yet other packages, on a darker grey). Each panel is drawn also without its addresses,
// which tells every glyph's ink.
// A character stays readable when more than a quarter of its ink lies outside every mask. An address
// has no character readable when none does; it is masked whole when none of its ink lies outside,
// masked in part when some characters stay readable and others do not, and not masked when all do.
//
// The pages: in each font, at 12, 14 and 16 px, lines of dates, times, versions, prices and book
// numbers, where every finding is false, and lines with a telephone number after a date, where the
// number is to be masked and the date left as it is; and a second page of the same look-alikes
// beside the numbers whose groups fit them: telephone, card and individual numbers through which a
// date runs and addresses after a version label, each to be masked and the text before it left.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "image/image_codec.hpp"
#include "platform/linux/environment.hpp"
#include "platform/linux/tesseract_ocr.hpp"
#include "privacy/personal_data.hpp"
#include "realistic_screenshot.hpp"
#include "side_by_side.hpp"
#include "support/screen_addresses.hpp"

namespace {

using namespace zv;

// One grid: its fonts and sizes, its addresses, and how its panels are laid out on the screen.
struct Grid {
    const char* name;
    std::vector<const char*> fonts;
    std::vector<std::int32_t> sizes;
    std::vector<const char*> addresses;
    std::int32_t column_left[2], panel_top, panel_width;  // the styles in two columns of panels
    test::Rgb panel_ground;
    const char* between_rows;  // a line of ordinary text drawn between the rows, or none
    std::uint32_t first_screen;  // the first variant of the screenshots the panels are pasted into
};

// The grid the scan was tuned on.
const Grid kTunedGrid = {
    "tuned",
    {"Noto Sans CJK JP", "DejaVu Sans", "Nimbus Sans", "DejaVu Serif", "Nimbus Roman", "Noto Serif CJK JP",
     "DejaVu Sans Mono", "Nimbus Mono PS"},
    {11, 12, 13, 14, 15, 16, 17, 18},
    {"hiro.kawamura@ryokou.example.org", "m.tanaka@cloud.example.net", "support-desk@example.co.jp",
     "yuki_sato88@mail.example.com", "kenji.ito@shop.example.ne.jp", "a.nakamura@example.org", "info@kaisha.example.jp",
     "s-watanabe2026@example.com"},
    {60, 980},
    120,
    880,
    test::kWhite,
    nullptr,
    0,
};

// A grid kept apart while tuning: other fonts, sizes, addresses, screens and layout.
const Grid kHeldOutGrid = {
    "held-out",
    {"Liberation Sans", "FreeSans", "Cantarell", "Liberation Serif", "FreeSerif", "Liberation Mono", "FreeMono",
     "Hack"},
    {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
    {"n.takahashi@nagoya.example.org", "payroll@sakura-denki.co.jp", "support_jp@shop-midori.com",
     "d.yamamoto@kyushu-net.jp", "k.ogawa-77@mail.hokuriku.example.com", "eigyo.2@tokai-shoji.example.co.jp",
     "r_fujii@sapporo-lab.example.net", "contact@minato.example.jp", "y.inoue@kobe.example.ne.jp"},
    {1010, 110},
    60,
    800,
    {248, 248, 248},
    "議事録は共有フォルダにあります。 Minutes are in the shared folder.",
    1000,
};

// A grid set aside: counted, never looked into while tuning.
const Grid kSetAsideGrid = {
    "set-aside",
    {"Open Sans", "Roboto", "Lato", "Noto Sans", "Noto Serif", "Go Mono", "Noto Sans Mono", "Inconsolata"},
    {11, 12, 14, 15, 17, 19},
    {"m.suzuki@hakata.example.jp", "order-desk@fuji-trading.co.jp", "t_kimura21@mail.sendai.example.net",
     "hanako.ishii@example.ne.jp", "recruit@nishi-kogyo.example.com", "a-ueda@okinawa.example.org",
     "sales.team3@chiba-soft.example.co.jp", "w.hayashi@kanazawa-u.example.ac.jp", "info_desk@yokohama.example.com"},
    {560, 1240},
    150,
    660,
    {252, 251, 247},
    "来週の予定を確認してください。 Please check the schedule.",
    2000,
};

// A second grid set aside, added after the scan's rules were last studied: fonts of packages no
// other grid draws, its own sizes, addresses, screenshots and layout. Only its totals are read.
const Grid kUnseenGrid = {
    "unseen",
    {"Inter", "Carlito", "PT Sans", "Linux Libertine O", "PT Serif", "Caladea", "Fira Code", "JetBrains Mono"},
    {10, 12, 13, 16, 18, 20},
    {"k.morita@shizuoka.example.jp", "helpdesk@aoba-denshi.co.jp", "n_okada7@mail.kumamoto.example.net",
     "ayumi.sakai@example.ne.jp", "press@higashi-gas.example.com", "j-nishimura@nara.example.org",
     "team.b2@kawasaki-sys.example.co.jp", "h.matsuda@tsukuba-u.example.ac.jp", "booking_desk@nikko.example.com"},
    {300, 1120},
    90,
    720,
    {245, 247, 250},
    "資料は明日までに送ってください。 Send the files by tomorrow.",
    3000,
};

// A third grid set aside, added when the second's cases had been seen: fonts of packages no other
// grid draws, its own sizes, addresses, screenshots and layout. Only its totals were read until the
// fourth was added; then its cases were studied.
const Grid kUntouchedGrid = {
    "untouched",
    {"Clear Sans", "Oxygen-Sans", "B612", "Baskervald ADF Std", "EB Garamond", "Courier Prime", "Oxygen Mono",
     "B612 Mono"},
    {10, 11, 13, 14, 17, 19},
    {"s.fujita@matsue.example.jp", "soudan_madoguchi@kita-clinic.co.jp", "r-kaneko4@mail.yamaguchi.example.net",
     "emi.kojima@example.ne.jp", "support@tama-denki.example.com", "k_aoki@hakodate.example.org",
     "pr.office@shonan-bank.example.co.jp", "y.ota@hirosaki-u.example.ac.jp", "front.desk@beppu.example.com"},
    {180, 1060},
    130,
    740,
    {246, 246, 246},
    "会議室を予約しました。 The meeting room is booked.",
    4000,
};

// A fourth grid set aside, added when the third's cases were to be studied: fonts of packages no
// other grid draws, among them a Japanese interface face, its own sizes, addresses, screenshots and
// layout. Only its totals were read until the fifth was added; then its cases were studied.
const Grid kFreshGrid = {
    "fresh",
    {"Karla", "Cabin", "Andika", "BIZ UDPGothic", "Charis SIL", "Vollkorn", "mononoki", "Anonymous Pro"},
    {10, 11, 12, 14, 16, 18},
    {"h.kishi@tottori.example.jp", "kaikei_bu@minami-seiko.co.jp", "t-arai5@mail.fukushima.example.net",
     "nana.ueda@example.ne.jp", "help@kure-hoken.example.com", "m_ogura@asahikawa.example.org",
     "it.desk@sendai-soko.example.co.jp", "k.hirose@nagasaki-u.example.ac.jp", "guest.info@dogo.example.com"},
    {250, 1130},
    110,
    700,
    {250, 249, 246},
    "アップデートを確認しています。 Checking for updates.",
    20000,
};

// A fifth grid set aside, added when the fourth's cases were to be studied: fonts of packages no
// other grid draws, its own sizes, addresses, screenshots and layout. Only its totals are read.
const Grid kReserveGrid = {
    "reserve",
    {"Tuffy", "Play", "Manrope", "Junction", "Gentium", "Quattrocento", "Hermit", "League Mono"},
    {10, 11, 13, 15, 17, 19},
    {"w.endo@takaoka.example.jp", "kouhou_ka@yasuda-shoten.co.jp", "s-mizuno8@mail.obihiro.example.net",
     "mika.sone@example.ne.jp", "apply@sumoto-gas.example.com", "t_ikeda@kitami.example.org",
     "net.ops@gifu-denki.example.co.jp", "r.nagai@hokkai-u.example.ac.jp", "room.service@zao.example.com"},
    {140, 1020},
    150,
    720,
    {238, 240, 243},
    "保存しました。 Saved successfully.",
    30000,
};

constexpr double kReadableShare = 0.25;
constexpr int kThreadsHere = 4;

// Lines of a page that hold no personal data.
const char* const kOrdinaryLines[] = {
    "2026-12-15 10:30 定例会議",
    "2026/12/15 09:00 - 10:30 設計レビュー",
    "15.12.2026 14:00 Review",
    "更新日 2026-12-15 12-31",
    "2026 12 15 10 30 出張",
    "記録 20261215 103000",
    "注文番号 2026-000123",
    "バージョン 1.4.2.0",
    "Version 10.2.0.1 (build 19045.3803)",
    "ISBN 978-4-00-310101-8 定価 1,540円",
    "小計 ¥12,345 (税込 ¥13,579)",
    "Monitor 27\" $1,299.00 €279,00",
    "12 990 Kč  1 200 000 円",
};
// Lines whose digits fit a date, a time or a version and personal data both, and hold none.
const char* const kLookAlikeLines[] = {
    "更新 2012 1130", "2026 1215 1030", "Room 12 2019 0405", "Version 10.0.0.1", "v4.2.1.7", "バージョン 4.2.1.7",
};
// Lines with a number to mask after text to leave (a date, a label): where that text ends and the
// number begins, in bytes.
struct NumberAfterDate {
    const char* text;
    std::size_t date_end, number_begin;
};
const NumberAfterDate kNumbersAfterDates[] = {
    {"2026-12-15 01 23 45 67 89", 10, 11},     {"15.12.2026 06 12 34 56 78", 10, 11},
    {"Tel 2026-12-15 06 12 34 56 78", 14, 15}, {"2026-12-15 09 87 65 43 21", 10, 11},
    {"2026/12/15 090-1234-5678", 10, 11},
};
const NumberAfterDate kLookAlikeNumbers[] = {
    {"090 2012 1130", 0, 0},        {"+81 90 2012 1130", 0, 0}, {"Tel 03 1987 0630", 3, 4},
    {"電話 080 2019 0405", 6, 7},   {"2012 1130 5555", 0, 0},   {"4111 2012 1130 1116", 0, 0},
    {"Version 192.168.1.20", 7, 8}, {"v 192.168.1.20", 1, 2},
};
constexpr std::int32_t kPageSizes[] = {12, 14, 16};

struct Tally {
    int none_readable = 0, whole = 0, partly = 0, missed = 0;
    int total() const { return none_readable + partly + missed; }
};

// One address of a grid: where its ink lies in which picture, and how it is counted.
struct GridAddress {
    const Grid* grid = nullptr;
    std::size_t picture = 0;
    std::vector<std::vector<test::Point>> ink;  // of each character
    std::string font, style, size;
};

// One line of a page: its picture, its band of rows and the ink of the parts that are to stay and to
// be masked (none for an ordinary line).
struct PageLine {
    std::size_t picture = 0;
    std::int32_t top = 0, bottom = 0;
    std::vector<test::Point> date, number;
    std::string text;
};

struct Scene {
    std::vector<std::vector<std::uint8_t>> pictures;  // PNG, grids first, then pages
    std::vector<GridAddress> addresses;
    std::vector<PageLine> page_lines;
    std::size_t grid_pictures = 0;
};

// The picture of one font and size of a grid: its panels pasted into a screenshot, the first styles
// in one and the others in the second.
void add_grid_picture(Scene& scene, const Grid& grid, std::size_t font, std::int32_t size) {
    const auto& drawing = test::font_drawing(grid.fonts[font]);
    const std::int32_t gap = grid.between_rows ? size / 2 : size;
    image::RgbaImage screen = bench::realistic_screenshot(grid.first_screen + std::uint32_t(scene.pictures.size()));
    constexpr std::size_t kStyles = std::size(test::kAddressStyles), kFirstColumn = (kStyles + 1) / 2;
    for (std::size_t column = 0; column < 2; ++column) {
        const std::size_t first = column == 0 ? 0 : kFirstColumn, end = column == 0 ? kFirstColumn : kStyles;
        std::int32_t height = 16;
        for (std::size_t s = first; s < end; ++s) {
            height += test::address_band_height(size, test::kAddressStyles[s]) + gap +
                      (grid.between_rows ? size * 3 / 2 + gap : 0);
        }
        test::AddressPanel panel(std::uint32_t(grid.panel_width), std::uint32_t(height), grid.panel_ground);
        for (std::size_t s = first; s < end; ++s) {
            const std::size_t pick = font * 3 + std::size_t(size - grid.sizes.front()) + s;
            if (grid.between_rows) panel.add_text(grid.between_rows, size, &drawing, gap);
            panel.add({test::kAddressStyles[s], grid.addresses[pick % grid.addresses.size()], size, &drawing}, gap);
        }
        const std::int32_t left = grid.column_left[column];
        const image::RgbaImage& from = panel.image();
        const std::uint32_t rows = std::min(from.height, bench::kScreenHeight - std::uint32_t(grid.panel_top));
        for (std::uint32_t y = 0; y < rows; ++y) {
            std::copy_n(&from.pixels[std::size_t{y} * from.width * 4], std::size_t{from.width} * 4,
                        &screen.pixels[((grid.panel_top + y) * std::size_t{screen.width} + left) * 4]);
        }
        for (std::size_t s = 0; s < panel.ink().size(); ++s) {
            GridAddress address{&grid,
                                scene.pictures.size(),
                                panel.ink()[s],
                                grid.fonts[font],
                                test::style_name(test::kAddressStyles[first + s]),
                                std::to_string(size) + " px"};
            for (auto& character : address.ink) {
                for (test::Point& p : character) p.x += left, p.y += grid.panel_top;
            }
            scene.addresses.push_back(std::move(address));
        }
    }
    scene.pictures.push_back(image::encode_png(screen).value());
}

// A page of one font: every line at each of the page sizes, one column per size.
void add_page(Scene& scene, std::size_t font, std::span<const char* const> ordinary,
              std::span<const NumberAfterDate> numbers) {
    test::ScreenPicture page(bench::kScreenWidth, bench::kScreenHeight, test::kWhite);
    const auto* drawing = &test::font_drawing(kTunedGrid.fonts[font]);
    const std::size_t picture = scene.pictures.size();
    for (std::size_t column = 0; column < std::size(kPageSizes); ++column) {
        const std::int32_t size = kPageSizes[column];
        std::int32_t y = 40;
        const auto draw = [&](const std::string& text) {
            const test::LinePlace line{text, 40 + std::int32_t(column) * 620, y, size, drawing};
            page.draw(line, test::kDarkInk);
            y += size * 2 + 8;
            return line;
        };
        for (const char* text : ordinary) {
            const auto line = draw(text);
            scene.page_lines.push_back({picture, line.y, line.y + size * 2, {}, {}, text});
        }
        for (const NumberAfterDate& n : numbers) {
            const auto line = draw(n.text);
            scene.page_lines.push_back({picture, line.y, line.y + size * 2, page.letters(line, 0, n.date_end),
                                        page.letters(line, n.number_begin, line.text.size()), line.text});
        }
    }
    scene.pictures.push_back(image::encode_png(page.image()).value());
}

Scene draw_scene(const std::vector<const Grid*>& grids, bool with_pages) {
    Scene scene;
    for (const Grid* grid : grids) {
        for (std::size_t font = 0; font < grid->fonts.size(); ++font) {
            const auto families = test::font_drawing(grid->fonts[font]).font_families("a.b@c.jp", {14});
            if (families != std::vector<std::string>{grid->fonts[font]}) {
                std::fprintf(stderr, "the font %s is not installed\n", grid->fonts[font]);
                std::exit(1);
            }
            for (const std::int32_t size : grid->sizes) add_grid_picture(scene, *grid, font, size);
        }
    }
    scene.grid_pictures = scene.pictures.size();
    for (std::size_t font = 0; with_pages && font < kTunedGrid.fonts.size(); ++font) {
        add_page(scene, font, kOrdinaryLines, kNumbersAfterDates);
        add_page(scene, font, kLookAlikeLines, kLookAlikeNumbers);
    }
    return scene;
}

struct Finding {
    std::size_t picture = 0;
    std::string kind;
    model::Rect rect;
};

// What one build's host finds in the scene, and how long its scan took.
struct Scan {
    std::vector<Finding> findings;
    double ms = 0;
};

Scan scan_with(const std::filesystem::path& bin, const Scene& scene, const model::GuideDocument& guide) {
    bench::BenchHome home("address-masking");
    home.store_guide(guide, scene.pictures);
    bench::HostSession host(bin, home.environment());
    const auto start = std::chrono::steady_clock::now();
    const auto result = host.call("scan_guide_privacy", {{"guideId", guide.guide_id}});
    Scan scan{{}, bench::ms_between(start, std::chrono::steady_clock::now())};
    for (const auto& row : result["findings"]) {
        const auto& r = row["rect"];
        scan.findings.push_back(
            {std::stoul(row["captureId"].get<std::string>().substr(4)),
             row["kind"].get<std::string>(),
             {r["x"].get<double>(), r["y"].get<double>(), r["w"].get<double>(), r["h"].get<double>()}});
    }
    return scan;
}

bool inside(const test::Point& p, const model::Rect& r) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

void print_tally(const std::string& label, const Tally& t) {
    std::printf(
        "  %-24s %3d of %3d with no character readable (%5.1f %%): %d masked whole, %d in part, %d not masked\n",
        label.c_str(), t.none_readable, t.total(), 100.0 * t.none_readable / t.total(), t.whole, t.partly, t.missed);
}

// The addresses of one grid, counted by what the masks of a scan leave readable.
void report_grid(const Grid& grid, const Scene& scene, const std::vector<std::vector<model::Rect>>& masks) {
    Tally all;
    std::map<std::string, Tally> by_font, by_style, by_size;
    std::vector<std::string> in_part, missed;
    for (const GridAddress& a : scene.addresses) {
        if (a.grid != &grid) continue;
        // A character without ink of its own (an underscore the line under a link hides) can be
        // neither read nor hidden.
        int readable = 0, inked = 0;
        std::size_t left = 0;
        for (const auto& character : a.ink) {
            const std::size_t k = test::points_outside(character, masks[a.picture]);
            left += k;
            readable += k > kReadableShare * double(character.size()) ? 1 : 0;
            inked += character.empty() ? 0 : 1;
        }
        const bool partly = readable > 0 && readable < inked;
        const bool not_at_all = readable > 0 && readable == inked;
        for (Tally* t : {&all, &by_font[a.font], &by_style[a.style], &by_size[a.size]}) {
            if (readable == 0) ++t->none_readable;
            if (left == 0) ++t->whole;
            if (partly) ++t->partly;
            if (not_at_all) ++t->missed;
        }
        const std::string name = a.font + ", " + a.size + ", " + a.style;
        if (partly) in_part.push_back(name);
        if (not_at_all) missed.push_back(name);
    }
    std::printf(" grid %s: %zu fonts, %d to %d px\n", grid.name, grid.fonts.size(), grid.sizes.front(),
                grid.sizes.back());
    print_tally("all", all);
    for (const auto* group : {&by_font, &by_size, &by_style}) {
        for (const auto& [name, tally] : *group) print_tally(name, tally);
    }
    for (const std::string& address : in_part) std::printf("    masked in part: %s\n", address.c_str());
    for (const std::string& address : missed) std::printf("    not masked: %s\n", address.c_str());
}

// The figures of one build's scan.
void report(const char* side, const Scene& scene, const std::vector<const Grid*>& grids, const Scan& scan) {
    std::vector<std::vector<model::Rect>> masks(scene.pictures.size());
    for (const Finding& f : scan.findings) masks[f.picture].push_back(f.rect);
    std::printf("%s: %zu findings, scan of %zu pictures in %.1f s\n", side, scan.findings.size(), scene.pictures.size(),
                scan.ms / 1000);
    for (const Grid* grid : grids) report_grid(*grid, scene, masks);

    // Findings on the grid's pictures away from the addresses, and on the pages' ordinary lines.
    std::map<std::string, int> elsewhere, on_ordinary_lines;
    for (const Finding& f : scan.findings) {
        if (f.picture < scene.grid_pictures) {
            const bool on_an_address = std::ranges::any_of(scene.addresses, [&](const GridAddress& a) {
                return a.picture == f.picture && std::ranges::any_of(a.ink, [&](const auto& character) {
                           return std::ranges::any_of(character,
                                                      [&](const test::Point& p) { return inside(p, f.rect); });
                       });
            });
            if (!on_an_address) ++elsewhere[f.kind];
            continue;
        }
        const bool on_a_number_line = std::ranges::any_of(scene.page_lines, [&](const PageLine& line) {
            return line.picture == f.picture && !line.number.empty() && f.rect.y < line.bottom &&
                   f.rect.y + f.rect.h > line.top;
        });
        if (!on_a_number_line) ++on_ordinary_lines[f.kind];
    }
    int numbers = 0, numbers_masked = 0, dates_kept = 0;
    std::map<std::string, int> not_masked;  // by line, over the fonts and sizes
    for (const PageLine& line : scene.page_lines) {
        if (line.number.empty()) continue;
        ++numbers;
        const bool masked = test::points_outside(line.number, masks[line.picture]) == 0;
        numbers_masked += masked ? 1 : 0;
        if (!masked) ++not_masked[line.text];
        dates_kept += test::points_outside(line.date, masks[line.picture]) == line.date.size() ? 1 : 0;
    }
    const auto kinds = [](const std::map<std::string, int>& counts) {
        std::string text;
        for (const auto& [kind, count] : counts) text += " " + std::to_string(count) + " " + kind;
        return text.empty() ? std::string(" none") : text;
    };

    std::printf("  false findings on the grids' screenshots:%s\n", kinds(elsewhere).c_str());
    std::printf("  false findings on the pages' lines of dates, versions and prices:%s\n",
                kinds(on_ordinary_lines).c_str());
    std::printf(
        "  numbers after dates and labels: %d of %d masked whole; %d of %d dates and labels left as they were\n",
        numbers_masked, numbers, dates_kept, numbers);
    for (const auto& [text, count] : not_masked) {
        std::printf("    not masked whole in %d of %zu fonts and sizes: %s\n", count,
                    kTunedGrid.fonts.size() * std::size(kPageSizes), text.c_str());
    }
    std::fflush(stdout);
}

// This build's scan in this process, on a few threads, without a host or a vault: for trying a
// change to the scan on one grid quickly.
Scan scan_here(const Scene& scene) {
    platform::LinuxEnvironment environment;
    platform::TesseractOcr engine(environment);
    Scan scan;
    std::mutex mutex;
    std::atomic<std::size_t> next = 0;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreadsHere; ++t) {
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < scene.pictures.size(); i = next++) {
                const privacy::CapturePrivacyScan found = privacy::scan_capture_privacy(engine, scene.pictures[i]);
                const std::lock_guard lock(mutex);
                for (const model::PrivacyFinding& f : found.findings) {
                    scan.findings.push_back({i, std::string(model::to_string(f.kind)), f.rect});
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    scan.ms = bench::ms_between(start, std::chrono::steady_clock::now());
    return scan;
}

}  // namespace

// usage: zv_bench_address_masking [--rounds N]      the seven grids and the pages, this build's host
//                                                  beside an earlier build's (ZV_BENCH_BEFORE), in N
//                                                  rounds that take turns (2 unless told)
//        zv_bench_address_masking --here SET...     the sets named (tuned, held-out, set-aside, unseen,
//                                                  untouched, fresh, reserve, pages)
//                                                  scanned in this process: for trying a change quickly
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--here") {
        std::vector<const Grid*> grids;
        for (const Grid* grid :
             {&kTunedGrid, &kHeldOutGrid, &kSetAsideGrid, &kUnseenGrid, &kUntouchedGrid, &kFreshGrid, &kReserveGrid}) {
            if (std::ranges::find(args, std::string(grid->name)) != args.end()) grids.push_back(grid);
        }
        const Scene scene = draw_scene(grids, std::ranges::find(args, "pages") != args.end());
        report("this build, in process", scene, grids, scan_here(scene));
        return 0;
    }
    const int rounds = args.size() == 2 && args[0] == "--rounds" ? std::max(1, std::stoi(args[1])) : 2;
    const std::vector<const Grid*> grids = {&kTunedGrid,     &kHeldOutGrid, &kSetAsideGrid, &kUnseenGrid,
                                            &kUntouchedGrid, &kFreshGrid,   &kReserveGrid};
    const Scene scene = draw_scene(grids, true);
    const model::GuideDocument guide = bench::guide_of_pictures("guide-address-masking", scene.pictures.size());
    struct Side {
        const char* name;
        std::filesystem::path bin;
    };
    std::vector<Side> sides = {{"after", bench::this_build()}};
    if (const auto before = bench::before_build()) {
        sides.insert(sides.begin(), {"before", *before});
    } else {
        std::printf("(set ZV_BENCH_BEFORE to an earlier build's bin folder to compare with it)\n");
    }
    std::printf("%zu addresses in %zu styles; %zu page lines; %s\n", scene.addresses.size(),
                std::size(test::kAddressStyles), scene.page_lines.size(), bench::load_average().c_str());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            const Side& side = sides[(std::size_t(round) + k) % sides.size()];
            const Scan scan = scan_with(side.bin, scene, guide);
            report((std::string(side.name) + ", round " + std::to_string(round + 1)).c_str(), scene, grids, scan);
        }
    }
    return 0;
}
