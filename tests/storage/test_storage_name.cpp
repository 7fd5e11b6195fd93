/*
 * Checks, case by case, how an untrusted or foreign name becomes a single plain file name. Drive,
 * share and folder parts are dropped whichever slash is used, other characters become "_", and a
 * name with nothing left falls back to "capture.png".
 */
#include "storage/storage_name.hpp"

#include <gtest/gtest.h>

namespace zv::storage {
namespace {

struct NameCase {
    std::string_view input;
    std::string_view expected;
};

TEST(SanitizeStorageName, Table) {
    // Replacement goes by character and not by byte, so the four bytes of the emoji give one "_".
    // In "x:y*z" the drive "x:" is dropped, but in "1:y" the digit is no drive letter and just the
    // colon is replaced.
    const NameCase cases[] = {
        {"guide-0f8e2a4c-1b2d-4e5f-8a9b-0c1d2e3f4a5b", "guide-0f8e2a4c-1b2d-4e5f-8a9b-0c1d2e3f4a5b"},
        {"cap-1.png", "cap-1.png"},
        {"images/cap-1.png", "cap-1.png"},
        {"a\\b", "b"},
        {"", "capture.png"},
        {"..", "capture.png"},
        {"a/..", "capture.png"},
        {"../a", "a"},
        {".", "capture.png"},
        {"a/.", "a"},
        {"a/b/", "b"},
        {"a\\b\\\\", "b"},
        {"/", "capture.png"},
        {"\\", "capture.png"},
        {"C:", "capture.png"},
        {"C:\\", "capture.png"},
        {"C:evil.png", "evil.png"},
        {"C:\\Users\\x\\shot.png", "shot.png"},
        {"\\\\server\\share", "capture.png"},
        {"\\\\server\\share\\pic.png", "pic.png"},
        {"//server/share/", "capture.png"},
        {"\\\\?\\C:\\dir\\f.png", "f.png"},
        {"\\\\?\\UNC\\server\\share\\f.png", "f.png"},
        {"\\\\.\\COM1", "capture.png"},
        {"a b", "a_b"},
        {"a_b", "a_b"},
        {"手順", "__"},
        {"é.png", "_.png"},
        {"😀", "_"},
        {"x:y*z?\"<>|", "y_z_____"},  // "x:" reads as a drive
        {"1:y", "1_y"},
        {"...", "..."},
        {"a\tb\nc", "a_b_c"},
        // Bytes that are not UTF-8: one "_" per broken sequence, and the ASCII after it stays.
        {"\xFF"
         "ab",
         "_ab"},
        {"\xE3"
         "ab.png",
         "_ab.png"},
        {"\xE3\x81", "_"},
        {"a\xC3", "a_"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitize_storage_name(c.input), c.expected) << "input: " << c.input;
    }
}

}  // namespace
}  // namespace zv::storage
