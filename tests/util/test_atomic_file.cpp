#include "util/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/temp_folder.hpp"
#include "util/file_lock.hpp"
#include "util/positioned_io.hpp"
#include "util/read_file.hpp"
#include "util/text_bytes.hpp"
#include "util/unnamed_file.hpp"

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

// Until it is committed the file has no name of its own (see test_temporaries.cpp for what it has
// meanwhile); a file dropped uncommitted leaves the target as it was.
TEST_F(AtomicFile, TheNewFileHasNoNameUntilItIsCommitted) {
    const auto target = dir_ / "out.html";
    ASSERT_TRUE(write_file_atomically(target, text_bytes("earlier")));
    {
        auto file = util::AtomicFile::create(target);
        ASSERT_TRUE(file);
        ASSERT_TRUE(write_all(file->fd(), text_bytes("half")));
        EXPECT_EQ(text(*read_file(target)), "earlier");
    }
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(text(*read_file(target)), "earlier");

    // Writers that take a file name write through the path of the file being made.
    auto file = util::AtomicFile::create(dir_ / "fresh.xlsx");
    ASSERT_TRUE(file);
    std::ofstream(file->writable_path(), std::ios::binary | std::ios::trunc) << "by name";
    ASSERT_TRUE(file->commit(Flush::ToFileCache));
    EXPECT_EQ(text(*read_file(dir_ / "fresh.xlsx")), "by name");
    EXPECT_EQ(entries(), 2u);
}

TEST_F(AtomicFile, ALinkKeepsPointingAtTheReplacedFile) {
    fs::create_directories(dir_ / "real");
    ASSERT_TRUE(write_file_atomically(dir_ / "real" / "guide.md", text_bytes("old")));
    fs::create_symlink("real/guide.md", dir_ / "link.md");
    ASSERT_TRUE(write_file_atomically(dir_ / "link.md", text_bytes("new")));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.md"));
    EXPECT_EQ(text(*read_file(dir_ / "real" / "guide.md")), "new");
}

TEST_F(AtomicFile, ScratchFilesVanishWithTheirDescriptor) {
    {
        auto scratch = open_scratch_file(dir_);
        ASSERT_TRUE(scratch);
        ASSERT_TRUE(write_all(scratch->get(), text_bytes("spooled")));
        EXPECT_EQ(entries(), 0u);
    }
    // A folder that takes no new file sends it to the system's temporary folder.
    EXPECT_TRUE(open_scratch_file(dir_ / "missing"));
    EXPECT_EQ(entries(), 0u);
}

class FileLockTest : public test::TempFolderTest {};

// Every holder of the lock shared keeps another from taking it alone; one taking it alone and then
// sharing it lets the others in.
TEST_F(FileLockTest, SharedAndExclusiveHolders) {
    const auto path = dir_ / "open.lock";
    auto first = FileLock::try_acquire(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(FileLock::try_acquire(path).error(), std::errc::resource_unavailable_try_again);
    ASSERT_TRUE(first->share());
    auto second = FileLock::acquire_shared(path);
    ASSERT_TRUE(second);
    EXPECT_FALSE(FileLock::try_acquire(path));
    EXPECT_EQ(FileLock::try_acquire_existing(dir_ / "absent.lock").error(), std::errc::no_such_file_or_directory);
}

TEST_F(AtomicFile, ReadFileErrors) {
    EXPECT_EQ(read_file(dir_ / "absent").error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(read_file(dir_).error(), std::errc::is_a_directory);
    ASSERT_TRUE(write_file_atomically(dir_ / "secret", text_bytes("s3cret")));
    EXPECT_EQ(read_secret_file(dir_ / "secret")->text(), "s3cret");
}

}  // namespace
}  // namespace zv::util
