#pragma once
// Where the pointer comes to rest on the X display, and when the windows there change, told on a
// thread of its own from the X server's events (pointer motion through the X input extension, the
// root window's children mapped, moved, restacked or gone).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace zv::platform {

class PointerRests {
public:
    // `rested` runs on the watching thread each time the pointer has stayed still for a moment, and
    // again after the windows changed or `look_again` was called while it rests; where it returns
    // false (what it looked for could not be had), again a while later. It is kept, and destroyed,
    // on that thread. Nothing runs without a display that has the input extension.
    explicit PointerRests(std::function<bool(std::int32_t x, std::int32_t y)> rested);
    // Tells the thread to stop and returns at once: a look under way (which may wait for a slow
    // application) ends in its own time, and the thread with it.
    ~PointerRests();
    PointerRests(const PointerRests&) = delete;
    PointerRests& operator=(const PointerRests&) = delete;

    // Has `rested` run again at the pointer's place once it rests there, not before `after` from
    // now (a sooner look asked for still comes sooner). Any thread may call.
    void look_again(std::chrono::steady_clock::duration after = {});

private:
    struct Watch;  // what the thread works with, shared with it
    static void run(const std::shared_ptr<Watch>& watch);

    std::shared_ptr<Watch> watch_;
};

}  // namespace zv::platform
