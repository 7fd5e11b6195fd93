#include "exporter/picture/step_picture_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace zv::exporter {
namespace {

std::vector<model::CaptureItem> captures_named(std::size_t count) {
    std::vector<model::CaptureItem> captures(count);
    for (std::size_t i = 0; i < count; ++i) captures[i].image_file = "images/" + std::to_string(i) + ".png";
    return captures;
}

std::vector<const model::CaptureItem*> order_of(const std::vector<model::CaptureItem>& captures) {
    std::vector<const model::CaptureItem*> order;
    for (const auto& capture : captures) order.push_back(&capture);
    return order;
}

// Waits for a sign of the pool's progress; the limit only guards against a hang.
void wait_until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the pool made no progress";
        std::this_thread::yield();
    }
}

TEST(StepPictureQueue, EachTakeAnswersForItsOwnCaptureWhateverOrderTheWriterKeeps) {
    const auto captures = captures_named(40);
    const model::CaptureItem unnamed{.image_file = "images/unnamed.png"};
    struct Case {
        const char* name;
        std::vector<std::size_t> takes;  // positions in `captures`; 40 stands for the unnamed one
    };
    const std::vector<Case> cases = {
        {"in order", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 39}},
        {"passing some over", {0, 3, 4, 30, 31, 39}},
        {"going back", {5, 6, 2, 7, 1, 8}},
        {"one not named", {0, 1, 40, 2, 40}},
        {"none at all", {}},
    };
    for (const auto& c : cases) {
        std::atomic<int> rendered = 0;
        StepPictureQueue<std::string> queue(order_of(captures), [&](const model::CaptureItem& capture) {
            ++rendered;
            return Result<std::string, std::string>(capture.image_file);
        });
        for (const auto at : c.takes) {
            const auto& capture = at < captures.size() ? captures[at] : unnamed;
            const auto picture = queue.take(capture);
            ASSERT_TRUE(picture) << c.name;
            EXPECT_EQ(*picture, capture.image_file) << c.name;
        }
    }
}

// Counts the pictures alive at once.
struct Tally {
    std::atomic<int> alive = 0;
    std::atomic<int> most = 0;
};

struct CountedPicture {
    explicit CountedPicture(Tally& tally) : tally(&tally) {
        const int now = ++tally.alive;
        for (int seen = tally.most; now > seen && !tally.most.compare_exchange_weak(seen, now);) {
        }
    }
    CountedPicture(const CountedPicture&) = delete;
    ~CountedPicture() { --tally->alive; }
    Tally* tally;
};

TEST(StepPictureQueue, RendersOnlyAFewPicturesAheadOfASlowWriter) {
    const auto captures = captures_named(300);
    Tally tally;
    std::atomic<std::size_t> rendered = 0;
    StepPictureQueue<std::shared_ptr<CountedPicture>> queue(order_of(captures), [&](const model::CaptureItem&) {
        ++rendered;
        return Result<std::shared_ptr<CountedPicture>, std::string>(std::make_shared<CountedPicture>(tally));
    });
    const std::size_t ahead = 2 * render_threads();
    // The writer holds back until the pool has filled what it may fill, once at the start and once
    // half way; never more than that many are kept waiting for it.
    wait_until([&] { return rendered >= ahead; });
    for (std::size_t i = 0; i < captures.size(); ++i) {
        if (i == captures.size() / 2) wait_until([&] { return rendered >= i + ahead; });
        ASSERT_TRUE(queue.take(captures[i]));
    }
    EXPECT_EQ(rendered, captures.size());
    EXPECT_LE(tally.most, static_cast<int>(ahead) + 1);  // and the one in the writer's hand
    EXPECT_EQ(tally.alive, 0);
}

}  // namespace
}  // namespace zv::exporter
