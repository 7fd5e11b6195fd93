#pragma once
// A value behind its own mutual-exclusion lock: reachable only through the guard that holds the lock.

#include <mutex>
#include <utility>

namespace zv::commands {

template <typename T>
class Locked {
public:
    class Guard {
    public:
        explicit Guard(Locked& owner) : lock_(owner.mutex_), value_(&owner.value_) {}
        T& operator*() const { return *value_; }
        T* operator->() const { return value_; }

    private:
        std::unique_lock<std::mutex> lock_;
        T* value_;
    };

    Locked() = default;
    explicit Locked(T value) : value_(std::move(value)) {}
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    Guard lock() { return Guard(*this); }

private:
    std::mutex mutex_;
    T value_;
};

}  // namespace zv::commands
