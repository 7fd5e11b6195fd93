#pragma once
// The fixture of the recording tests on a desktop of real programs: `start` starts the window
// manager's programs once for the suite; each test has a host of its own with a vault and a guide.

#include <gtest/gtest.h>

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

}  // namespace zv::app::test
