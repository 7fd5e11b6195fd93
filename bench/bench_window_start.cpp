// Start-up of the application window: from the start of the process to the first paint of the
// embedded front end (its first contentful paint, or, for a page that paints no text, its first
// rendered element). Each round is a fresh process on a private display; the figures are the
// best and the median round.
//
// usage: zv_bench_window_start            runs the rounds
//        zv_bench_window_start --round    one start-up, on the display it is given

#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/linux_main.hpp"
#include "platform/linux/webkit/gtk_desktop_clipboard.hpp"
#include "platform/linux/webkit/webkit_shell.hpp"

extern char** environ;

namespace {

constexpr int kRounds = 7;

// Milliseconds since this process started, on the system's boot clock.
double ms_since_process_start() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22 (start time in clock ticks) counts from the field after the command name's ")".
    std::size_t at = text.rfind(')') + 2;
    for (int field = 3; field < 22; ++field) at = text.find(' ', at) + 1;
    const double started_ms = std::stod(text.substr(at)) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 - started_ms;
}

// How long ago, in the page's clock, the page first painted: its first contentful paint, else the
// moment its root element first held an element (awaited).
constexpr const char* kPaintedAgo = R"(
    const root = document.getElementById('root');
    while (root && !root.firstElementChild) await new Promise((r) => requestAnimationFrame(r));
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    return performance.now() - (paint ? paint.startTime : performance.now());)";

void on_painted(GObject* view, GAsyncResult* result, gpointer) {
    const double elapsed = ms_since_process_start();
    JSCValue* ago = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    std::cout << (ago ? elapsed - jsc_value_to_double(ago) : -1.0) << std::endl;
    if (ago) g_object_unref(ago);
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    webkit_web_view_call_async_javascript_function(view, kPaintedAgo, -1, nullptr, nullptr, nullptr, nullptr,
                                                   on_painted, nullptr);
}

// Waits for the window's web view to exist, then for its page.
gboolean watch_for_view(gpointer) {
    GList* windows = gtk_window_list_toplevels();
    WebKitWebView* view = nullptr;
    for (GList* w = windows; w && !view; w = w->next) {
        GtkWidget* child = GTK_IS_BIN(w->data) ? gtk_bin_get_child(GTK_BIN(w->data)) : nullptr;
        if (child && WEBKIT_IS_WEB_VIEW(child)) view = WEBKIT_WEB_VIEW(child);
    }
    g_list_free(windows);
    if (!view) return G_SOURCE_CONTINUE;
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    return G_SOURCE_REMOVE;
}

int one_round(char* program) {
    zv::platform::WebKitShell shell;
    zv::platform::GtkDesktopClipboard clipboard;
    g_idle_add(watch_for_view, nullptr);
    char* argv[] = {program, nullptr};
    return zv::app::run_on_linux(shell, clipboard, 1, argv);
}

double run_round(const std::string& self, const std::filesystem::path& home) {
    const std::string display = std::filesystem::path(ZV_SOURCE_DIR) / "scripts/with-test-display";
    const std::string command = "HOME='" + home.string() + "' XDG_DATA_HOME='" + home.string() +
                                "' XDG_CACHE_HOME='" + home.string() + "' LOCALAPPDATA='" + home.string() + "' '" +
                                display + "' '" + self + "' --round 2>/dev/null";
    // Services the display's session starts may print lines of their own; the figure is the last line.
    double ms = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe))
            if (std::sscanf(line, "%lf", &ms) != 1) ms = -1;
        pclose(pipe);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--round") return one_round(argv[0]);

    const auto home = std::filesystem::temp_directory_path() / ("zv-bench-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const double ms = run_round(std::filesystem::canonical("/proc/self/exe").string(), home);
        if (ms < 0) {
            std::cerr << "the window did not start\n";
            return 1;
        }
        rounds.push_back(ms);
    }
    std::filesystem::remove_all(home);
    std::sort(rounds.begin(), rounds.end());
    std::cout << "window start-up to first paint: best " << static_cast<int>(rounds.front()) << " ms, median "
              << static_cast<int>(rounds[rounds.size() / 2]) << " ms over " << kRounds << " rounds\n";
    return 0;
}
