#include "privacy/recognition_memory.hpp"

#include <gtest/gtest.h>

#include <future>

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

}  // namespace
}  // namespace zv::privacy
