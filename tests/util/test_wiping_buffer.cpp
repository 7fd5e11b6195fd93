/*
 * Checks that a wiping buffer leaves no old bytes in the block it keeps. The tests fill a buffer
 * with a visible value, shrink, clear or overwrite it, then look at the block past the new size.
 * That look depends on the block staying allocated at the same address. The last test covers text,
 * equality and moving.
 */
#include "util/wiping_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace zv::util {
namespace {

bool all_zero(const std::uint8_t* p, std::size_t n) {
    return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0; });
}

WipingBuffer filled(std::size_t n, std::uint8_t value) {
    WipingBuffer b(n);
    std::fill(b.begin(), b.end(), value);
    return b;
}

// The block stays allocated after clear/shrink/copy-assign, so the old bytes can be looked at.
TEST(WipingBuffer, ClearWipesTheWholeBlock) {
    auto b = filled(64, 0xAB);
    const std::uint8_t* block = b.data();
    b.clear();
    EXPECT_TRUE(b.empty());
    // An unchanged address shows that the block was not replaced; the old pointer is read only
    // after this holds.
    ASSERT_EQ(b.data(), block);
    EXPECT_TRUE(all_zero(block, 64));
}

TEST(WipingBuffer, ShrinkingWipesTheDroppedTail) {
    auto b = filled(32, 0x5A);
    b.resize(8);
    EXPECT_EQ(b.size(), 8u);
    EXPECT_EQ(b[7], 0x5A);
    EXPECT_TRUE(all_zero(b.data() + 8, 24));
    b.resize(16);  // grows back into zeroed room
    EXPECT_TRUE(all_zero(b.data() + 8, 8));
}

TEST(WipingBuffer, CopyAssignLeavesNoStaleTail) {
    auto b = filled(40, 0x77);
    const std::uint8_t* block = b.data();
    const auto smaller = filled(4, 0x11);
    b = smaller;
    ASSERT_EQ(b.data(), block);
    EXPECT_EQ(b.size(), 4u);
    EXPECT_TRUE(all_zero(block + 4, 36));
}

TEST(WipingBuffer, TextAppendAndEquality) {
    auto b = WipingBuffer::from_text("key");
    b.append(std::string_view("-1"));
    EXPECT_EQ(b.text(), "key-1");
    EXPECT_EQ(b, WipingBuffer::from_text("key-1"));
    EXPECT_FALSE(b == WipingBuffer::from_text("key-2"));
    EXPECT_FALSE(b == WipingBuffer::from_text("key"));

    WipingBuffer moved = std::move(b);
    EXPECT_EQ(moved.text(), "key-1");
}

}  // namespace
}  // namespace zv::util
