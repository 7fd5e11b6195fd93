// Recording real GTK 3 and GTK 4 programs (their widget factories, a window and a dialog that the
// window manager decorates, a menu) under a window manager through the headless host: each click
// names the control it hit in the window it hit, whatever window is active, also in a recording
// after the window's content changed, on a page of a stack shown after another and in a popover menu
// after its sub-menu was shown; each step's picture shows the screen at its own click; a stop
// answers at once while the program under the pointer answers nothing.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "image/image_codec.hpp"
#include "person_clicks.hpp"
#include "platform/linux/atspi_bus.hpp"
#include "real_desktop_recording.hpp"
#include "support/real_desktop/real_desktop.hpp"
#include "util/base64.hpp"

namespace zv::app::test {
namespace {

using zv::test::FoundControl;
using zv::test::RealDesktop;

constexpr const char* kGtk3 = zv::test::kGtk3Factory;
constexpr const char* kGtk4 = zv::test::kGtk4Factory;
constexpr const char* kNote = zv::test::kNoteWindow;
constexpr std::string_view kPngDataUrlPrefix = "data:image/png;base64,";

std::pair<std::int32_t, std::int32_t> centre(const FoundControl& control) {
    return {control.rect.centre_x(), control.rect.centre_y()};
}

bool start_programs(RealDesktop& desktop) {
    return zv::test::start_widget_factories(desktop) && zv::test::start_framed_windows(desktop);
}

class RecordingApplications : public RealDesktopRecording<start_programs> {
protected:
    // Brings the program's window to the top and gives the focus to another window.
    void on_top_but_inactive(const char* program) {
        ASSERT_TRUE(desktop_->activate(program));
        ASSERT_TRUE(desktop_->activate(kNote));
    }

    // Presses the button on the control and lets it go only once the press is recorded as the
    // step numbered `count`: the control's window may close as soon as the button is let go.
    void click_held(const FoundControl& control, std::size_t count, unsigned button = 1) {
        desktop_->press(control.rect.centre_x(), control.rect.centre_y(), button);
        ASSERT_TRUE(host_->wait_for_events(count));
        desktop_->release(button);
    }

    // The step names the control as `name`, quotes that name in its sentence (read from the picture
    // once the recogniser is loaded, from the control's name before) and highlights the control.
    static void expect_named(const model::StepItem& step, const FoundControl& control, const std::string& name,
                             const char* control_type) {
        EXPECT_EQ(step.target->control_name, name);
        EXPECT_EQ(step.target->control_type, control_type);
        const std::string& sentence = step.text.at("ja-JP").instruction;
        EXPECT_TRUE(sentence == "「" + name + "」をクリックします。" ||
                    sentence.find(" の [" + name + "] ") != std::string::npos)
            << sentence;
        const auto& r = control.rect;
        EXPECT_EQ(only_annotation(step),
                  (model::RectShape{double(r.x), double(r.y), double(r.width), double(r.height)}));
    }

    // The GTK 3 factory's toggle and the radio buttons that show its first two pages.
    struct Gtk3Pages {
        FoundControl toggle, first_page, second_page;
    };

    // Brings the GTK 3 factory to the top and starts recording once its toggle is named.
    std::optional<Gtk3Pages> record_on_gtk3_pages() {
        if (!desktop_->activate(kGtk3)) return std::nullopt;
        const auto toggle = desktop_->control(kGtk3, "togglebutton");
        const auto first_page = desktop_->control(kGtk3, "Page 1", "radio button");
        const auto second_page = desktop_->control(kGtk3, "Page 2", "radio button");
        if (!toggle || !first_page || !second_page ||
            !wait_until_control_is_named(*host_, centre(*toggle), "togglebutton") ||
            !at(start_recording(*host_, guide_id_), "ok").is<json::Object>()) {
            return std::nullopt;
        }
        return Gtk3Pages{*toggle, *first_page, *second_page};
    }

    image::RgbaImage picture_of(const model::CaptureItem& capture) {
        const json::Value url =
            at(host_->call("get_capture_image_data_url", R"({"imageFile":")" + capture.image_file + "\"}"), "ok");
        const std::string_view base64 = std::string_view(url.as<std::string>()).substr(kPngDataUrlPrefix.size());
        const auto bytes = util::decode_base64_strict(base64);
        return image::decode_image(bytes.value()).value();
    }
};

TEST_F(RecordingApplications, AClickNamesTheControlItHitInTheWindowItHitWhicheverWindowIsActive) {
    const auto gtk3_toggle = desktop_->control(kGtk3, "togglebutton");
    const auto gtk4_check = desktop_->control(kGtk4, "checkbutton");
    ASSERT_TRUE(gtk3_toggle && gtk4_check);
    on_top_but_inactive(kGtk3);
    ASSERT_TRUE(wait_until_control_is_named(*host_, centre(*gtk3_toggle), "togglebutton"));

    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    on_top_but_inactive(kGtk3);
    ASSERT_TRUE(click_at(centre(*gtk3_toggle)));
    ASSERT_TRUE(host_->wait_for_events(1));
    on_top_but_inactive(kGtk4);
    ASSERT_TRUE(click_at(centre(*gtk4_check)));
    ASSERT_TRUE(host_->wait_for_events(2));
    host_->call("stop_recording");

    const auto guide = guide_of(*host_, guide_id_);
    ASSERT_TRUE(guide);
    const auto steps = steps_of(*guide);
    ASSERT_EQ(steps.size(), 2u);
    const struct {
        const char* program;
        const FoundControl& control;
        const char* control_type;
    } expected[] = {{kGtk3, *gtk3_toggle, "Button"}, {kGtk4, *gtk4_check, "CheckBox"}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(expected[i].program);
        const model::StepItem& step = steps[i];
        EXPECT_EQ(step.target->process_name, expected[i].program);
        EXPECT_EQ(step.target->window_title, desktop_->window_title(expected[i].program));
        EXPECT_EQ(step.target->control_name, expected[i].control.name);
        EXPECT_EQ(step.target->control_type, expected[i].control_type);
        const auto& r = expected[i].control.rect;
        EXPECT_EQ(only_annotation(step),
                  (model::RectShape{double(r.x), double(r.y), double(r.width), double(r.height)}));
    }
}

TEST_F(RecordingApplications, FiveQuickClicksOnTogglesArePicturedEachAtItsOwnClick) {
    on_top_but_inactive(kGtk3);
    const auto radio = desktop_->control(kGtk3, "radiobutton");
    ASSERT_TRUE(radio);
    ASSERT_TRUE(wait_until_control_is_named(*host_, centre(*radio), "radiobutton"));
    on_top_but_inactive(kGtk3);
    std::vector<FoundControl> toggles;
    for (const char* name : {"checkbutton", "togglebutton"}) {
        for (const FoundControl& control : desktop_->controls(kGtk3, name)) {
            if (control.sensitive && toggles.size() < 5) toggles.push_back(control);
        }
    }
    ASSERT_EQ(toggles.size(), 5u);

    // The whole of each picture is the area of the five toggles.
    std::int32_t left = INT32_MAX, top = INT32_MAX, right = 0, bottom = 0;
    for (const auto& toggle : toggles) {
        left = std::min(left, toggle.rect.x), top = std::min(top, toggle.rect.y);
        right = std::max(right, toggle.rect.x + toggle.rect.width);
        bottom = std::max(bottom, toggle.rect.y + toggle.rect.height);
    }
    const std::string region = R"({"kind":"region","displayId":"display-1","rect":{"x":)" + std::to_string(left) +
                               R"(,"y":)" + std::to_string(top) + R"(,"w":)" + std::to_string(right - left) +
                               R"(,"h":)" + std::to_string(bottom - top) + "}}";
    ASSERT_TRUE(at(host_->call("start_recording",
                               R"({"guideId":")" + guide_id_ + R"(","scope":)" + region + R"(,"mode":"how_to"})"),
                   "ok")
                    .is<json::Object>());
    for (const auto& toggle : toggles) {
        ASSERT_TRUE(click_at(centre(toggle)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(host_->wait_for_events(5));
    host_->call("stop_recording");

    // Every click took: each toggle shows the other state now.
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        const auto now = desktop_->controls(kGtk3, toggles[i].name);
        const bool changed = std::ranges::any_of(
            now, [&](const FoundControl& c) { return c.rect == toggles[i].rect && c.checked != toggles[i].checked; });
        EXPECT_TRUE(changed) << "toggle " << i;
    }

    const auto guide = guide_of(*host_, guide_id_);
    ASSERT_TRUE(guide);
    const auto steps = steps_of(*guide);
    ASSERT_EQ(steps.size(), 5u);
    std::vector<image::RgbaImage> pictures;
    for (const auto& step : steps) pictures.push_back(picture_of(step.captures.at(0)));
    // No picture shows a toggle that is clicked only later in another state than the first picture.
    const auto same_at = [&](const image::RgbaImage& a, const image::RgbaImage& b, const zv::test::ScreenRect& r) {
        for (std::int32_t y = r.y - top; y < r.y - top + r.height; ++y) {
            const std::size_t from = (std::size_t(y) * a.width + std::size_t(r.x - left)) * 4;
            if (!std::equal(a.pixels.begin() + from, a.pixels.begin() + from + std::size_t(r.width) * 4,
                            b.pixels.begin() + from)) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        for (std::size_t later = i + 1; later < toggles.size(); ++later) {
            EXPECT_TRUE(same_at(pictures[i], pictures[0], toggles[later].rect))
                << "picture " << i + 1 << " shows the click on toggle " << later + 1;
        }
    }
}

TEST_F(RecordingApplications, ClicksInADecoratedWindowAMenuAndADialogNameTheControlItsWindowAndProgram) {
    using zv::test::kDialogProgram, zv::test::kDialogTitle, zv::test::kFramedProgram, zv::test::kFramedTitle;
    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    ASSERT_TRUE(desktop_->activate(kFramedProgram, kFramedTitle));
    ASSERT_TRUE(desktop_->activate(kNote));
    const auto ok = desktop_->shown_control(kFramedProgram, "OK");
    ASSERT_TRUE(ok);
    click_held(*ok, 1);

    // A right click opens the GTK 3 program's menu (one held long would close it as it is let go);
    // the menu closes as its item is let go.
    ASSERT_TRUE(desktop_->activate(kGtk3));
    const auto entry = desktop_->control(kGtk3, "", "text");
    ASSERT_TRUE(entry);
    desktop_->click(entry->rect.centre_x(), entry->rect.centre_y(), 3);
    ASSERT_TRUE(host_->wait_for_events(2));
    const auto menu_item = desktop_->shown_control(kGtk3, "Select All");
    ASSERT_TRUE(menu_item);
    click_held(*menu_item, 3);

    // The dialog ends with its answer.
    ASSERT_TRUE(desktop_->activate(kDialogProgram));
    const auto yes = desktop_->shown_control(kDialogProgram, "Yes");
    ASSERT_TRUE(yes);
    click_held(*yes, 4);
    host_->call("stop_recording");

    const auto guide = guide_of(*host_, guide_id_);
    ASSERT_TRUE(guide);
    const auto steps = steps_of(*guide);
    ASSERT_EQ(steps.size(), 4u);
    const struct {
        std::size_t step;
        const FoundControl& control;
        const char* control_type;
        const char* program;
        std::string title;
    } expected[] = {
        {0, *ok, "Button", kFramedProgram, kFramedTitle},
        {2, *menu_item, "MenuItem", kGtk3, desktop_->window_title(kGtk3)},
        {3, *yes, "Button", kDialogProgram, kDialogTitle},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.control.name);
        const model::StepItem& step = steps[e.step];
        EXPECT_EQ(step.target->process_name, e.program);
        EXPECT_EQ(step.target->window_title, e.title);
        expect_named(step, e.control, e.control.name, e.control_type);
    }
}

// GTK 3 shows a page of a stack in place of another: the toolbar button of the second page lies where
// the first page showed other controls, and the toggle of the first page where the second shows a
// menu. The toggle is clicked twice and the first page shown last, so that the factory is left as
// it was.
TEST_F(RecordingApplications, AControlOnAGtk3StackPageShownAfterAnotherPageIsNamedByItsOwnName) {
    const auto pages = record_on_gtk3_pages();
    ASSERT_TRUE(pages);
    const auto& [toggle, first_page, second_page] = *pages;
    const auto click = [&](const FoundControl& control, std::size_t step) {
        return click_as_a_person(*desktop_, *host_, control.rect.centre_x(), control.rect.centre_y(), step);
    };
    ASSERT_TRUE(click(toggle, 1));
    ASSERT_TRUE(click(second_page, 2));
    const auto save = desktop_->shown_control(kGtk3, "Save", "push button");
    ASSERT_TRUE(save);
    ASSERT_TRUE(click(*save, 3));
    ASSERT_TRUE(click(first_page, 4));
    ASSERT_TRUE(desktop_->shown_control(kGtk3, "togglebutton"));
    ASSERT_TRUE(click(toggle, 5));
    host_->call("stop_recording");

    const auto steps = steps_of(guide_of(*host_, guide_id_).value());
    ASSERT_EQ(steps.size(), 5u);
    const struct {
        std::size_t step;
        const FoundControl& control;
        const char* control_type;
    } expected[] = {{0, toggle, "Button"},
                    {1, second_page, "Element"},
                    {2, *save, "Button"},
                    {3, first_page, "Element"},
                    {4, toggle, "Button"}};
    for (const auto& e : expected) {
        SCOPED_TRACE("step " + std::to_string(e.step + 1));
        expect_named(steps[e.step], e.control, e.control.name, e.control_type);
    }
}

// GTK 4 keeps a popover menu's sub-menu visible once it was shown, under the main page with its
// items where they were: "Dark" lies under "Transition Pages". The check item is clicked twice, so
// that the factory is left as it was.
TEST_F(RecordingApplications, AnItemOfAGtk4PopoverMenuWhoseSubMenuWasOpenedAndLeftIsNamedByItsOwnName) {
    ASSERT_TRUE(desktop_->activate(kGtk4));
    // The header bar's menu button, above every other of the window.
    const auto buttons = desktop_->placed_controls(kGtk4, "GtkMenuButton", "button", 1);
    ASSERT_FALSE(buttons.empty());
    const FoundControl menu = *std::ranges::min_element(buttons, {}, [](const FoundControl& b) { return b.rect.y; });
    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    // The check item closes the menu as it is let go: it is let go once its step is recorded.
    const auto click = [&](const FoundControl& control, std::size_t step, bool closes_the_menu = false) {
        return click_as_a_person(*desktop_, *host_, control.rect.centre_x(), control.rect.centre_y(), step,
                                 closes_the_menu);
    };
    ASSERT_TRUE(click(menu, 1));
    // The sub-menu's opener, then its title, which leads back.
    const auto opener = desktop_->settled_control(kGtk4, "Style", "menu item");
    ASSERT_TRUE(opener && desktop_->rest_on(kGtk4, *opener));
    ASSERT_TRUE(click(*opener, 2));
    const auto title = desktop_->settled_control(kGtk4, "Style", "menu item", 1);
    ASSERT_TRUE(title && desktop_->rest_on(kGtk4, *title));
    ASSERT_TRUE(click(*title, 3));
    const auto item = desktop_->settled_control(kGtk4, "Transition Pages", "menu item checkbox");
    ASSERT_TRUE(item && desktop_->rest_on(kGtk4, *item));
    ASSERT_TRUE(click(*item, 4, true));
    ASSERT_TRUE(click(menu, 5));
    ASSERT_TRUE(click(*item, 6, true));
    host_->call("stop_recording");

    const auto steps = steps_of(guide_of(*host_, guide_id_).value());
    ASSERT_EQ(steps.size(), 6u);
    for (const std::size_t step : {3, 5}) {
        SCOPED_TRACE("step " + std::to_string(step + 1));
        expect_named(steps[step], *item, "Transition Pages", "Element");
    }
}

TEST_F(RecordingApplications, ASecondRecordingAfterTheWindowsContentChangedNamesTheControlNowThere) {
    const auto pages = record_on_gtk3_pages();
    ASSERT_TRUE(pages);
    const auto& [toggle, first_page, second_page] = *pages;
    ASSERT_TRUE(click_as_a_person(*desktop_, *host_, toggle.rect.centre_x(), toggle.rect.centre_y(), 1));
    host_->call("stop_recording");

    // The window keeps its place, size and title; another page shows a menu where the toggle was.
    desktop_->click(second_page.rect.centre_x(), second_page.rect.centre_y());
    const auto help = desktop_->shown_control(kGtk3, "Help", "menu");
    ASSERT_TRUE(help);
    ASSERT_TRUE(help->rect.holds(toggle.rect.centre_x(), toggle.rect.centre_y()));
    ASSERT_TRUE(at(start_recording(*host_, guide_id_), "ok").is<json::Object>());
    ASSERT_TRUE(click_as_a_person(*desktop_, *host_, toggle.rect.centre_x(), toggle.rect.centre_y(), 2));
    host_->call("stop_recording");
    desktop_->key("Escape");
    desktop_->click(first_page.rect.centre_x(), first_page.rect.centre_y());

    const auto guide = guide_of(*host_, guide_id_);
    ASSERT_TRUE(guide);
    const auto steps = steps_of(*guide);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].target->control_name, "togglebutton");
    EXPECT_EQ(steps[1].target->control_name, "Help");
    const auto& r = help->rect;
    EXPECT_EQ(only_annotation(steps[1]),
              (model::RectShape{double(r.x), double(r.y), double(r.width), double(r.height)}));
}

// The program under the pointer is stopped while a reading of its controls is under way. The stop
// answers before a single question to the program could have timed out, and so before the program
// goes on.
TEST_F(RecordingApplications, AStopAnswersAtOnceWhileTheProgramUnderThePointerAnswersNothing) {
    auto variables = host_variables(dir_ / "budget");
    variables["ZENTROVALE_CONTROL_LOOKUP_MS"] = "300";  // the product's own
    HostSession host(variables);
    const std::string guide_id = set_up_vault_and_guide(host);
    ASSERT_FALSE(guide_id.empty());
    ASSERT_TRUE(desktop_->activate(kGtk3));
    const auto toggle = desktop_->control(kGtk3, "togglebutton");
    const auto check = desktop_->control(kGtk3, "checkbutton");
    ASSERT_TRUE(toggle && check);
    ASSERT_TRUE(at(start_recording(host, guide_id), "ok").is<json::Object>());

    const pid_t program = desktop_->pid(kGtk3);
    ASSERT_EQ(kill(program, SIGSTOP), 0);
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> goes_on(&program,
                                                                       [](const pid_t* pid) { kill(*pid, SIGCONT); });
    ASSERT_TRUE(click_as_a_person(*desktop_, host, toggle->rect.centre_x(), toggle->rect.centre_y(), 1));
    desktop_->move_pointer(check->rect.centre_x(), check->rect.centre_y());
    std::this_thread::sleep_for(kPersonsRest);  // a person's pause, in which the reading there begins
    const auto asked = std::chrono::steady_clock::now();
    const json::Value stopped = at(host.call("stop_recording"), "ok");
    const auto answered = std::chrono::steady_clock::now();
    EXPECT_EQ(at(stopped, "recordedSteps"), json::Value(std::uint64_t{1}));
    EXPECT_LT(answered - asked, std::chrono::milliseconds(platform::atspi::kCallTimeoutMs));
}

}  // namespace
}  // namespace zv::app::test
