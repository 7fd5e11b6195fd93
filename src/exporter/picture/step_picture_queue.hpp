#pragma once
// The finished pictures of an export's captures, rendered on a bounded pool of threads ahead of the
// writer that places them. The writer names the captures in the order it places them and takes each
// one's result when it gets there, so the file is the same as when it renders them itself. Only a
// few pictures per thread are rendered ahead of the writer, so memory stays flat however long the
// guide is. A capture the writer takes out of that order, or did not name, is rendered on the
// writer's own thread; a named capture it passes over is dropped unrendered where it can be.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/capture.hpp"
#include "util/result.hpp"

namespace zv::exporter {

// The threads that render ahead: one per core.
std::size_t render_threads();

template <typename Picture>
class StepPictureQueue {
public:
    using Rendered = Result<Picture, std::string>;
    using Render = std::function<Rendered(const model::CaptureItem&)>;

    // `render` runs on the pool's threads and on the writer's.
    StepPictureQueue(std::vector<const model::CaptureItem*> order, Render render)
        : order_(std::move(order)), render_(std::move(render)), slots_(order_.size()) {
        for (std::size_t i = 0; i < order_.size(); ++i) positions_.emplace(order_[i], i);
        const std::size_t threads = std::min(render_threads(), order_.size());
        try {
            for (std::size_t t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer threads, or none: what no thread renders ahead is rendered by take.
        }
    }

    ~StepPictureQueue() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (auto& worker : workers_) worker.join();
    }

    StepPictureQueue(const StepPictureQueue&) = delete;
    StepPictureQueue& operator=(const StepPictureQueue&) = delete;

    Rendered take(const model::CaptureItem& capture) {
        const auto found = positions_.find(&capture);
        std::unique_lock lock(mutex_);
        if (found == positions_.end() || found->second < next_to_take_) {
            lock.unlock();
            return render_(capture);
        }
        const std::size_t at = found->second;
        for (std::size_t i = next_to_take_; i < at; ++i) slots_[i].reset();
        next_to_take_ = at;
        if (at >= next_to_start_) {
            // Not started yet: nobody renders the ones passed over, and this one is rendered here.
            next_to_start_ = next_to_take_ = at + 1;
            lock.unlock();
            changed_.notify_all();
            return render_(capture);
        }
        changed_.notify_all();
        changed_.wait(lock, [&] { return slots_[at].has_value(); });
        Rendered rendered = std::move(*slots_[at]);
        slots_[at].reset();
        next_to_take_ = at + 1;
        lock.unlock();
        changed_.notify_all();
        return rendered;
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] {
                return stopping_ || (next_to_start_ < order_.size() && next_to_start_ < next_to_take_ + ahead_);
            });
            if (stopping_) return;
            const std::size_t i = next_to_start_++;
            lock.unlock();
            Rendered rendered = render_(*order_[i]);
            lock.lock();
            if (i >= next_to_take_) slots_[i] = std::move(rendered);  // else passed over: dropped
            changed_.notify_all();
        }
    }

    const std::vector<const model::CaptureItem*> order_;
    const Render render_;
    const std::size_t ahead_ = 2 * render_threads();  // rendered or in hand, not yet taken
    std::unordered_map<const model::CaptureItem*, std::size_t> positions_;
    std::vector<std::optional<Rendered>> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_to_start_ = 0;
    std::size_t next_to_take_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;  // last: the threads use everything above
};

}  // namespace zv::exporter
