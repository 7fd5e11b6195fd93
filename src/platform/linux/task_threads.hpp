#pragma once
// The threads of a shell's asynchronous runtime: one thread per task, all joined before the
// shell's loop returns.

#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zv::platform {

class TaskThreads {
public:
    // False when no thread could be started.
    bool start(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        try {
            threads_.emplace_back(std::move(work));
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }
    // Tasks may start further tasks while they run, so this repeats until none is left.
    void join_all() {
        while (true) {
            std::thread next;
            {
                std::lock_guard lock(mutex_);
                if (threads_.empty()) return;
                next = std::move(threads_.back());
                threads_.pop_back();
            }
            next.join();
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

}  // namespace zv::platform
