// Recording, through the headless host, clicks made as a person makes them on controls whose names
// toolkits report in two ways: a GTK 3 file chooser's rows, named exactly as the files are, an
// underscore or a repeated word included, and a GTK 4 button that reports the label it was given,
// mnemonic underscore and all, joined to the text of the label it shows. The rows keep their names;
// the button is named as it shows itself.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "person_clicks.hpp"
#include "real_desktop_recording.hpp"
#include "support/real_desktop/real_desktop.hpp"

namespace zv::app::test {
namespace {

using zv::test::FoundControl;

constexpr const char* kChooser = "zenity";
constexpr const char* kGtk4Dialogs = "gtk4-demo dialog";

// The programs start in the test, which gives the chooser its folder.
bool start_no_program(zv::test::RealDesktop&) { return true; }

class RecordingNamesAsWritten : public RealDesktopRecording<start_no_program> {};

TEST_F(RecordingNamesAsWritten, FileRowsKeepTheirNamesAndAButtonIsNamedAsItsLabelShowsIt) {
    for (const char* file : {"my_report.pdf", "Bora Bora"}) std::ofstream(dir_ / file) << "x";
    ASSERT_TRUE(desktop_->start(kChooser, {"--file-selection", "--filename=" + dir_.string() + "/"}));
    ASSERT_TRUE(zv::test::start_demo(*desktop_, kGtk4Dialogs));
    ASSERT_TRUE(desktop_->accessible(kChooser) && desktop_->accessible(kGtk4Dialogs));
    const auto report = desktop_->shown_control(kChooser, "my_report.pdf");
    const auto bora = desktop_->shown_control(kChooser, "Bora Bora");
    // As the bus reports it: the label given, then the name of the label inside.
    const auto button = desktop_->shown_control(kGtk4Dialogs, "_Message Dialog Message Dialog");
    ASSERT_TRUE(report && bora && button);

    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    const struct {
        const char* program;
        const FoundControl& control;
        const char* name;
    } clicks[] = {
        {kChooser, *report, "my_report.pdf"},
        {kChooser, *bora, "Bora Bora"},
        {kGtk4Dialogs, *button, "Message Dialog"},
    };
    for (std::size_t i = 0; i < std::size(clicks); ++i) {
        ASSERT_TRUE(desktop_->activate(clicks[i].program));
        const auto& r = clicks[i].control.rect;
        ASSERT_TRUE(click_as_a_person(*desktop_, *host_, r.centre_x(), r.centre_y(), i + 1));
    }
    host_->call("stop_recording");

    const auto guide = guide_of(*host_, guide_id_);
    ASSERT_TRUE(guide);
    const auto steps = steps_of(*guide);
    ASSERT_EQ(steps.size(), std::size(clicks));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(clicks[i].name);
        EXPECT_EQ(steps[i].target->control_name, clicks[i].name);
        const auto& r = clicks[i].control.rect;
        EXPECT_EQ(only_annotation(steps[i]),
                  (model::RectShape{double(r.x), double(r.y), double(r.width), double(r.height)}));
    }
}

}  // namespace
}  // namespace zv::app::test
