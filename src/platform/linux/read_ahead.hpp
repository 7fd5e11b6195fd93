#pragma once
// Reading ahead of clicks while a recording runs: each time the pointer comes to rest, the
// elements around it are read into the element cache, and read again when the windows there change
// or an application reports a change to one of those elements (events it sends only while someone
// listens, so only for as long as the reading ahead goes on).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/linux/element_cache.hpp"
#include "platform/linux/pointer_rests.hpp"

namespace zv::platform {

class ReadAhead {
public:
    // `read` reads the elements around a point into `cache`, and tells whether they are read now;
    // it runs on the thread that watches the pointer, which also joins the bus and asks the
    // applications for their events, and stops asking when it ends: the caller never waits for the
    // bus.
    ReadAhead(std::shared_ptr<ElementCache> cache, std::function<bool(std::int32_t x, std::int32_t y)> read);
    // Returns at once: a reading under way, which may wait for a slow application, ends on its
    // own thread.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    struct Listener;  // what the bus's message filter works with, shared with it

private:
    std::shared_ptr<Listener> listener_;
    std::optional<PointerRests> rests_;
};

}  // namespace zv::platform
