#include "platform/linux/webkit/gtk_desktop_clipboard.hpp"

#include <gtk/gtk.h>

#include <chrono>
#include <future>
#include <memory>

#include "platform/linux/webkit/main_thread.hpp"
#include "platform/shell_texts.hpp"

namespace zv::platform {
namespace {

// Long enough for a main loop busy with a large page message; a loop that has stopped never answers.
constexpr auto kMainLoopWait = std::chrono::seconds(30);

enum Target : guint { kHtmlTarget, kTextTarget };

// What the selection serves while the window owns it.
struct Served {
    std::string html;
    std::string text;
};

void serve(::GtkClipboard*, GtkSelectionData* data, guint target, gpointer user_data) {
    const auto& served = *static_cast<const Served*>(user_data);
    if (target == kHtmlTarget) {
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                               reinterpret_cast<const guchar*>(served.html.data()),
                               static_cast<gint>(served.html.size()));
    } else {
        gtk_selection_data_set_text(data, served.text.data(), static_cast<gint>(served.text.size()));
    }
}

void forget(::GtkClipboard*, gpointer user_data) { delete static_cast<Served*>(user_data); }

Result<void, std::string> own_selection(Served served) {
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add(list, gdk_atom_intern_static_string("text/html"), 0, kHtmlTarget);
    // UTF8_STRING, TEXT, COMPOUND_TEXT, STRING and the text/plain types.
    gtk_target_list_add_text_targets(list, kTextTarget);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    auto owned = std::make_unique<Served>(std::move(served));
    const bool set = gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), targets,
                                                 static_cast<guint>(count), serve, forget, owned.get());
    gtk_target_table_free(targets, count);
    if (!set) return unexpected(std::string(text::kClipboardNotOwned));
    owned.release();  // the clipboard frees it through forget once another copy replaces it
    return {};
}

}  // namespace

Result<void, std::string> GtkDesktopClipboard::place(ClipboardContent content) {
    // Programs on Linux read text/html as a plain HTML document, without the offset header that
    // Windows readers expect in front of it.
    Served served{std::move(content.html_fragment), std::move(content.plain_text)};
    if (g_main_context_is_owner(g_main_context_default())) return own_selection(std::move(served));

    auto result = std::make_shared<std::promise<Result<void, std::string>>>();
    auto answer = result->get_future();
    post_to_main_thread(
        [result, served = std::move(served)]() mutable { result->set_value(own_selection(std::move(served))); });
    if (answer.wait_for(kMainLoopWait) != std::future_status::ready)
        return unexpected(std::string(text::kClipboardNotTaken));
    return answer.get();
}

}  // namespace zv::platform
