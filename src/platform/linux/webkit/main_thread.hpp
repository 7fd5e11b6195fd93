#pragma once
// Work handed to the GTK main thread from any thread, run in the order it was posted.

#include <functional>

namespace zv::platform {

void post_to_main_thread(std::function<void()> work);

}  // namespace zv::platform
