/*
 * Starts from a default context and replaces only its displays, read from the given source on each
 * call.
 */
#include "commands/library/system_context.hpp"

#include "capture/display_list.hpp"

namespace zv::commands {

model::SystemContext current_system_context(const platform::ScreenSource& screen) {
    model::SystemContext context;
    context.displays = capture::list_displays(screen);
    return context;
}

}  // namespace zv::commands
