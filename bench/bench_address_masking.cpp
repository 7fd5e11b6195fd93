// How many e-mail addresses the privacy check masks whole, as windows show them: every style of
// support/screen_addresses.hpp, at 12 to 16 px, for four addresses, drawn in a mail window's white
// panel on a 1920 × 1080 screenshot-like picture (one picture per size and address, one row per
// style). Each picture is scanned with Tesseract and every finding masked; an address is masked
// whole when none of its letters keeps its colour, and a character is left when any pixel of its
// letters does. Also the time of each picture's scan.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "image/image_codec.hpp"
#include "image/image_mosaic.hpp"
#include "platform/linux/tesseract_ocr.hpp"
#include "privacy/personal_data.hpp"
#include "realistic_screenshot.hpp"
#include "side_by_side.hpp"
#include "support/fake_environment.hpp"
#include "support/screen_addresses.hpp"

namespace {

using namespace zv;

constexpr std::int32_t kSizes[] = {12, 13, 14, 15, 16};
const char* const kAddresses[] = {"hanako@example.ne.jp", "taro.yamada@example.co.jp", "k-suzuki88@mail.example.com",
                                  "info_desk@shop.example.jp"};
constexpr std::int32_t kPanelLeft = 300, kPanelTop = 150, kPanelWidth = 900;

struct Tally {
    int whole = 0, partly = 0, missed = 0;
    std::size_t characters = 0, characters_left = 0;
    // `left`: how many of each character's letter pixels kept their colour.
    void add(const std::vector<std::size_t>& left) {
        const auto kept = static_cast<std::size_t>(std::ranges::count_if(left, [](std::size_t n) { return n > 0; }));
        if (kept == 0) {
            ++whole;
        } else if (kept < left.size()) {
            ++partly;
        } else {
            ++missed;
        }
        characters += left.size();
        characters_left += kept;
    }
    int total() const { return whole + partly + missed; }
};

void print_tally(const std::string& label, const Tally& t) {
    std::printf("  %-28s %3d of %3d whole (%5.1f %%), %d partly, %d missed; %zu of %zu characters left\n",
                label.c_str(), t.whole, t.total(), 100.0 * t.whole / t.total(), t.partly, t.missed, t.characters_left,
                t.characters);
}

}  // namespace

int main() {
    test::FakeEnvironment environment;
    platform::TesseractOcr ocr(environment);
    Tally all;
    std::map<std::string, Tally> by_style, by_size;
    std::vector<double> scan_ms;
    std::map<model::PiiKind, int> on_addresses, elsewhere;
    std::uint32_t variant = 0;
    for (const std::int32_t size : kSizes) {
        for (const char* address : kAddresses) {
            // The panel, pasted into a screenshot-like picture, with a row for each style.
            const std::int32_t row_height = test::address_band_height(size) + size;
            test::ScreenPicture panel(kPanelWidth, row_height * std::size(test::kAddressStyles) + 8, test::kWhite);
            std::vector<std::vector<std::vector<test::Point>>> letters;  // of each address, of each character
            std::int32_t top = 4;
            for (const test::AddressStyle style : test::kAddressStyles) {
                letters.push_back(test::draw_address(panel, style, address, top, kPanelWidth, size));
                top += row_height;
            }
            image::RgbaImage screen = bench::realistic_screenshot(variant++);
            for (std::uint32_t y = 0; y < panel.image().height; ++y) {
                const std::uint8_t* row = &panel.image().pixels[std::size_t{y} * panel.image().width * 4];
                std::copy(row, row + std::size_t{panel.image().width} * 4,
                          &screen.pixels[((kPanelTop + y) * std::size_t{screen.width} + kPanelLeft) * 4]);
            }
            for (auto& characters : letters) {
                for (auto& pixels : characters) {
                    for (test::Point& p : pixels) p.x += kPanelLeft, p.y += kPanelTop;
                }
            }

            std::vector<std::uint8_t> png = image::encode_png(screen).value();
            const auto start = std::chrono::steady_clock::now();
            const privacy::CapturePrivacyScan scan = privacy::scan_capture_privacy(ocr, png);
            scan_ms.push_back(bench::ms_between(start, std::chrono::steady_clock::now()));
            for (const model::PrivacyFinding& finding : scan.findings) {
                png = image::mosaic_image_region(png, finding.rect).value();
                const model::Rect& r = finding.rect;
                const bool on_an_address = std::ranges::any_of(letters, [&](const auto& characters) {
                    return std::ranges::any_of(characters, [&](const auto& pixels) {
                        return std::ranges::any_of(pixels, [&](const test::Point& p) {
                            return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
                        });
                    });
                });
                ++(on_an_address ? on_addresses : elsewhere)[finding.kind];
            }
            const image::RgbaImage masked = image::decode_image(png).value();
            for (std::size_t i = 0; i < letters.size(); ++i) {
                std::vector<std::size_t> left;
                for (const auto& pixels : letters[i]) left.push_back(test::letters_left(screen, masked, pixels));
                all.add(left);
                by_style[test::style_name(test::kAddressStyles[i])].add(left);
                by_size[std::to_string(size) + " px"].add(left);
            }
        }
    }
    std::printf("addresses masked whole by the privacy check (languages %s):\n", ocr.languages().c_str());
    print_tally("all", all);
    for (const auto& [name, tally] : by_style) print_tally(name, tally);
    for (const auto& [name, tally] : by_size) print_tally(name, tally);
    const auto kinds = [](const std::map<model::PiiKind, int>& counts) {
        std::string text;
        for (const auto& [kind, count] : counts)
            text += " " + std::to_string(count) + " " + std::string(model::to_string(kind));
        return text.empty() ? std::string(" none") : text;
    };
    std::printf("  findings on the addresses:%s; elsewhere:%s\n", kinds(on_addresses).c_str(),
                kinds(elsewhere).c_str());
    std::printf("  scan of one 1920x1080 picture: median %.0f ms, slowest %.0f ms (load %.1f)\n",
                bench::median_of(scan_ms), *std::max_element(scan_ms.begin(), scan_ms.end()), bench::one_minute_load());
    return 0;
}
