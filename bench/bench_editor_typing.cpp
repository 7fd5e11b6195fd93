// Typing into a step's sentence in the guide editor, with a 100-step guide of full-HD pictures open:
// keystroke-to-paint (from the key to the end of the first frame that shows its character) in
// Chromium, on the built front end against the headless host, and in the application's own window
// (WebKitGTK, keys sent through XTest on a private display at a fast typist's pace); and the memory
// of the window's web process with that guide open: before and after the typing, and after showing
// further steps with their pictures, as a user reading through the guide does.
//
// usage: zv_bench_editor_typing          sets up a library, runs both parts
//        zv_bench_editor_typing --round  the window part, on the display and library it is given

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/linux_main.hpp"
#include "app/recording/host_session.hpp"
#include "platform/linux/webkit/gtk_desktop_clipboard.hpp"
#include "platform/linux/webkit/webkit_shell.hpp"
#include "realistic_screenshot.hpp"
#include "side_by_side.hpp"

// Last: Xlib's macros (Bool, Status, ...) would break the declarations above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {

namespace fs = std::filesystem;
using zv::app::test::HostSession;

constexpr int kSteps = 100;
constexpr std::size_t kWarmUpKeys = 10;
constexpr std::size_t kTimedKeys = 40;
// About 30 characters a second, the pace at which the lag was first met.
constexpr auto kKeyInterval = std::chrono::milliseconds(33);
// After the typing, this many further steps are shown, each with its picture.
constexpr int kShownSteps = 20;
constexpr int kPaintGoalMs = 50;
constexpr double kMemoryGoalMib = 400;
const fs::path kFrontend = fs::path(ZV_SOURCE_DIR) / "frontend";

double percentile(std::vector<double> figures, double fraction) {
    std::sort(figures.begin(), figures.end());
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(figures.size()) + 0.999999);
    return figures[std::clamp<std::size_t>(rank, 1, figures.size()) - 1];
}

double epoch_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- the window part, in a process of its own on a private display ----

// Page-side helpers: waiting for a condition, and whether the editor's canvas shows its picture.
constexpr const char* kPageHelpers = R"(
    const until = async (find) => {
      for (;;) {
        const found = find();
        if (found) return found;
        await new Promise((r) => setTimeout(r, 50));
      }
    };
    const pictureDrawn = () => {
      const canvas = document.querySelector('.konvajs-content canvas');
      return canvas && canvas.getContext('2d').getImageData(canvas.width / 2, canvas.height / 2, 1, 1).data[3] > 0;
    };)";

// After the keystroke measure's script: opens the library's one guide, waits until the first step's
// picture is drawn and puts the caret at the end of the first step's sentence.
constexpr const char* kOpenGuide = R"(
    const labelled = (text) => {
      const label = [...document.querySelectorAll('label')].find((l) => l.textContent === text);
      return label && document.getElementById(label.htmlFor);
    };
    (await until(() => [...document.querySelectorAll('button')].find((b) => b.textContent === '編集を開く'))).click();
    const field = await until(() => labelled('ステップ 1 の説明文'));
    await until(pictureDrawn);
    field.focus();
    field.setSelectionRange(field.value.length, field.value.length);
    return true;)";

// The page's records once every key has been painted, as "paintedAt ..." epoch milliseconds; empty
// while some are still to come.
constexpr const char* kPaintTimes = R"(
    const records = window.__zvKeystrokePaint || [];
    if (records.length < count || records.some((r) => r.paintedAt < 0)) return '';
    return records.map((r) => r.paintedAt).join(' ');)";

// Shows the following steps one by one, each until its picture is drawn, as a user reading through
// the guide does.
constexpr const char* kShowSteps = R"(
    const cards = [...document.querySelectorAll('aside li > [role="button"]')].slice(1, 1 + count);
    for (const card of cards) {
      card.click();
      await until(() => card.getAttribute('aria-current') === 'true' && pictureDrawn());
    }
    return true;)";

struct Round {
    WebKitWebView* view = nullptr;
    std::vector<double> sent;  // epoch milliseconds at which each key was sent
    std::thread typist;
    std::ostringstream line;  // the figures, as they come
};

Round round_state;

// The round's one line for the run: its figures, or "failed" and why.
void finish(const std::string& line) {
    std::cout << "window-round " << line << std::endl;
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(round_state.view)));
}

void run_in_page(const std::string& body, GAsyncReadyCallback then) {
    webkit_web_view_call_async_javascript_function(round_state.view, body.c_str(), -1, nullptr, nullptr, nullptr,
                                                   nullptr, then, nullptr);
}

// Sums a memory figure of /proc/<pid>/status over the web processes this process started.
long web_process_kib(const char* field) {
    long total = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = read_file(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos || stat.find("(WebKitWebProces") == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        long parent = 0;
        rest >> state >> parent;
        if (parent != getpid()) continue;
        std::istringstream status(read_file(entry.path() / "status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field, 0) == 0) total += std::stol(line.substr(std::string(field).size()));
    }
    return total;
}

void on_steps_shown(GObject* view, GAsyncResult* result, gpointer) {
    JSCValue* shown = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    if (shown == nullptr) return finish("failed: the steps were not shown");
    g_object_unref(shown);
    round_state.line << ' ' << web_process_kib("VmRSS:") << ' ' << web_process_kib("VmHWM:");
    finish(round_state.line.str());
}

void on_typed(const std::string& painted) {
    std::istringstream times(painted);
    std::vector<double> paint_ms;
    for (double at = 0; times >> at;) paint_ms.push_back(at);
    std::vector<double> latencies;
    for (std::size_t i = kWarmUpKeys; i < paint_ms.size() && i < round_state.sent.size(); ++i)
        latencies.push_back(paint_ms[i] - round_state.sent[i]);
    if (latencies.size() != kTimedKeys) return finish("failed: " + std::to_string(paint_ms.size()) + " keys painted");
    round_state.line << percentile(latencies, 0.5) << ' ' << percentile(latencies, 0.95) << ' '
                     << *std::max_element(latencies.begin(), latencies.end()) << ' ' << web_process_kib("VmRSS:");
    run_in_page(std::string(kPageHelpers) + "const count = " + std::to_string(kShownSteps) + ";" + kShowSteps,
                on_steps_shown);
}

void on_paint_times(GObject* view, GAsyncResult* result, gpointer);

gboolean ask_paint_times(gpointer) {
    run_in_page("const count = " + std::to_string(kWarmUpKeys + kTimedKeys) + ";" + kPaintTimes, on_paint_times);
    return G_SOURCE_REMOVE;
}

void on_paint_times(GObject* view, GAsyncResult* result, gpointer) {
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    const std::string painted = value && jsc_value_is_string(value) ? jsc_value_to_string(value) : "";
    if (value) g_object_unref(value);
    if (painted.empty()) {
        g_timeout_add(100, ask_paint_times, nullptr);
        return;
    }
    on_typed(painted);
}

// Sends the keys through XTest to the window, which has the keyboard, at the typist's pace.
void type_keys(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    for (std::size_t i = 0; i < kWarmUpKeys + kTimedKeys; ++i) {
        const char letter[] = {static_cast<char>('a' + i % 26), '\0'};
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(letter));
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        XFlush(display);
        round_state.sent.push_back(epoch_ms());
        std::this_thread::sleep_for(kKeyInterval);
    }
    XCloseDisplay(display);
}

void on_guide_open(GObject* view, GAsyncResult* result, gpointer) {
    JSCValue* ready = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    if (ready == nullptr) return finish("failed: the guide did not open");
    g_object_unref(ready);
    round_state.line << web_process_kib("VmRSS:") << ' ';
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    gtk_widget_grab_focus(GTK_WIDGET(view));
    const unsigned long window = gdk_x11_window_get_xid(gtk_widget_get_window(toplevel));
    round_state.typist = std::thread([window] {
        type_keys(window);
        g_idle_add(ask_paint_times, nullptr);
    });
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    run_in_page(read_file(kFrontend / "e2e/keystrokePaintPage.js") + kPageHelpers + kOpenGuide, on_guide_open);
}

gboolean watch_for_view(gpointer) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !round_state.view; w = w->next) {
        GtkWidget* child = GTK_IS_BIN(w->data) ? gtk_bin_get_child(GTK_BIN(w->data)) : nullptr;
        if (child && WEBKIT_IS_WEB_VIEW(child)) round_state.view = WEBKIT_WEB_VIEW(child);
    }
    g_list_free(windows);
    if (!round_state.view) return G_SOURCE_CONTINUE;
    g_signal_connect(round_state.view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    return G_SOURCE_REMOVE;
}

int window_round(char* program) {
    zv::platform::WebKitShell shell;
    zv::platform::GtkDesktopClipboard clipboard;
    g_idle_add(watch_for_view, nullptr);
    char* argv[] = {program, nullptr};
    const int status = zv::app::run_on_linux(shell, clipboard, 1, argv);
    if (round_state.typist.joinable()) round_state.typist.join();
    return status;
}

// ---- the whole run ----

std::string environment_prefix(const std::map<std::string, std::string>& variables) {
    std::string prefix;
    for (const auto& [name, value] : variables) prefix += name + "='" + value + "' ";
    return prefix;
}

// The last line of a command's output that starts with `marker`, without the marker.
std::string marked_line(const std::string& command, const std::string& marker) {
    std::string found;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, pipe)) {
            const std::string text(line);
            if (text.rfind(marker, 0) == 0) found = text.substr(marker.size());
        }
        pclose(pipe);
    }
    return found;
}

// A library holding one guide made from a folder of 100 different screenshot-like full-HD pictures.
bool set_up_library(const fs::path& dir, const std::map<std::string, std::string>& variables) {
    const fs::path pictures = dir / "pictures";
    zv::bench::realistic_screenshot_files(pictures, kSteps);
    HostSession host(variables);
    if (!zv::app::test::at(host.call("complete_initial_setup"), "ok").is<zv::json::Object>()) return false;
    const auto imported = host.call("import_image_folder_cmd", R"({"folderPath":")" + pictures.string() +
                                                                   R"(","title":"Typing","language":"ja-JP"})");
    return zv::app::test::at(imported, "ok").is<zv::json::Object>();
}

// The keys' median with their spread, and the load the machine had when the part ended.
void print_keys(const char* where, std::istringstream& figures, double load, const std::string& note) {
    double p50 = 0, p95 = 0, max = 0;
    figures >> p50 >> p95 >> max;
    std::printf("%-34s median %6.1f ms   p95 %6.1f ms   max %6.1f ms   (%zu keys%s), load %.1f\n", where, p50, p95, max,
                kTimedKeys, note.c_str(), load);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--round") return window_round(argv[0]);

    char folder[] = "/tmp/zv-bench-typing-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    const fs::path dir(folder);
    auto variables = zv::app::test::host_variables(dir);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) variables[name] = dir.string();
    if (!set_up_library(dir, variables)) {
        std::cerr << "the library could not be set up\n";
        return 1;
    }
    const std::string prefix = environment_prefix(variables);

    const std::string chromium = marked_line("cd '" + kFrontend.string() + "' && " + prefix +
                                                 "node_modules/.bin/vite-node bench/editorTyping.ts '" +
                                                 (fs::path(ZV_BIN_DIR) / "zentrovale-ipc-host").string() + "' " +
                                                 std::to_string(kWarmUpKeys) + ' ' + std::to_string(kTimedKeys),
                                             "chromium-keys ");
    const double chromium_load = zv::bench::one_minute_load();
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string window =
        marked_line(prefix + "'" + ZV_SOURCE_DIR + "/scripts/with-test-display' '" + self + "' --round 2>/dev/null",
                    "window-round ");
    const double window_load = zv::bench::one_minute_load();
    fs::remove_all(dir);
    if (chromium.empty() || window.empty() || window.rfind("failed", 0) == 0) {
        std::cerr << "typing was not measured (Chromium: '" << chromium << "', window: '" << window << "')\n";
        return 1;
    }

    std::printf("typing into step 1 of a %d-step guide of 1920x1080 pictures, a key every %lld ms:\n", kSteps,
                static_cast<long long>(kKeyInterval.count()));
    std::istringstream chromium_figures(chromium);
    print_keys("  Chromium keystroke-to-paint", chromium_figures, chromium_load,
               "; goal p95 < " + std::to_string(kPaintGoalMs) + " ms");
    std::istringstream window_figures(window);
    double open_kib = 0, typed_kib = 0, shown_kib = 0, peak_kib = 0;
    window_figures >> open_kib;
    print_keys("  window keystroke-to-paint", window_figures, window_load, "");
    window_figures >> typed_kib >> shown_kib >> peak_kib;
    std::printf(
        "  window web process memory          guide open %.0f MiB, after typing %.0f MiB, after showing %d "
        "more steps %.0f MiB, peak %.0f MiB (goal < %.0f MiB)\n",
        open_kib / 1024, typed_kib / 1024, kShownSteps, shown_kib / 1024, peak_kib / 1024, kMemoryGoalMib);
    return 0;
}
