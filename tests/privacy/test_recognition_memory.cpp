#include "privacy/recognition_memory.hpp"

#include <gtest/gtest.h>

#include <future>
#include <new>

#include "support/hang_guard.hpp"
#include "support/test_pictures.hpp"
#include "util/sha256.hpp"

namespace zv::privacy {
namespace {

// Two scans at once recognise a picture once: the second waits for what the first one finds, and
// reads the picture itself only when the first could not.
TEST(RecognitionMemory, OneReaderAtATimeForEachPicture) {
    RecognitionMemory memory;
    const std::vector<model::PrivacyFinding> found = {{"pf-1", model::PiiKind::Email, {1, 2, 3, 4}, {}, {}}};

    ASSERT_FALSE(memory.find_or_read("a"));  // this caller reads "a"
    auto waiting = std::async(std::launch::async, [&] { return memory.find_or_read("a"); });
    memory.keep("a", found);
    EXPECT_EQ(waiting.get(), found);

    ASSERT_FALSE(memory.find_or_read("b"));
    auto next_reader = std::async(std::launch::async, [&] { return memory.find_or_read("b"); });
    memory.give_up("b");
    EXPECT_FALSE(next_reader.get());
    memory.give_up("b");

    EXPECT_EQ(memory.find("a"), found);
    EXPECT_FALSE(memory.find("b"));
}

// Recognition that runs out of memory on its first picture and reads an address on every other.
class OutOfMemoryOnce final : public platform::OcrEngine {
public:
    int calls = 0;
    void prepare() override {}
    Result<std::vector<platform::OcrTextLine>, platform::OcrError> recognize(const platform::OcrPicture&,
                                                                             const platform::OcrOptions&) override {
        if (calls++ == 0) throw std::bad_alloc();
        return std::vector<platform::OcrTextLine>{{"a@example.com", {{"a@example.com", platform::OcrBox{1, 1, 6, 2}}}}};
    }
};

// A reading that throws leaves its picture to the next reader, who reads it rather than waiting.
TEST(RecognitionMemory, AReadingThatThrowsFreesItsPicture) {
    RecognitionMemory memory;
    OutOfMemoryOnce engine;
    const std::vector<std::uint8_t> png = test::png_picture(8, 8);
    EXPECT_THROW(scan_capture_privacy_once(engine, memory, png), std::bad_alloc);

    auto next = std::async(std::launch::async, [&] { return scan_capture_privacy_once(engine, memory, png); });
    const bool answered = next.wait_for(test::kHangGuard) == std::future_status::ready;
    if (!answered) memory.give_up(util::sha256_hex(png));  // lets the waiting reader end
    ASSERT_TRUE(answered);
    EXPECT_EQ(next.get().findings.size(), 1u);
    EXPECT_EQ(engine.calls, 2);
}

}  // namespace
}  // namespace zv::privacy
