/*
 * Checks that read_file and read_secret_file return a regular file's bytes and refuse other kinds
 * of file, and that read_file keeps to its size bound. Each test makes its files in a fresh folder
 * or uses system files that state no true size.
 */
#include "util/read_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/temp_folder.hpp"

namespace zv::util {
namespace {

namespace fs = std::filesystem;

class ReadFile : public test::TempFolderTest {};

TEST_F(ReadFile, ReadsRegularFilesUpToTheBound) {
    const auto file = dir_ / "ten.bin";
    std::ofstream(file, std::ios::binary) << "0123456789";
    fs::create_symlink(file, dir_ / "link");
    const std::vector<std::uint8_t> ten = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // With value_or a failed read shows as a mismatch with an empty vector, instead of reading a
    // value that is not there.
    EXPECT_EQ(read_file(file).value_or(std::vector<std::uint8_t>{}), ten);
    EXPECT_EQ(read_file(file, 10).value_or(std::vector<std::uint8_t>{}), ten);
    EXPECT_EQ(read_file(dir_ / "link", 10).value_or(std::vector<std::uint8_t>{}), ten);
    // The bound is inclusive: ten bytes pass with a bound of 10 and fail with 9.
    EXPECT_EQ(read_file(file, 9).error(), std::errc::file_too_large);
    ASSERT_TRUE(read_secret_file(file));
    EXPECT_EQ(read_secret_file(file)->size(), 10u);
}

TEST_F(ReadFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
    const auto fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would never return
    for (const fs::path& path : {fifo, fs::path("/dev/zero")}) {  // /dev/zero never ends
        const auto bytes = read_file(path);
        ASSERT_FALSE(bytes) << path;
        EXPECT_EQ(bytes.error(), not_a_regular_file()) << path;
        EXPECT_EQ(read_secret_file(path).error(), not_a_regular_file()) << path;
    }
    EXPECT_EQ(not_a_regular_file().message(), "not a regular file");
}

TEST_F(ReadFile, BoundHoldsWhileReadingAFileWhoseSizeIsUnknown) {
    // Generated files state a size of 0 and then give more.
    EXPECT_EQ(read_file("/proc/self/maps", 16).error(), std::errc::file_too_large);
    // Without the small bound the same file reads, so the refusal above came from the 16 bytes and
    // not from the kind of file.
    ASSERT_TRUE(read_file("/proc/self/maps"));
}

TEST_F(ReadFile, OversizeFilesAreRefusedBeforeReading) {
    const auto sparse = dir_ / "sparse";
    std::ofstream(sparse).close();
    fs::resize_file(sparse, std::uint64_t{1} << 40);  // a terabyte of holes: reading it would not end soon
    // The stated size, 2^40, is over the bound of 2^30.
    EXPECT_EQ(read_file(sparse, std::uint64_t{1} << 30).error(), std::errc::file_too_large);
}

}  // namespace
}  // namespace zv::util
