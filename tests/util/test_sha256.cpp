/*
 * Checks sha256_hex against the well-known digests of empty input and "abc"; the exact comparison
 * also fixes the lower case.
 */
#include "util/sha256.hpp"

#include <gtest/gtest.h>

#include "util/text_bytes.hpp"

namespace zv::util {
namespace {

TEST(Sha256, KnownDigestsInLowerCaseHex) {
    EXPECT_EQ(sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex(text_bytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace zv::util
