#pragma once
// Where the pointer comes to rest on the X display, and when the windows there change, told on a
// thread of its own from the X server's events (pointer motion through the X input extension, the
// root window's children mapped, moved, restacked or gone).

#include <cstdint>
#include <functional>
#include <thread>

namespace zv::platform {

class PointerRests {
public:
    // `rested` runs on the watching thread each time the pointer has stayed still for a moment, and
    // again after the windows changed or `look_again` was called while it rests; where it returns
    // false (what it looked for could not be had), again a while later. Nothing runs without a
    // display that has the input extension.
    explicit PointerRests(std::function<bool(std::int32_t x, std::int32_t y)> rested);
    ~PointerRests();  // stops the thread and waits for it
    PointerRests(const PointerRests&) = delete;
    PointerRests& operator=(const PointerRests&) = delete;

    // Has `rested` run again at the pointer's place once it rests there. Any thread may call.
    void look_again();

private:
    void run(int wake_fd);

    std::function<bool(std::int32_t, std::int32_t)> rested_;
    int wake_[2] = {-1, -1};  // a pipe: one byte asks to look again, its closing stops the thread
    std::thread thread_;
};

}  // namespace zv::platform
