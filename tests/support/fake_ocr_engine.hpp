#pragma once
// Text recognition set up by the test: answers every call with the same lines or failure (calls that
// read Latin text only with lines of their own, in turn), and keeps the pictures it was given with the
// options of each call. Until it is made ready (ready by default), calls that may not wait fail as
// the real engine fails while it loads. While it is held, calls answer only once the test lets them
// go: recognition that takes as long as the test needs. Calls may come from several threads at once.

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/ocr_engine.hpp"

namespace zv::test {

struct SeenPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
    platform::OcrOptions options;
};

class FakeOcrEngine final : public platform::OcrEngine {
public:
    Result<std::vector<platform::OcrTextLine>, platform::OcrError> answer = std::vector<platform::OcrTextLine>{};
    // What calls that read Latin text only are answered, unless `answer` is a failure: the nth such
    // call among those seen the nth of these, calls after the last the last (none where empty).
    std::vector<std::vector<platform::OcrTextLine>> latin_answers;
    std::vector<SeenPicture> seen;
    bool ready = true;
    int prepared = 0;  // calls of prepare()

    void prepare() override {
        std::lock_guard lock(mutex_);
        ++prepared;
    }

    Result<std::vector<platform::OcrTextLine>, platform::OcrError> recognize(
        const platform::OcrPicture& picture, const platform::OcrOptions& options) override {
        std::unique_lock lock(mutex_);
        if (!ready && options.only_if_ready) return unexpected(platform::OcrError{platform::OcrStep::NotReady, {}});
        const auto latin_before =
            std::ranges::count_if(seen, [](const SeenPicture& p) { return p.options.latin_only; });
        seen.push_back({picture.width, picture.height, {picture.rgba.begin(), picture.rgba.end()}, options});
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held_; });
        if (!options.latin_only || !answer) return answer;
        if (latin_answers.empty()) return std::vector<platform::OcrTextLine>{};
        return latin_answers[std::min(std::size_t(latin_before), latin_answers.size() - 1)];
    }

    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void let_go() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }

    // Blocks until `count` pictures have been seen.
    void wait_until_seen(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return seen.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
};

}  // namespace zv::test
