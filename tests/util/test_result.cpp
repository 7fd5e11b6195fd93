/*
 * Checks that Result holds either a value or an error, also for move-only, void and identical
 * types.
 */
#include "util/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zv {
namespace {

Result<int, std::string> half(int n) {
    if (n % 2) return unexpected(std::string("odd"));
    return n / 2;
}

TEST(Result, ValueAndError) {
    auto ok = half(8);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok, 4);
    auto bad = half(3);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "odd");
    EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, MoveOnlyValueAndVoid) {
    Result<std::unique_ptr<int>, int> p = std::make_unique<int>(7);
    EXPECT_EQ(**p, 7);
    // Calling value() on the moved Result moves the pointer out; a unique_ptr could not be copied
    // from it.
    auto taken = std::move(p).value();
    EXPECT_EQ(*taken, 7);

    Result<void, std::string> fine;
    EXPECT_TRUE(fine.has_value());
    Result<void, std::string> failed = unexpected("no");
    EXPECT_EQ(failed.error(), "no");
}

TEST(Result, SameValueAndErrorType) {
    Result<std::string, std::string> v = std::string("value");
    // Both types are strings here, so only the unexpected wrapper tells an error from a value.
    Result<std::string, std::string> e = unexpected(std::string("error"));
    EXPECT_EQ(v.value(), "value");
    EXPECT_EQ(e.error(), "error");
    EXPECT_EQ(v->size(), 5u);
}

}  // namespace
}  // namespace zv
