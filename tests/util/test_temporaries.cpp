// Temporary files and folders, and what a dead process left of them. Run again as on a file system
// without unnamed files (see CMakeLists.txt).

#include "util/temporaries.hpp"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <array>
#include <cstddef>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "support/abandoned_temporaries.hpp"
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

// From now on every flock call of this process raises SIGSYS instead.
bool trap_locks() {
    std::array<sock_filter, 4> program = {{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    }};
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// A child process that runs `work` and stops for good where it first takes a lock, as a process that
// the system leaves waiting there would: what it made until then lies as it left it.
class StoppedAtFirstLock {
public:
    explicit StoppedAtFirstLock(const std::function<void()>& work) {
        pid_ = ::fork();
        if (pid_ == 0) {
            struct sigaction stop {};
            stop.sa_handler = [](int) { ::raise(SIGSTOP); };
            ::sigaction(SIGSYS, &stop, nullptr);
            if (trap_locks()) work();
            ::_exit(2);
        }
        int status = 0;
        if (pid_ > 0 && (::waitpid(pid_, &status, WUNTRACED) != pid_ || !WIFSTOPPED(status))) pid_ = -1;
    }
    StoppedAtFirstLock(const StoppedAtFirstLock&) = delete;
    StoppedAtFirstLock& operator=(const StoppedAtFirstLock&) = delete;
    ~StoppedAtFirstLock() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    bool stopped() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

class Temporaries : public test::TempFolderTest {
protected:
    std::set<std::string> names() const {
        const auto listed = test::names_in(dir_);
        return {listed.begin(), listed.end()};
    }
    void remove_abandoned() const { remove_abandoned_temporaries(dir_); }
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

// What this program's processes left when they died goes: their folders of temporaries, with the
// files in them. What a running process holds stays, and so does whatever another program or the
// user keeps there, however it is named: folders with files or without, loose files of every name
// (temporary names included), links, and a folder of temporaries that someone has put a folder into.
TEST_F(Temporaries, OnlyWhatThisProgramLeftGoes) {
    const auto abandoned = test::abandoned_temporary_folder(dir_, "zentrovale-export");
    const auto added_to = test::abandoned_temporary_folder(dir_, "zentrovale-export");
    ASSERT_FALSE(abandoned.empty() || added_to.empty());
    fs::create_directories(dir_ / added_to / "inner");
    const std::set<std::string> foreign = {".backup.a1b2c3d4e5f6.tmp",
                                           ".guide.html.0123456789ab.tmp",
                                           ".link.0123456789ab.tmp",
                                           ".mynotes.0123456789ab.tmp",
                                           ".notes.tmp",
                                           ".report.docx.0123456789ab.tmp",
                                           ".zentrovale-export.0123456789ab.tmp",
                                           ".zentrovale-export.abcdefabcdef.tmp",
                                           "guide.html"};
    fs::create_directories(dir_ / ".zentrovale-export.0123456789ab.tmp");
    test::write_text_file(dir_ / ".zentrovale-export.0123456789ab.tmp" / "0", "mine");
    fs::create_directories(dir_ / ".zentrovale-export.abcdefabcdef.tmp");
    fs::create_directories(dir_ / ".backup.a1b2c3d4e5f6.tmp" / "2024");
    test::write_text_file(dir_ / ".backup.a1b2c3d4e5f6.tmp" / "notes.txt", "mine");
    for (const auto& file : {".guide.html.0123456789ab.tmp", ".mynotes.0123456789ab.tmp", ".notes.tmp",
                             ".report.docx.0123456789ab.tmp", "guide.html"}) {
        test::write_text_file(dir_ / file, "mine");
    }
    fs::create_symlink("guide.html", dir_ / ".link.0123456789ab.tmp");
    const auto before = test::contents_in(dir_);
    const auto held = TemporaryFolder::create(dir_, "zentrovale-export");
    ASSERT_TRUE(held);

    remove_abandoned();
    auto expected = foreign;
    expected.insert({added_to, held->path().filename().string()});
    EXPECT_EQ(names(), expected);
    for (const auto& [file, bytes] : before) {
        if (!file.starts_with(abandoned)) {
            EXPECT_EQ(test::read_text_file(dir_ / file), bytes) << file;
        }
    }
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

// Nothing is taken for abandoned before its process holds it: neither a folder of temporaries nor a
// file replacing another (named in such a folder before it takes the other's name, and made in one
// on a file system without unnamed files).
TEST_F(Temporaries, NothingIsTakenBeforeItsProcessHoldsIt) {
    test::write_text_file(dir_ / "guide.html", "earlier");
    const std::function<void()> makers[] = {
        [this] { (void)TemporaryFolder::create(dir_, "zentrovale-export"); },
        [this] {
            if (auto file = AtomicFile::create(dir_ / "guide.html")) (void)file->commit();
        },
    };
    for (const auto& make : makers) {
        const StoppedAtFirstLock maker(make);
        ASSERT_TRUE(maker.stopped());
        const auto made = names();
        remove_abandoned();
        EXPECT_EQ(names(), made);
    }
}

}  // namespace
}  // namespace zv::util
