/*
 * Queues heap-held work as a one-shot source on GLib's default main context.
 */
#include "platform/linux/webkit/main_thread.hpp"

#include <glib.h>

namespace zv::platform {

void post_to_main_thread(std::function<void()> work) {
    // Default rather than idle priority, so pending redraws do not hold the work back.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace zv::platform
