// Temporary files and folders, and what a dead process left of them. Run again as on a file system
// without unnamed files (see CMakeLists.txt).

#include "util/temporaries.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "support/external_tool.hpp"
#include "support/temp_folder.hpp"
#include "util/atomic_file.hpp"
#include "util/positioned_io.hpp"
#include "util/temporary_folder.hpp"
#include "util/text_bytes.hpp"
#include "util/unnamed_file.hpp"

namespace zv::util {
namespace {

namespace fs = std::filesystem;

class Temporaries : public test::TempFolderTest {
protected:
    std::set<std::string> names() const {
        const auto listed = test::names_in(dir_);
        return {listed.begin(), listed.end()};
    }
    void remove_abandoned() const { remove_abandoned_temporaries(dir_, is_temporary_name); }
};

TEST(TemporaryNames, AreHiddenAndRecognised) {
    const auto made = temporary_name("/x", "guide.html").filename().string();
    EXPECT_TRUE(std::regex_match(made, std::regex("\\.guide\\.html\\.[0-9a-f]{12}\\.tmp"))) << made;
    EXPECT_TRUE(is_temporary_name(made));
    for (const std::string_view other : {"guide.html", ".guide.html.tmp", "x.0123456789ab.tmp", ".x.0123456789AB.tmp",
                                         ".x.0123456789a.tmp", ".x-0123456789ab.tmp", "..0123456789ab.tmp"}) {
        EXPECT_FALSE(is_temporary_name(other)) << other;
    }
}

// What a dead process left goes; what a running process holds stays, and so do other names and
// links that look like temporary files.
TEST_F(Temporaries, AbandonedOnesGoAndHeldOnesStay) {
    test::write_text_file(dir_ / ".guide.html.0123456789ab.tmp", "left");
    fs::create_directories(dir_ / ".zentrovale-export.0123456789ab.tmp" / "inner");
    test::write_text_file(dir_ / ".zentrovale-export.0123456789ab.tmp" / "0", "left");
    test::write_text_file(dir_ / "guide.html", "kept");
    test::write_text_file(dir_ / ".notes.tmp", "kept");
    fs::create_symlink("guide.html", dir_ / ".link.0123456789ab.tmp");
    const auto held = TemporaryFolder::create(dir_, "zentrovale-export");
    ASSERT_TRUE(held);
    remove_abandoned();
    EXPECT_EQ(names(), (std::set<std::string>{".link.0123456789ab.tmp", ".notes.tmp", held->path().filename().string(),
                                              "guide.html"}));
}

// A file made in a temporary folder takes its name outside, replacing a file there, whose data a link
// into the folder keeps; the folder goes with whatever was not moved out.
TEST_F(Temporaries, FilesOfAFolderMoveOutAndTheRestGoesWithIt) {
    test::write_text_file(dir_ / "a.png", "earlier");
    {
        auto folder = TemporaryFolder::create(dir_, "zentrovale-export");
        ASSERT_TRUE(folder);
        EXPECT_TRUE(is_temporary_name(folder->path().filename().string()));
        for (const std::string name : {"0", "1"}) {
            auto file = folder->create_file(name, 0666);
            ASSERT_TRUE(file);
            ASSERT_TRUE(write_all(file->get(), text_bytes("new " + name)));
        }
        EXPECT_EQ(folder->create_file("0", 0666).error(), std::errc::file_exists);
        ASSERT_TRUE(folder->link_in(dir_ / "a.png", "0.earlier"));
        ASSERT_TRUE(folder->move_out("0", dir_ / "a.png"));
        EXPECT_EQ(test::read_text_file(dir_ / "a.png"), "new 0");
        EXPECT_EQ(test::read_text_file(folder->path() / "0.earlier"), "earlier");
    }
    EXPECT_EQ(names(), std::set<std::string>{"a.png"});
}

// A file being made has no name but, where the file system has no unnamed files, a temporary one
// that its process holds; dropped uncommitted, it leaves nothing.
TEST_F(Temporaries, AFileBeingMadeIsNeverTakenForAbandoned) {
    const bool unnamed_files = open_unnamed_file(dir_, 0600).has_value();
    {
        auto file = AtomicFile::create(dir_ / "guide.html");
        ASSERT_TRUE(file);
        ASSERT_TRUE(write_all(file->fd(), text_bytes("half")));
        remove_abandoned();
        const auto now = names();
        EXPECT_EQ(now.size(), unnamed_files ? 0u : 1u);
        for (const auto& name : now) EXPECT_TRUE(is_temporary_name(name)) << name;
    }
    EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace zv::util
