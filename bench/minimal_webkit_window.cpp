// The smallest WebKitGTK 4.1 program the window start-up is measured against: one window with one
// web view showing a static page, nothing else.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* kPage =
    "<!doctype html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>Zentrovale</title></head>"
    "<body style=\"font-family: sans-serif; margin: 2rem\"><h1>手順書ライブラリ</h1>"
    "<p>記録した手順書がここに並びます。</p></body></html>";

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1180, 740);  // the application's size
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
