/*
 * Checks the text form of random UUIDs and that two calls differ.
 */
#include "util/uuid.hpp"

#include <regex>

#include <gtest/gtest.h>

namespace zv::util {
namespace {

TEST(Uuid, IsVersionFourInLowerCaseAndDiffersEachTime) {
    // The fixed 4 is the version digit; [89ab] holds the variant bits 10.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const auto first = random_uuid_v4();
    const auto second = random_uuid_v4();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(std::regex_match(*first, form)) << *first;
    EXPECT_NE(*first, *second);
}

}  // namespace
}  // namespace zv::util
