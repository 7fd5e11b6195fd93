// A small GTK window for the accessibility tests: a button, an entry and a password entry. Once
// the window is on screen it prints each widget's screen rectangle ("button X Y W H", ...) and
// then "ready". Reading "focus password" on stdin gives the password entry the keyboard focus
// and answers "focused password".

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

namespace {

struct Widgets {
    GtkWidget* window;
    GtkWidget* button;
    GtkWidget* entry;
    GtkWidget* password;
};

void print_rect(const char* label, GtkWidget* widget, GtkWidget* window) {
    int origin_x = 0;
    int origin_y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &origin_x, &origin_y);
    int x = 0;
    int y = 0;
    gtk_widget_translate_coordinates(widget, window, 0, 0, &x, &y);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    std::printf("%s %d %d %d %d\n", label, origin_x + x, origin_y + y, allocation.width, allocation.height);
}

gboolean report_geometry(gpointer data) {
    auto* widgets = static_cast<Widgets*>(data);
    print_rect("button", widgets->button, widgets->window);
    print_rect("entry", widgets->entry, widgets->window);
    print_rect("password", widgets->password, widgets->window);
    std::printf("ready\n");
    std::fflush(stdout);
    return G_SOURCE_REMOVE;
}

// The first frame has been drawn: the allocations and the window position are final.
gboolean on_first_draw(GtkWidget* window, cairo_t*, gpointer data) {
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_draw), data);
    g_idle_add(report_geometry, data);
    return FALSE;
}

gboolean on_command(GIOChannel* channel, GIOCondition, gpointer data) {
    auto* widgets = static_cast<Widgets*>(data);
    gchar* line = nullptr;
    if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    if (std::strcmp(g_strstrip(line), "focus password") == 0) {
        gtk_window_present(GTK_WINDOW(widgets->window));
        gtk_widget_grab_focus(widgets->password);
        std::printf("focused password\n");
        std::fflush(stdout);
    }
    g_free(line);
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    Widgets widgets{};
    widgets.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(widgets.window), "Accessible test window");
    gtk_window_move(GTK_WINDOW(widgets.window), 100, 80);
    auto* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    widgets.button = gtk_button_new_with_label("Save file");
    widgets.entry = gtk_entry_new();
    widgets.password = gtk_entry_new();
    gtk_entry_set_visibility(GTK_ENTRY(widgets.password), FALSE);
    gtk_container_add(GTK_CONTAINER(box), widgets.button);
    gtk_container_add(GTK_CONTAINER(box), widgets.entry);
    gtk_container_add(GTK_CONTAINER(box), widgets.password);
    gtk_container_add(GTK_CONTAINER(widgets.window), box);
    g_signal_connect(widgets.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_signal_connect(widgets.window, "draw", G_CALLBACK(on_first_draw), &widgets);
    auto* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_command, &widgets);
    gtk_widget_show_all(widgets.window);
    gtk_main();
    g_io_channel_unref(input);
    return 0;
}
