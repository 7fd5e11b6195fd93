#pragma once
// A list of items worked on by a few threads at once.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <future>
#include <system_error>
#include <vector>

namespace zv::util {

// Calls work(i) for each i below `count` on up to `threads` threads, this one among them, each
// taking the next item as it finishes one. When no more threads can be started, the ones started
// and this one share the items.
template <typename Work>
void share_among_threads(std::size_t count, std::size_t threads, const Work& work) {
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::future<void>> helpers;
    const std::size_t wanted = std::min(threads, count);
    for (std::size_t i = 1; i < wanted; ++i) {
        try {
            helpers.push_back(std::async(std::launch::async, run));
        } catch (const std::system_error&) {
            break;
        }
    }
    run();
    for (auto& helper : helpers) helper.get();
}

}  // namespace zv::util
