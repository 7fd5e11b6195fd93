#include "platform/linux/webkit/webkit_shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>
#include <map>
#include <memory>
#include <utility>

#include "json/writer.hpp"
#include "platform/asset_serving.hpp"
#include "platform/linux/app_origin.hpp"
#include "platform/linux/graphics_device.hpp"
#include "platform/linux/task_threads.hpp"
#include "platform/linux/webkit/main_thread.hpp"
#include "platform/linux/webkit/page_bridge.hpp"
#include "platform/shell_texts.hpp"

namespace zv::platform {
namespace {

struct GFreeText {
    void operator()(char* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFreeText>;

// Built-in commands are named "group:command"; the program's own commands never hold a colon.
bool is_builtin_command(std::string_view command) { return command.find(':') != std::string_view::npos; }

// The window "main". Requests may come from any thread and are carried out on the main thread.
class WebKitWindow final : public Window {
public:
    explicit WebKitWindow(GtkWidget* window) : window_(GTK_WIDGET(g_object_ref(window))) {}
    ~WebKitWindow() override {
        post_to_main_thread([window = window_] { g_object_unref(window); });
    }
    std::string label() const override { return std::string(text::kMainWindowLabel); }
    void hide() override {
        post_to_main_thread([window = window_] { gtk_widget_hide(window); });
    }
    void show() override {
        post_to_main_thread([window = window_] { gtk_widget_show(window); });
    }
    void set_focus() override {
        post_to_main_thread([window = window_] { gtk_window_present(GTK_WINDOW(window)); });
    }

private:
    GtkWidget* window_;
};

// One page message awaiting its answer; the answer and the release happen on the main thread.
// The answer travels as WebKit's text reply and holds no script object: a value for the page would
// belong to the script context WebKit lent the message, which WebKit drops and replaces once no
// message has come for ten seconds. Kept past that by a long call, the context would be the last
// holder of its script engine, and releasing it would tear the engine down over strings that WebKit
// had freed meanwhile.
class PageReply {
public:
    explicit PageReply(WebKitScriptMessageReply* reply) : reply_(webkit_script_message_reply_ref(reply)) {}
    ~PageReply() {
        post_to_main_thread([reply = reply_] { webkit_script_message_reply_unref(reply); });
    }
    PageReply(const PageReply&) = delete;
    PageReply& operator=(const PageReply&) = delete;

    void send(const Answer& answer) {
        const std::string text = std::string(answer.ok ? bridge::kOkPrefix : bridge::kErrorPrefix) + answer.text;
        webkit_script_message_reply_return_error_message(reply_, text.c_str());
    }

private:
    WebKitScriptMessageReply* reply_;
};

// The running application: events, the window, the task threads, and the page's event listeners.
class WebKitApp final : public AppHandle, public std::enable_shared_from_this<WebKitApp> {
public:
    WebKitApp(const ManagedState& states, const AppContext& context) : AppHandle(states), context_(context) {}

    void emit(std::string_view event, std::string payload_json) override {
        post_to_main_thread([self = shared_from_this(), event = std::string(event), payload = std::move(payload_json)] {
            self->deliver_event(event, payload);
        });
    }
    std::shared_ptr<Window> window(std::string_view label) override {
        return label == text::kMainWindowLabel ? window_ : nullptr;
    }
    void spawn(std::function<void()> task) override {
        // A task that cannot get a thread of its own runs here rather than being lost.
        if (!tasks_.start(task)) task();
    }
    bool spawn_blocking(std::function<void()> work) override { return tasks_.start(std::move(work)); }

    // Main thread only from here on.
    void attach(GtkWidget* window, WebKitWebView* view) {
        window_ = std::make_shared<WebKitWindow>(window);
        view_ = view;
    }
    void detach() {
        view_ = nullptr;
        listeners_.clear();
    }
    WebKitWebView* view() const { return view_; }
    void forget_listeners() { listeners_.clear(); }
    void join_tasks() { tasks_.join_all(); }

    // The page's event module subscribes through "event:listen" {event, handler}, which answers a
    // subscription id, and ends it through "event:unlisten" {event, eventId}.
    Answer run_builtin(std::string_view command, const json::Value& arguments) {
        if (!builtin_command_allowed(context_, command, text::kMainWindowLabel))
            return Answer::failure(std::string(text::kBuiltinNotAllowed) + std::string(command));
        const bool listen = command == text::kEventListenCommand;
        const auto fields = read_subscription(arguments, listen ? "handler" : "eventId");
        if (!fields) return Answer::failure(std::string(listen ? text::kInvalidListen : text::kInvalidUnlisten));
        const auto& [event, number] = *fields;
        if (!listen) {
            if (const auto it = listeners_.find(event); it != listeners_.end()) it->second.erase(number);
            return Answer::success("null");
        }
        const std::uint64_t subscription = ++last_subscription_;
        listeners_[event][subscription] = number;
        return Answer::success(std::to_string(subscription));
    }

private:
    static std::optional<std::pair<std::string, std::uint64_t>> read_subscription(const json::Value& arguments,
                                                                                  std::string_view number_key) {
        if (!arguments.is<json::Object>()) return std::nullopt;
        const auto& object = arguments.as<json::Object>();
        const auto event = object.find("event");
        const auto number = object.find(number_key);
        if (event == object.end() || !event->second.is<std::string>() || number == object.end() ||
            !number->second.is<std::uint64_t>())
            return std::nullopt;
        return std::pair{event->second.as<std::string>(), number->second.as<std::uint64_t>()};
    }

    void deliver_event(const std::string& event, const std::string& payload_json) {
        const auto it = listeners_.find(event);
        if (view_ == nullptr || it == listeners_.end() || it->second.empty()) return;
        std::string script = "window.__ZENTROVALE_IPC__.deliver([";
        for (const auto& [subscription, callback] : it->second) script += std::to_string(callback) + ",";
        script += "],{\"event\":";
        json::append_quoted(script, event);
        script += ",\"payload\":" + payload_json + "});";
        webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }

    const AppContext& context_;
    TaskThreads tasks_;
    std::shared_ptr<WebKitWindow> window_;
    WebKitWebView* view_ = nullptr;
    // Per event: subscription id -> the page's callback id.
    std::map<std::string, std::map<std::uint64_t, std::uint64_t>, std::less<>> listeners_;
    std::uint64_t last_subscription_ = 0;
};

// How long a close waits for the page to finish what it must do first (storing an edit made just
// before, say); a page that does not answer by then is closed without it.
constexpr guint kCloseWaitMs = 5000;

// A close of the window that waits for the page.
struct PendingClose {
    GCancellable* page_call = nullptr;  // the page's before-close work; none while no close waits
    guint bound = 0;                    // the timer that closes the window without the page
};

// What the GTK and WebKit callbacks reach.
struct Session {
    const AppContext& context;
    std::shared_ptr<WebKitApp> app;
    std::function<void(Invoke)> deliver;
    PendingClose closing;
};

void take_page_call(Session& session, JSCValue* message, Responder responder) {
    const char* page = session.app->view() ? webkit_web_view_get_uri(session.app->view()) : nullptr;
    if (!accepts_page_command(text::kMainWindowLabel, page ? page : ""))
        return responder.respond(Answer::failure(std::string(text::kForeignPage)));
    const GText json_text(jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr);
    auto call = parse_call(json_text ? json_text.get() : "");
    if (!call) return responder.respond(Answer::failure(std::move(call).error()));
    auto& [command, arguments] = *call;
    if (is_builtin_command(command)) return responder.respond(session.app->run_builtin(command, arguments));
    session.deliver(Invoke{std::move(command), std::move(arguments), session.app, std::move(responder)});
}

gboolean on_page_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    auto pending = std::make_shared<PageReply>(reply);
    Responder responder([pending](Answer answer) {
        post_to_main_thread([pending, answer = std::move(answer)] { pending->send(answer); });
    });
    take_page_call(*static_cast<Session*>(data), message, std::move(responder));
    return TRUE;
}

void finish_with_asset(WebKitURISchemeRequest* request, ServedAsset served) {
    auto* body = new std::vector<std::uint8_t>(std::move(served.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_content_type(response, served.content_type.c_str());
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (served.content_security_policy)
        soup_message_headers_append(headers, "Content-Security-Policy", served.content_security_policy->c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void on_app_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto& context = static_cast<Session*>(data)->context;
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    std::optional<ServedAsset> served;
    if (is_app_origin(uri))
        served =
            serve_asset(context.assets, webkit_uri_scheme_request_get_path(request), context.content_security_policy);
    if (!served) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, uri);
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    finish_with_asset(request, std::move(*served));
}

// The window shows only the application's own origin and opens no other window.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && is_app_origin(uri)) return FALSE;
    std::cerr << text::kNavigationRefused << (uri ? uri : "") << std::endl;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// A new page starts without subscriptions: the old page's callbacks are gone with it.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<Session*>(data)->app->forget_listeners();
}

WebKitWebContext* make_web_context(Session& session) {
    WebKitWebContext* web_context = webkit_web_context_new();
    const std::string scheme(kAppScheme);
    webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), on_app_request, &session, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    // Secure, so the page has the APIs of a secure context; CORS-enabled, so module scripts load.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    return web_context;
}

WebKitUserContentManager* make_content_manager(Session& session) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserScript* script = webkit_user_script_new(bridge::kPageScript.data(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    const std::string handler(bridge::kMessageHandler);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler.c_str(), nullptr);
    g_signal_connect(content, ("script-message-with-reply-received::" + handler).c_str(), G_CALLBACK(on_page_message),
                     &session);
    return content;
}

// A picture that does not load leaves the window without an icon of its own.
void set_icon(GtkWidget* window, std::span<const std::uint8_t> png) {
    if (png.empty()) return;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GError* error = nullptr;
    if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), &error) && gdk_pixbuf_loader_close(loader, &error)) {
        gtk_window_set_icon(GTK_WINDOW(window), gdk_pixbuf_loader_get_pixbuf(loader));
    } else {
        std::cerr << text::kIconNotLoaded << error->message << std::endl;
        g_error_free(error);
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
}

// Once the window is gone, a close that waited ends: its timer is dropped and the page's answer,
// should it still come, is ignored.
void end_pending_close(PendingClose& closing) {
    if (closing.bound != 0) g_source_remove(std::exchange(closing.bound, 0));
    if (closing.page_call != nullptr) {
        g_cancellable_cancel(closing.page_call);
        g_clear_object(&closing.page_call);
    }
}

// Destroying its window gives the page no pagehide, so anything it still has to store would be lost:
// a close (the title bar's button, say) first runs the page's before-close work and closes the
// window when that settles, or when the bound passes.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto& session = *static_cast<Session*>(data);
    WebKitWebView* view = session.app->view();
    if (view == nullptr) return FALSE;
    if (session.closing.page_call != nullptr) return TRUE;  // already waiting for the page
    session.closing.page_call = g_cancellable_new();
    session.closing.bound = g_timeout_add(
        kCloseWaitMs,
        +[](gpointer data) {
            auto& session = *static_cast<Session*>(data);
            session.closing.bound = 0;  // ends with this call; the destroy must not remove it again
            gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(session.app->view())));
            return G_SOURCE_REMOVE;
        },
        &session);
    webkit_web_view_call_async_javascript_function(
        view, bridge::kBeforeCloseCall.data(), static_cast<gssize>(bridge::kBeforeCloseCall.size()), nullptr, nullptr,
        nullptr, session.closing.page_call,
        [](GObject* source, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            if (JSCValue* value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error))
                g_object_unref(value);
            // Cancelled: the window is already gone. A page that failed its work is closed all the same.
            const bool gone = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_clear_error(&error);
            if (!gone) gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(source)));
        },
        nullptr);
    return TRUE;
}

GtkWidget* make_window(const WindowConfig& config, GtkWidget* view) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), static_cast<gint>(config.width), static_cast<gint>(config.height));
    GdkGeometry geometry{};
    geometry.min_width = static_cast<gint>(config.min_width);
    geometry.min_height = static_cast<gint>(config.min_height);
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_container_add(GTK_CONTAINER(window), view);
    return window;
}

}  // namespace

Result<void, std::string> WebKitShell::run(AppContext context) {
    const WindowConfig* config = main_window_config(context);
    if (!config) return unexpected(std::string(text::kNoMainWindow));
    if (!gtk_init_check(nullptr, nullptr)) return unexpected(std::string(text::kNoDisplay));

    Session session{
        context, std::make_shared<WebKitApp>(states_, context), [this](Invoke call) { deliver(std::move(call)); }, {}};
    WebKitWebContext* web_context = make_web_context(session);
    WebKitUserContentManager* content = make_content_manager(session);
    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", content, nullptr));
    // Composited through a software GL, the page would cost its process well over a hundred
    // megabytes and keys typed into it would wait for frames; drawn directly it stays light.
    if (!has_gpu_render_node())
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &session);
    GtkWidget* window = make_window(*config, view);
    set_icon(window, context.icon_png);
    session.app->attach(window, WEBKIT_WEB_VIEW(view));
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &session);
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto& session = *static_cast<Session*>(data);
                         end_pending_close(session.closing);
                         session.app->detach();
                         gtk_main_quit();
                     }),
                     &session);

    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), app_uri(kStartPage).c_str());
    gtk_widget_show_all(window);
    gtk_main();

    // Tasks still running may answer or emit; their work reaches a page that is gone.
    session.app->join_tasks();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_object_unref(content);
    g_object_unref(web_context);
    return {};
}

}  // namespace zv::platform
