#include "util/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_folder.hpp"
#include "util/read_file.hpp"
#include "util/text_bytes.hpp"

namespace zv::util {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public test::TempFolderTest {
protected:
    static std::string text(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
};

TEST_F(AtomicFile, CreatesAndReplacesWithoutLeavingTemporaries) {
    const auto target = dir_ / "guide.json.enc";
    ASSERT_TRUE(write_file_atomically(target, text_bytes("first version, longer")));
    ASSERT_TRUE(write_file_atomically(target, text_bytes("second")));
    EXPECT_EQ(text(*read_file(target)), "second");
    EXPECT_EQ(entries(), 1u);

    ASSERT_TRUE(write_file_atomically(dir_ / "empty", {}));
    EXPECT_TRUE(read_file(dir_ / "empty")->empty());
}

TEST_F(AtomicFile, OwnerOnlyFilesAreNotReadableByOthers) {
    const auto target = dir_ / "master.key";
    ASSERT_TRUE(write_file_atomically(target, text_bytes("k"), FileAccess::OwnerOnly));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFile, TemporaryInAnotherFolderOfTheSameDisk) {
    fs::create_directories(dir_ / "revisions" / "g");
    const auto target = dir_ / "revisions" / "g" / "0001.json.enc";
    ASSERT_TRUE(write_file_atomically(target, text_bytes("rev"), FileAccess::Shared, dir_));
    EXPECT_EQ(text(*read_file(target)), "rev");
    EXPECT_EQ(entries(), 1u);  // only "revisions"
}

TEST_F(AtomicFile, FailureKeepsTheOldFileAndLeavesNoTemporary) {
    // A folder cannot be replaced by a file: the rename fails after the temporary was written.
    fs::create_directories(dir_ / "occupied" / "inner");
    EXPECT_FALSE(write_file_atomically(dir_ / "occupied", text_bytes("x")));
    EXPECT_TRUE(fs::is_directory(dir_ / "occupied" / "inner"));
    EXPECT_EQ(entries(), 1u);

    auto missing_folder = write_file_atomically(dir_ / "nowhere" / "f", text_bytes("x"));
    ASSERT_FALSE(missing_folder);
    EXPECT_EQ(missing_folder.error(), std::errc::no_such_file_or_directory);
}

TEST_F(AtomicFile, ReadFileErrors) {
    EXPECT_EQ(read_file(dir_ / "absent").error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(read_file(dir_).error(), std::errc::is_a_directory);
    ASSERT_TRUE(write_file_atomically(dir_ / "secret", text_bytes("s3cret")));
    EXPECT_EQ(read_secret_file(dir_ / "secret")->text(), "s3cret");
}

}  // namespace
}  // namespace zv::util
