#pragma once
// Reading ahead of clicks while a recording runs: each time the pointer comes to rest, the
// elements around it are read into the element cache, and read again when the windows there change
// or an application reports a change to one of those elements (events it sends only while someone
// listens, so only for as long as this object lives).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/linux/atspi_bus.hpp"
#include "platform/linux/element_cache.hpp"
#include "platform/linux/pointer_rests.hpp"

namespace zv::platform {

class ReadAhead {
public:
    // `read` reads the elements around a point into `cache`, and tells whether they are read now;
    // it runs on a thread of this object's, which also joins the bus and asks the applications for
    // their events, so that the caller never waits for the bus.
    ReadAhead(std::shared_ptr<ElementCache> cache, std::function<bool(std::int32_t x, std::int32_t y)> read);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    struct Listener;  // what the bus's message filter works with, shared with it

private:
    void listen();

    std::function<bool(std::int32_t, std::int32_t)> read_;
    std::shared_ptr<Listener> listener_;
    atspi::Connection bus_;  // joined and listened to on the first look
    unsigned filter_ = 0;
    std::optional<PointerRests> rests_;
};

}  // namespace zv::platform
