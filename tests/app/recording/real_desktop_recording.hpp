#pragma once
// The fixture of the recording tests on a desktop of real programs: `start` starts the window
// manager's programs once for the suite; each test has a host of its own with a vault and a guide.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host_session.hpp"
#include "support/real_desktop/real_desktop.hpp"
#include "support/temp_folder.hpp"

namespace zv::app::test {

template <bool (*start)(zv::test::RealDesktop&)>
class RealDesktopRecording : public zv::test::TempFolderTest {
protected:
    static void SetUpTestSuite() {
        desktop_ = std::make_unique<zv::test::RealDesktop>();
        started_ = desktop_->ready() && start(*desktop_);
    }
    static void TearDownTestSuite() { desktop_.reset(); }

    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(started_) << "the window manager or a program did not start";
        host_ = std::make_unique<HostSession>(host_variables(dir_));
        guide_id_ = set_up_vault_and_guide(*host_);
        ASSERT_FALSE(guide_id_.empty());
    }

    static inline std::unique_ptr<zv::test::RealDesktop> desktop_;
    static inline bool started_ = false;
    std::unique_ptr<HostSession> host_;
    std::string guide_id_;
};

// The same for programs that write their settings (galculator on leaving, an editor's preferences):
// they keep them in a folder of the suite's, named by XDG_CONFIG_HOME, not in the user's.
template <bool (*start)(zv::test::RealDesktop&)>
class RealDesktopRecordingWithSettings : public RealDesktopRecording<start> {
protected:
    static void SetUpTestSuite() {
        settings_ = std::filesystem::temp_directory_path() / ("zv-recording-settings-" + std::to_string(getpid()));
        std::filesystem::create_directories(settings_);
        setenv("XDG_CONFIG_HOME", settings_.c_str(), 1);
        RealDesktopRecording<start>::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        RealDesktopRecording<start>::TearDownTestSuite();
        std::filesystem::remove_all(settings_);
    }
    static inline std::filesystem::path settings_;
};

}  // namespace zv::app::test
