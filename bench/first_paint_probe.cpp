// Loaded into a WebKitGTK program (LD_PRELOAD) to measure its start-up the same way whichever
// program it is: the time from the moment the launcher started it (ZV_PROBE_T0_NS, boot clock) to
// the paint of its first complete screen. The page's first contentful paint counts, or, when
// ZV_PROBE_READY names a script condition (such as the library's cards being there), the first
// frame in which that condition holds, never earlier than that paint. The page records its first
// contentful paint a little after painting it: the probe waits for the record rather than take the
// moment it looked, which could lie before anything was painted. The figure in milliseconds goes to
// the file ZV_PROBE_OUT, followed by the CPU time the program and the processes it started (the web
// view's own) had used by then, and the program ends at once.

#include <gtk/gtk.h>
#include <sys/resource.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

std::string g_ready;  // the script condition; empty: the first contentful paint alone

double boot_clock_ms() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct ProcessTimes {
    pid_t parent = 0;
    double cpu_ms = 0;
};

// Every process's parent and CPU time (fields 4, 14 and 15 of /proc/<pid>/stat).
std::map<pid_t, ProcessTimes> all_processes() {
    std::map<pid_t, ProcessTimes> processes;
    const double tick_ms = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "stat");
        const std::string stat{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::vector<std::string> fields{""};
        for (const char c : stat.substr(close + 2)) {
            if (c == ' ') fields.emplace_back();
            else fields.back().push_back(c);
        }
        if (fields.size() < 13) continue;
        // Counted from the state, field 3: the parent is field 4, user and system time 14 and 15.
        processes[std::stoi(name)] = {std::stoi(fields[1]), (std::stod(fields[11]) + std::stod(fields[12])) * tick_ms};
    }
    return processes;
}

// This process's CPU time and that of every process below it, still running.
double cpu_ms_with_descendants() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double total = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    const auto processes = all_processes();
    std::vector<pid_t> parents{getpid()};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const auto& [pid, times] : processes) {
            if (times.parent != parent) continue;
            total += times.cpu_ms;
            parents.push_back(pid);
        }
    }
    return total;
}

void finish(double ms) {
    const double cpu_ms = cpu_ms_with_descendants();
    if (const char* out = std::getenv("ZV_PROBE_OUT")) {
        if (std::FILE* file = std::fopen(out, "w")) {
            std::fprintf(file, "%.1f %.1f\n", ms, cpu_ms);
            std::fclose(file);
        }
    }
    _exit(0);
}

// How long ago, in the page's clock, the first complete screen was painted. A condition that already
// holds when the probe first looks counts from that moment.
std::string painted_ago_script() {
    const std::string condition = g_ready.empty() ? "true" : g_ready;
    return "const ready = () => { try { return Boolean(" + condition +
           "); } catch { return false; } };\n"
           "let frame = performance.now();\n"
           "while (!ready()) frame = await new Promise((r) => requestAnimationFrame(r));\n"
           "const recorded = () => performance.getEntriesByName('first-contentful-paint')[0];\n"
           "const paint = recorded() ?? await new Promise((resolve) => new PerformanceObserver((list, observer) => {\n"
           "  if (!recorded()) return;\n"
           "  observer.disconnect();\n"
           "  resolve(recorded());\n"
           "}).observe({ type: 'paint', buffered: true }));\n"
           "const at = " +
           std::string(g_ready.empty() ? "paint.startTime" : "Math.max(frame, paint.startTime)") +
           ";\n"
           "return performance.now() - at;";
}

void on_painted(GObject* view, GAsyncResult* result, gpointer) {
    const double now = boot_clock_ms();
    GError* error = nullptr;
    JSCValue* ago = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!ago) {
        std::fprintf(stderr, "first-paint probe: %s\n", error ? error->message : "no answer");
        finish(-1);
    }
    const double t0 = std::strtod(std::getenv("ZV_PROBE_T0_NS"), nullptr) / 1e6;
    finish(now - jsc_value_to_double(ago) - t0);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    const std::string script = painted_ago_script();
    webkit_web_view_call_async_javascript_function(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                   on_painted, nullptr);
}

// Runs once the program's main loop turns: its window and web view exist by then.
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
    if (!webkit_web_view_is_loading(view) && webkit_web_view_get_uri(view)) {
        on_load_changed(view, WEBKIT_LOAD_FINISHED, nullptr);  // loaded before the probe looked
    }
    return G_SOURCE_REMOVE;
}

__attribute__((constructor)) void start_probe() {
    if (!std::getenv("ZV_PROBE_T0_NS")) return;
    if (const char* ready = std::getenv("ZV_PROBE_READY")) g_ready = ready;
    // WebKit's own processes inherit the environment; only this program is measured.
    unsetenv("LD_PRELOAD");
    g_timeout_add(1, watch_for_view, nullptr);
}

}  // namespace
