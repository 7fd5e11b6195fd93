// Loaded into a WebKitGTK program (LD_PRELOAD) to measure its start-up the same way whichever
// program it is: the time from the moment the launcher started it (ZV_PROBE_T0_NS, boot clock) to
// the paint of its first complete screen. The page's first contentful paint counts, or, when
// ZV_PROBE_READY names a script condition (such as the library's cards being there), the first
// frame in which that condition holds, never earlier than that paint. The page records its first
// contentful paint a little after painting it: the probe waits for the record rather than take the
// moment it looked, which could lie before anything was painted. The figure in milliseconds goes to
// the file ZV_PROBE_OUT, and the program ends at once.

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

std::string g_ready;  // the script condition; empty: the first contentful paint alone

double boot_clock_ms() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void finish(double ms) {
    if (const char* out = std::getenv("ZV_PROBE_OUT")) {
        if (std::FILE* file = std::fopen(out, "w")) {
            std::fprintf(file, "%.1f\n", ms);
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
