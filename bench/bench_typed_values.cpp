// Addresses and telephone numbers typed into real programs as a user types them, on a private
// display under a window manager, in fonts and sizes set through the toolkit's own settings: a text
// editor with its cursor right after the values (l3afpad), a dialog's entry (zenity --entry), a
// list's cells (zenity --list) and a dialog's message (zenity --info). Each screen is captured and
// scanned by this build's headless host and by an earlier build's (ZV_BENCH_BEFORE), and every
// finding masked. A value is found when a finding of its kind lies on its screen, and masked when
// no piece of it of four characters or more is read in the masked picture.
//
// The fonts: the scan was tuned on DejaVu Sans 10 and Noto Sans CJK JP 11; Liberation Sans 9,
// FreeSerif 12, Cantarell 11 and Hack 10 were kept apart. ZV_BENCH_SCREENS names a folder to keep
// the screens in.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "private_display.hpp"
#include "side_by_side.hpp"
#include "support/real_desktop/real_desktop.hpp"

namespace {

namespace fs = std::filesystem;
using zv::test::RealDesktop;

struct FontSet {
    const char* name;
    std::vector<const char*> fonts;  // as the toolkit's font setting names them
};
const FontSet kFontSets[] = {
    {"tuned on", {"DejaVu Sans 10", "Noto Sans CJK JP 11"}},
    {"held out", {"Liberation Sans 9", "FreeSerif 12", "Cantarell 11", "Hack 10"}},
};

const char* const kAddress = "n.takahashi@nagoya.example.org";
const char* const kPhone = "03-1234-5678";

struct Value {
    const char* kind;  // as findings name it
    const char* text;
};

// One screen: a program showing values, with where it showed them.
struct Screen {
    std::string font, place;
    std::vector<Value> values;
    std::vector<std::uint8_t> png;
};

// How a program is shown and its values put in: typed, or given as it starts.
struct Place {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    bool type_values;  // types "address phone" where the program leaves the focus
    std::vector<Value> values;
};

std::vector<Place> places(const fs::path& folder) {
    const std::string file = (folder / "contact.txt").string();
    std::ofstream(file) << "連絡先 ";
    return {
        {"text editor, cursor after the values", "l3afpad", {file}, true, {{"email", kAddress}, {"phone", kPhone}}},
        {"dialog entry",
         "zenity",
         {"--entry", "--width=640", "--title=連絡先", "--text=メールアドレスと電話番号"},
         true,
         {{"email", kAddress}, {"phone", kPhone}}},
        {"list cells",
         "zenity",
         {"--list", "--width=760", "--height=260", "--title=名簿", "--column=名前", "--column=メール", "--column=電話",
          "高橋", kAddress, kPhone},
         false,
         {{"email", kAddress}, {"phone", kPhone}}},
        {"dialog message",
         "zenity",
         {"--info", "--title=連絡先", std::string("--text=お問い合わせ: ") + kAddress + " / " + kPhone},
         false,
         {{"email", kAddress}, {"phone", kPhone}}},
    };
}

void fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
}

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The screens of every place in one font: each program alone on the desktop.
void capture_font(const fs::path& folder, const char* font, std::vector<Screen>& screens) {
    const fs::path settings = folder / "settings" / font;
    fs::create_directories(settings / "gtk-3.0");
    std::ofstream(settings / "gtk-3.0" / "settings.ini")
        << "[Settings]\ngtk-font-name = " << font << "\ngtk-cursor-blink = false\n";
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    for (const Place& place : places(folder)) {
        RealDesktop desktop;
        if (!desktop.ready() || !desktop.start(place.program, place.arguments) || !desktop.activate(place.program)) {
            fail(std::string("could not show ") + place.name);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (place.type_values) {
            if (!desktop.accessible(place.program)) fail(std::string("no accessible window in ") + place.name);
            const auto window = desktop.window(place.program);
            if (place.program == std::string("l3afpad") && window) {
                desktop.click(window->x + window->width - 30, window->y + 60);  // the end of the first line
                if (!desktop.caret_at_end(place.program)) fail("the click left the cursor before the line's end");
            }
            const std::string typed = std::string(kAddress) + " " + kPhone;
            if (!desktop.type(place.program, typed)) fail(std::string("typing into ") + place.name + " lost keys");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const fs::path shot = folder / "screen.png";
        if (std::system(("import -window root " + shot.string()).c_str()) != 0) fail("import failed");
        if (const char* keep = std::getenv("ZV_BENCH_SCREENS")) {
            fs::copy_file(shot, fs::path(keep) / (std::to_string(screens.size()) + ".png"),
                          fs::copy_options::overwrite_existing);
        }
        screens.push_back({font, place.name, place.values, read_file(shot)});
    }
}

struct Tally {
    int values = 0, found = 0, masked = 0;
};

bool read_in(const std::vector<std::string>& lines, const std::string& value) {
    // Pieces of four characters or more between the value's separators.
    std::string piece;
    const auto seen = [&] {
        if (piece.size() < 4) return false;
        for (const std::string& line : lines) {
            if (line.find(piece) != std::string::npos) return true;
        }
        return false;
    };
    for (const char c : value + ".") {
        if (c == '@' || c == '.' || c == '-') {
            if (seen()) return true;
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    return false;
}

// One build's scan of the screens, every finding masked, tallied by font set and place.
void score(const char* side, const fs::path& bin, const std::vector<Screen>& screens,
           const std::map<std::string, std::string>& set_of_font) {
    zv::bench::BenchHome home("typed-values");
    zv::model::GuideDocument guide;
    guide.guide_id = "guide-typed-values";
    std::vector<std::vector<std::uint8_t>> pictures;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        zv::model::StepItem step;
        step.id = "step-" + std::to_string(i);
        zv::model::CaptureItem capture;
        capture.id = "cap-" + std::to_string(i);
        capture.image_file = "images/" + capture.id + ".png";
        step.captures.push_back(std::move(capture));
        guide.items.push_back(zv::model::GuideItem{std::move(step)});
        pictures.push_back(screens[i].png);
    }
    home.store_guide(guide, pictures);
    zv::bench::HostSession host(bin, home.environment());
    const auto scan = host.call("scan_guide_privacy", {{"guideId", guide.guide_id}});
    std::map<std::size_t, std::vector<std::string>> kinds, ids;
    for (const auto& row : scan["findings"]) {
        const std::size_t i = std::stoul(row["captureId"].get<std::string>().substr(4));
        kinds[i].push_back(row["kind"].get<std::string>());
        ids[i].push_back(row["findingId"].get<std::string>());
    }
    std::map<std::string, Tally> tallies;
    std::vector<std::string> missed;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (!ids[i].empty()) {
            host.call("apply_privacy_mask",
                      {{"guideId", guide.guide_id}, {"captureId", "cap-" + std::to_string(i)}, {"findingIds", ids[i]}});
        }
        std::vector<std::string> lines;
        const auto text =
            host.call("extract_text_from_capture", {{"imageFile", "images/cap-" + std::to_string(i) + ".png"}});
        for (const auto& line : text["lines"]) lines.push_back(line["text"].get<std::string>());
        for (const Value& value : screens[i].values) {
            const bool found = std::ranges::find(kinds[i], value.kind) != kinds[i].end();
            const bool masked = !read_in(lines, value.text);
            for (const std::string& key : {set_of_font.at(screens[i].font), screens[i].place}) {
                Tally& t = tallies[key];
                ++t.values, t.found += found, t.masked += masked;
            }
            if (!found || !masked) {
                missed.push_back(screens[i].font + ", " + screens[i].place + ", " + value.kind +
                                 (found ? ": found, still read" : ": not found"));
            }
        }
    }
    std::printf("%s:\n", side);
    for (const auto& [key, t] : tallies) {
        std::printf("  %-40s found %d of %d, masked %d of %d\n", key.c_str(), t.found, t.values, t.masked, t.values);
    }
    for (const std::string& m : missed) std::printf("    %s\n", m.c_str());
    std::fflush(stdout);
}

int run_on_display() {
    char folder[] = "/tmp/zv-bench-typed-values-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    std::vector<Screen> screens;
    std::map<std::string, std::string> set_of_font;
    for (const FontSet& set : kFontSets) {
        for (const char* font : set.fonts) {
            set_of_font[font] = std::string("fonts ") + set.name;
            capture_font(folder, font, screens);
        }
    }
    std::printf("%zu screens of real programs; %s\n", screens.size(), zv::bench::load_average().c_str());
    if (const auto before = zv::bench::before_build()) score("before", *before, screens, set_of_font);
    score("after", zv::bench::this_build(), screens, set_of_font);
    fs::remove_all(folder);
    return 0;
}

}  // namespace

int main(int, char** argv) { return zv::bench::on_private_display(argv, run_on_display); }
