// The window shell with the test page, driven line by line from standard input so that a test can
// look into the running window. Requests, one per line, each answered by one line "ok ..." or
// "err ...":
//   wait-load            once the page has finished loading
//   eval <body>          runs <body> as an async function in the page; ok <its JSON result>
//   resize <w> <h>       asks the window for that size
//   close                asks the window to close, as its title bar's close button does
//   banner-pixels        counts the on-screen pixels of the test page's banner colour
//   watch-violations     reloads the page with window.zvViolations recording every policy
//                        violation from the start; answers once the page has loaded again
// The end of the input closes the window. The command "probe_emit_from_worker" {event, payload}
// emits the event from a worker thread before it answers; "probe_copy_from_worker" {text} copies
// the text from a worker thread and answers with the clipboard's failure or null; "probe_note" {text}
// writes "note: <text>" to the error output; "probe_answer_later" {ms, bytes, worker} answers a text of
// `bytes` characters after holding the main thread, or with `worker` a worker thread, for `ms`
// milliseconds. Videos are decoded for real, so that a scan's answer is as large as the
// application's, and copies go to the desktop's clipboard; text recognition reads one e-mail address
// on every picture.
// usage: zv_window_probe <folder for the application's data> [--built-front-end]
// The window shows the test page, or with --built-front-end the front end the programs embed.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/app_context.hpp"
#include "app/embedded_front_end.hpp"
#include "app/test_front_end.hpp"
#include "commands/dispatcher.hpp"
#include "json/writer.hpp"
#include "platform/linux/ffmpeg_media.hpp"
#include "platform/linux/webkit/gtk_desktop_clipboard.hpp"
#include "platform/linux/webkit/webkit_shell.hpp"
#include "support/fake_platform.hpp"

namespace {

void answer(bool ok, std::string_view text) { std::cout << (ok ? "ok " : "err ") << text << std::endl; }

WebKitWebView* find_view() {
    GList* windows = gtk_window_list_toplevels();
    WebKitWebView* view = nullptr;
    for (GList* w = windows; w && !view; w = w->next) {
        GtkWidget* child = GTK_IS_BIN(w->data) ? gtk_bin_get_child(GTK_BIN(w->data)) : nullptr;
        if (child && WEBKIT_IS_WEB_VIEW(child)) view = WEBKIT_WEB_VIEW(child);
    }
    g_list_free(windows);
    return view;
}

// Answers once the page in the view has finished loading.
void answer_when_loaded(WebKitWebView* view) {
    static gulong handler = 0;
    handler = g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent e, gpointer) {
                                   if (e != WEBKIT_LOAD_FINISHED) return;
                                   g_signal_handler_disconnect(v, handler);
                                   answer(true, "");
                               }),
                               nullptr);
}

// The page writes the JSON text itself: a value passed back as an object may reorder its keys.
void wait_load(WebKitWebView* view) {
    if (!webkit_web_view_is_loading(view) && webkit_web_view_get_uri(view)) return answer(true, "");
    answer_when_loaded(view);
}

void watch_violations(WebKitWebView* view) {
    WebKitUserScript* script = webkit_user_script_new(
        "window.zvViolations = []; document.addEventListener('securitypolicyviolation',"
        " (e) => window.zvViolations.push(e.violatedDirective + ' ' + e.blockedURI));",
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
    webkit_user_script_unref(script);
    answer_when_loaded(view);
    webkit_web_view_reload(view);
}

void eval(WebKitWebView* view, const std::string& body) {
    const std::string function = "const v = await (async () => {" + body + "\n})(); return JSON.stringify(v ?? null);";
    webkit_web_view_call_async_javascript_function(
        view, function.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (!value) {
                answer(false, error->message);
                g_error_free(error);
                return;
            }
            char* json = jsc_value_to_string(value);
            answer(true, json);
            g_free(json);
            g_object_unref(value);
        },
        nullptr);
}

// The test page's banner is #2563eb.
void banner_pixels(WebKitWebView* view) {
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(view)));
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, gdk_window_get_width(window),
                                                 gdk_window_get_height(window));
    long count = 0;
    const int channels = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    for (int row = 0; row < gdk_pixbuf_get_height(shot); ++row)
        for (int col = 0; col < gdk_pixbuf_get_width(shot); ++col) {
            const guchar* p = pixels + row * stride + col * channels;
            if (p[0] == 0x25 && p[1] == 0x63 && p[2] == 0xeb) ++count;
        }
    g_object_unref(shot);
    answer(true, std::to_string(count));
}

void run_request(const std::string& line) {
    WebKitWebView* view = find_view();
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (!view) return answer(false, "no web view");
    if (verb == "wait-load") return wait_load(view);
    if (verb == "eval") return eval(view, line.substr(5));
    if (verb == "banner-pixels") return banner_pixels(view);
    if (verb == "watch-violations") return watch_violations(view);
    if (verb == "close") {
        gtk_window_close(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))));
        return answer(true, "");
    }
    if (verb == "resize") {
        int width = 0, height = 0;
        words >> width >> height;
        gtk_window_resize(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))), width, height);
        return answer(true, "");
    }
    answer(false, "unknown request " + verb);
}

gboolean on_input(gint fd, GIOCondition, gpointer) {
    static std::string pending;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        if (WebKitWebView* view = find_view()) gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view)));
        return G_SOURCE_REMOVE;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        run_request(pending.substr(0, end));
    return G_SOURCE_CONTINUE;
}

const zv::json::Object* argument_object(const zv::platform::Invoke& call) {
    const auto* object = std::get_if<zv::json::Value>(&call.body);
    return object && object->is<zv::json::Object>() ? &object->as<zv::json::Object>() : nullptr;
}

bool emit_from_worker(zv::platform::Invoke& call) {
    const auto* fields = argument_object(call);
    if (!fields) return false;
    std::string event = fields->at("event").as<std::string>();
    std::string payload;
    zv::json::append_quoted(payload, fields->at("payload").as<std::string>());
    auto app = call.app;
    auto responder = std::make_shared<zv::platform::Responder>(std::move(call.responder));
    return app->spawn_blocking([app, event, payload, responder] {
        app->emit(event, payload);
        responder->respond(zv::platform::Answer::success("null"));
    });
}

bool copy_from_worker(zv::platform::Invoke& call, zv::platform::Clipboard& clipboard) {
    const auto* fields = argument_object(call);
    if (!fields) return false;
    std::string text = fields->at("text").as<std::string>();
    auto responder = std::make_shared<zv::platform::Responder>(std::move(call.responder));
    return call.app->spawn_blocking([&clipboard, text, responder] {
        const auto placed = clipboard.place({"", "<p>" + text + "</p>", text});
        std::string failure;
        if (!placed) zv::json::append_quoted(failure, placed.error());
        responder->respond(zv::platform::Answer::success(placed ? "null" : failure));
    });
}

bool answer_later(zv::platform::Invoke& call) {
    const auto* fields = argument_object(call);
    if (!fields) return false;
    const auto ms = fields->at("ms").as<std::uint64_t>();
    const auto bytes = fields->at("bytes").as<std::uint64_t>();
    const bool worker = fields->at("worker").as<bool>();
    auto responder = std::make_shared<zv::platform::Responder>(std::move(call.responder));
    auto work = [ms, bytes, responder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        responder->respond(zv::platform::Answer::success("\"" + std::string(bytes, 'x') + "\""));
    };
    if (!worker) {
        work();
        return true;
    }
    return call.app->spawn_blocking(work);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    const bool built_front_end = argc == 3 && std::string_view(argv[2]) == "--built-front-end";
    zv::test::FakePlatform platform;
    platform.environment.executable = std::filesystem::path(argv[1]) / "zentrovale";
    platform.environment.variables["LOCALAPPDATA"] = argv[1];

    platform.ocr.answer =
        std::vector<zv::platform::OcrTextLine>{{"Contact: taro@example.com",
                                                {{"Contact:", zv::platform::OcrBox{8, 8, 60, 14}},
                                                 {"taro@example.com", zv::platform::OcrBox{72, 8, 140, 14}}}}};
    const zv::platform::FfmpegMedia media;
    zv::platform::GtkDesktopClipboard clipboard;

    zv::platform::WebKitShell shell;
    shell.managed_state().manage(zv::commands::build_app_state(platform.services(media, clipboard), {}));
    shell.set_command_handler([&clipboard](zv::platform::Invoke& call) {
        if (call.command == "probe_emit_from_worker") return emit_from_worker(call);
        if (call.command == "probe_copy_from_worker") return copy_from_worker(call, clipboard);
        if (call.command == "probe_answer_later") return answer_later(call);
        if (call.command == "probe_note") {
            const auto* fields = argument_object(call);
            std::cerr << "note: " << (fields ? fields->at("text").as<std::string>() : "") << std::endl;
            call.responder.respond(zv::platform::Answer::success("null"));
            return true;
        }
        return zv::commands::dispatch_command(call);
    });
    g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_input, nullptr);
    const auto ran = shell.run(
        zv::app::build_app_context(built_front_end ? zv::app::embedded_front_end() : zv::test::test_front_end()));
    if (!ran) std::cerr << ran.error() << '\n';
    return ran ? 0 : 1;
}
