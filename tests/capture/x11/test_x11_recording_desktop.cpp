/*
 * Runs the window queries and the input hooks against a real X server, with TestClient on a
 * connection of its own in the role of the applications, the window manager and the user. The
 * window tests lay out windows with chosen titles, types and process ids and compare what
 * X11DesktopWindows reports about them. The hook tests send keys and clicks through XTest and read
 * the resulting events from a channel, in order. Requests must have reached the server before
 * another connection asks about them, hence the many XSync calls. Properties set on the root
 * window can outlive the test that set them, so those tests delete them again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "capture/capture_targets.hpp"
#include "capture/foreground_window.hpp"
#include "capture/input_hooks.hpp"
#include "platform/linux/x11_desktop_windows.hpp"
#include "platform/linux/x11_input_hooks.hpp"
#include "support/hang_guard.hpp"

// Xlib's macros (None, Bool, Status) clash with names in the headers above, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace zv::capture {
namespace {

using hook_event::Char;
using hook_event::Click;
using hook_event::Key;

// The test's own client of the display: makes windows and presses keys and buttons through XTest.
class TestClient {
public:
    // Opens the display named by the environment; the result is null when there is none, which the
    // destructor allows for.
    TestClient() : display_(XOpenDisplay(nullptr)) {}
    ~TestClient() {
        // Closing the connection also destroys the windows made through it, so a test need not
        // remove each one.
        if (display_) XCloseDisplay(display_);
    }

    Display* display() const { return display_; }

    Window make_window(int x, int y, unsigned width, unsigned height, const std::string& title, long pid) {
        Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, 0, 0);
        // Must be selected before the window is mapped, or show() would wait for a MapNotify that
        // is not sent to this client.
        XSelectInput(display_, window, StructureNotifyMask);
        set_property(window, "_NET_WM_NAME", XInternAtom(display_, "UTF8_STRING", False), 8, title.data(),
                     static_cast<int>(title.size()));
        // Xlib reads 32-bit property data as an array of long, even where long has 64 bits, so the
        // id has to be a long.
        set_property(window, "_NET_WM_PID", XA_CARDINAL, 32, &pid, 1);
        return window;
    }

    // `count` is in items of `format` bits, not in bytes; data of format 32 must be longs, as
    // Window and Atom values are. An existing value is replaced.
    void set_property(Window window, const char* name, Atom type, int format, const void* data, int count) {
        XChangeProperty(display_, window, XInternAtom(display_, name, False), type, format, PropModeReplace,
                        static_cast<const unsigned char*>(data), count);
    }

    // Maps the window and waits until the server has shown it.
    void show(Window window) {
        XMapWindow(display_, window);
        XEvent event;
        // Other structure events of the window may come first and are thrown away.
        do {
            XWindowEvent(display_, window, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
    }

    void key(KeySym symbol, bool pressed) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        // A symbol without a key on this keyboard has code 0. The assertion leaves only this
        // function, so the calling test goes on, marked as failed.
        ASSERT_NE(code, 0) << "no key for " << XKeysymToString(symbol);
        XTestFakeKeyEvent(display_, code, pressed, CurrentTime);
        flush_recording();
    }

    // Presses `symbol` while holding `modifiers`, then lets everything go.
    void chord(std::vector<KeySym> modifiers, KeySym symbol) {
        for (auto m : modifiers) key(m, true);
        key(symbol, true);
        key(symbol, false);
        for (auto m : modifiers) key(m, false);
    }

    void click(int x, int y, unsigned button) {
        // Button events carry no position of their own: they happen where the pointer is, so it
        // has to move first. The -1 stands for the screen that the pointer is on.
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        flush_recording();
    }

    // The server holds recorded input until it next flushes output to some client; input that no
    // client receives (no window has selected it here) waits for that. A round trip flushes it.
    void flush_recording() { XSync(display_, False); }

private:
    Display* display_;
};

// The test windows carry this process's id, so the expected program name is read from the running
// binary instead of being written down.
std::string own_program_name() { return std::filesystem::read_symlink("/proc/self/exe").filename().string(); }

TEST(X11DesktopWindows, TheFocusedWindowIsTheForegroundWindowAndEveryTargetIsListed) {
    TestClient client;
    ASSERT_NE(client.display(), nullptr);
    const long pid = ::getpid();
    const Window main = client.make_window(40, 60, 300, 200, "手順テスト Notes", pid);
    // Exactly the smallest size that is listed, 100 x 50. The next two windows fall short by one
    // pixel, one in width and one in height, and the last is large enough but has no title.
    const Window exact = client.make_window(500, 500, 100, 50, "Exact", pid);
    const Window narrow = client.make_window(700, 500, 99, 400, "Narrow", pid);
    const Window flat = client.make_window(900, 500, 400, 49, "Flat", pid);
    const Window unnamed = client.make_window(900, 700, 400, 400, "", pid);
    for (Window w : {main, exact, narrow, flat, unnamed}) client.show(w);
    // The server refuses the focus to a window that is not viewable, so this has to follow show().
    XSetInputFocus(client.display(), main, RevertToParent, CurrentTime);
    XSync(client.display(), False);

    platform::X11DesktopWindows windows;
    const auto foreground = get_foreground_window_info(windows);
    ASSERT_TRUE(foreground);
    // The id is "hwnd-" followed by the window's number in decimal.
    EXPECT_EQ(*foreground, (ForegroundWindowInfo{"hwnd-" + std::to_string(main), "手順テスト Notes", own_program_name(),
                                                 model::Rect{40, 60, 300, 200}}));

    // Without a window manager the newest mapped window is on top.
    const auto listed = list_capture_windows(windows);
    const std::vector<model::WindowInfo> expected = {
        {"hwnd-" + std::to_string(exact), "Exact", own_program_name(), model::Rect{500, 500, 100, 50}},
        {"hwnd-" + std::to_string(main), "手順テスト Notes", own_program_name(), model::Rect{40, 60, 300, 200}},
    };
    EXPECT_EQ(listed, expected);

    // An unmapped window leaves the list although it still exists; of the two listed before, only
    // the main one remains.
    XUnmapWindow(client.display(), exact);
    XSync(client.display(), False);
    EXPECT_EQ(list_capture_windows(windows).size(), 1u);
}

TEST(X11DesktopWindows, AWindowManagersActiveWindowAndStackingListComeFirst) {
    TestClient client;
    ASSERT_NE(client.display(), nullptr);
    // Process id 0 stands for no known program, which gives the name "unknown.exe" further down.
    const Window focused = client.make_window(10, 10, 200, 100, "Focused", 0);
    const Window active = client.make_window(300, 10, 200, 100, "", 0);
    const Window unlisted = client.make_window(600, 10, 200, 100, "Unlisted", 0);
    // An older client names itself only in WM_NAME, in Latin-1.
    XStoreName(client.display(), active, "Caf\xE9");
    for (Window w : {focused, active, unlisted}) client.show(w);
    // The focus is put on a different window than the one published as active, so the result shows
    // which of the two wins.
    XSetInputFocus(client.display(), focused, RevertToParent, CurrentTime);

    // What a window manager publishes on the root window: the stacking list runs bottom to top.
    const Window root = DefaultRootWindow(client.display());
    client.set_property(root, "_NET_ACTIVE_WINDOW", XA_WINDOW, 32, &active, 1);
    // The third window is mapped but left out, and must then be missing from the result. The
    // result runs top to bottom, the reverse of this list, so "Focused" comes first.
    const Window stacking[] = {active, focused};
    client.set_property(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW, 32, stacking, 2);
    XSync(client.display(), False);

    platform::X11DesktopWindows windows;
    const auto foreground = get_foreground_window_info(windows);
    ASSERT_TRUE(foreground);
    EXPECT_EQ(foreground->id, "hwnd-" + std::to_string(active));
    // The single Latin-1 byte E9 has to come back as the two-byte UTF-8 é.
    EXPECT_EQ(foreground->title, "Café");
    EXPECT_EQ(foreground->process_name, "unknown.exe");

    std::vector<std::string> titles;
    for (const auto& target : list_capture_windows(windows)) titles.push_back(target.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Focused", "Café"}));

    for (const char* name : {"_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST_STACKING"}) {
        // The focus and stacking order count in the other tests only while these properties are
        // absent from the root window.
        XDeleteProperty(client.display(), root, XInternAtom(client.display(), name, False));
    }
    XSync(client.display(), False);
}

TEST(X11DesktopWindows, ThePlainSessionHasNoIconViewButADesktopTypeWindowIsOne) {
    TestClient client;
    platform::X11DesktopWindows windows;
    // False means that there is no icon view to hide or show.
    EXPECT_FALSE(set_desktop_icons_visible(windows, false));

    // The view sits in a window manager's frame, and the manager's client list leaves it out once
    // it is hidden: it is still found to be shown again.
    const Window frame = client.make_window(0, 0, 800, 600, "", 0);
    const Window desktop = XCreateSimpleWindow(client.display(), frame, 0, 0, 800, 600, 0, 0, 0);
    const Atom desktop_type = XInternAtom(client.display(), "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    client.set_property(desktop, "_NET_WM_WINDOW_TYPE", XA_ATOM, 32, &desktop_type, 1);
    // This window was not made by make_window, so the events that show() waits for have to be
    // selected here.
    XSelectInput(client.display(), desktop, StructureNotifyMask);
    // MapNotify arrives although the frame is still unmapped; the view becomes viewable once the
    // frame is shown too.
    client.show(desktop);
    client.show(frame);
    const Window root = DefaultRootWindow(client.display());
    // The list names the frame only, so the view can be found just by looking at the windows
    // inside.
    client.set_property(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW, 32, &frame, 1);
    // Asks the server each time, through the test's own connection. IsViewable needs the window
    // and all its ancestors mapped, IsUnmapped only the window itself unmapped.
    const auto map_state = [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(client.display(), desktop, &attributes);
        return attributes.map_state;
    };
    EXPECT_TRUE(set_desktop_icons_visible(windows, false));
    EXPECT_EQ(map_state(), IsUnmapped);
    // Hiding a view that is already hidden still succeeds: the result does not say whether
    // anything changed.
    EXPECT_TRUE(set_desktop_icons_visible(windows, false));
    EXPECT_TRUE(set_desktop_icons_visible(windows, true));
    EXPECT_EQ(map_state(), IsViewable);
    XDeleteProperty(client.display(), root, XInternAtom(client.display(), "_NET_CLIENT_LIST_STACKING", False));
    XSync(client.display(), False);
}

TEST(X11DesktopWindows, AClickGoesToTheTopmostWindowThatTakesInputThereAndToTheApplicationInAFrame) {
    TestClient client;
    ASSERT_NE(client.display(), nullptr);
    Display* display = client.display();
    const long pid = ::getpid();
    // This covers x 100 to 499 and y 100 to 399, the next one x 200 to 399 and y 150 to 249. So
    // (250, 200) lies in both, (150, 120) in the lower one alone.
    const Window below = client.make_window(100, 100, 400, 300, "Below", pid);
    const Window above = client.make_window(200, 150, 200, 100, "Above", pid);
    // A frame as a window manager makes it, the application's window inside it marked with WM_STATE.
    const Window frame = client.make_window(600, 100, 300, 200, "", 0);
    const Window framed = XCreateSimpleWindow(display, frame, 0, 20, 300, 180, 0, 0, 0);
    client.set_property(framed, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 8, "Framed", 6);
    client.set_property(framed, "_NET_WM_PID", XA_CARDINAL, 32, &pid, 1);
    // By the ICCCM the first item is the state, here normal, and the second the icon window, here
    // none.
    const long normal_state[] = {1, 0};
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    client.set_property(framed, "WM_STATE", wm_state, 32, normal_state, 2);
    // Mapped directly: no structure events were selected for this window, so show() would never
    // return.
    XMapWindow(display, framed);
    // Over all of them a window that lets the pointer through, like the capture's preview border.
    const Window overlay = client.make_window(0, 0, 1000, 500, "Overlay", pid);
    // Zero rectangles set as the input shape leave no point where the window takes input, though
    // it still covers the others.
    XShapeCombineRectangles(display, overlay, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    for (Window w : {below, above, frame, overlay}) client.show(w);

    const platform::X11DesktopWindows windows;
    const auto title_at = [&](std::int32_t x, std::int32_t y) {
        const auto window = windows.window_at(x, y);
        return window ? window->title : "(none)";
    };
    EXPECT_EQ(title_at(250, 200), "Above");
    EXPECT_EQ(title_at(150, 120), "Below");
    // Only the overlay lies here, and it takes no input, so there is no window to report.
    EXPECT_EQ(title_at(950, 450), "(none)");
    const auto inside_frame = windows.window_at(650, 150);
    ASSERT_TRUE(inside_frame);
    EXPECT_EQ(inside_frame->id, framed);
    EXPECT_EQ(inside_frame->title, "Framed");
    EXPECT_EQ(inside_frame->process_id, static_cast<std::uint32_t>(pid));
    // Positions are relative to the root window: the frame starts at y 100 and the application
    // window 20 below it, hence 120. The frame's own rectangle is reported beside it.
    EXPECT_EQ(inside_frame->rect, (platform::WindowRect{600, 120, 300, 180}));
    EXPECT_EQ(inside_frame->frame, (platform::WindowRect{600, 100, 300, 200}));
    // A window placed directly on the root has no frame to report.
    EXPECT_EQ(windows.window_at(250, 200)->frame, std::nullopt);
    // The frame's own title bar belongs to the same application window.
    EXPECT_EQ(title_at(650, 105), "Framed");

    // Raising the lower window changes the answer for the same point, so the order is read anew
    // and not kept from the earlier calls.
    XRaiseWindow(display, below);
    XSync(display, False);
    EXPECT_EQ(title_at(250, 200), "Below");
    for (Window w : {below, above, frame, overlay}) XDestroyWindow(display, w);
    XSync(display, False);
}

TEST(X11DesktopWindows, AClickInAPopupWorksInTheWindowItBelongsToAndATooltipIsPassedOver) {
    TestClient client;
    ASSERT_NE(client.display(), nullptr);
    Display* display = client.display();
    const long pid = ::getpid();
    const Window main = client.make_window(100, 100, 400, 300, "Main", pid);
    const Window other = client.make_window(600, 100, 400, 300, "Other", pid);
    const auto popup = [&](int x, int y, const std::string& type) {
        const Window window = client.make_window(x, y, 100, 100, "", pid);
        XSetWindowAttributes attributes{};
        // Has to be set before the window is shown, since the server looks at it when the window
        // is mapped. Such a window is left alone by window managers, as menus and tooltips are.
        attributes.override_redirect = True;
        XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
        const Atom atom = XInternAtom(display, type.c_str(), False);
        client.set_property(window, "_NET_WM_WINDOW_TYPE", XA_ATOM, 32, &atom, 1);
        return window;
    };
    // A menu names its window; a popover of another toolkit names only its program.
    const Window menu = popup(150, 150, "_NET_WM_WINDOW_TYPE_POPUP_MENU");
    // This hint is the menu's link to its main window.
    XSetTransientForHint(display, menu, main);
    // No such hint here, and both application windows share the process id, so the id alone does
    // not tell them apart. The expected "Other" is the window beneath the popover and also the
    // last in the stacking list.
    const Window popover = popup(650, 150, "_NET_WM_WINDOW_TYPE_MENU");
    const Window tooltip = popup(300, 300, "_NET_WM_WINDOW_TYPE_TOOLTIP");
    const Window root = DefaultRootWindow(display);
    const Window stacking[] = {main, other};  // as a window manager lists them, bottom first
    client.set_property(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW, 32, stacking, 2);
    for (Window w : {main, other, menu, popover, tooltip}) client.show(w);

    const platform::X11DesktopWindows windows;
    // Puts two answers side by side: the window that gets the click and the application window it
    // works in. For a popup they differ.
    const auto titles_at = [&](std::int32_t x, std::int32_t y) {
        const auto at = windows.window_at(x, y);
        const auto application = windows.application_window_at(x, y);
        return std::pair(at ? at->id : 0, application ? application->title : "(none)");
    };
    EXPECT_EQ(titles_at(160, 160), std::pair(menu, std::string("Main")));
    EXPECT_EQ(titles_at(660, 160), std::pair(popover, std::string("Other")));
    // The tooltip is skipped even as the window that gets the click; both answers name the window
    // beneath it.
    EXPECT_EQ(titles_at(310, 310), std::pair(main, std::string("Main")));
    EXPECT_EQ(titles_at(120, 120), std::pair(main, std::string("Main")));
    XDeleteProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False));
    for (Window w : {main, other, menu, popover, tooltip}) XDestroyWindow(display, w);
    XSync(display, False);
}

// Presses and clicks go to a focused window of the test, as they would to an application.
class X11HooksTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(client.display(), nullptr);
        // XSelectInput replaces the earlier mask, so StructureNotifyMask is repeated for show() to
        // keep working. The press masks let a test check that input still reaches the window.
        XSelectInput(client.display(), window, StructureNotifyMask | KeyPressMask | ButtonPressMask);
        client.show(window);
        // Keys go to the focused window; without this the presses would not arrive here.
        XSetInputFocus(client.display(), window, RevertToParent, CurrentTime);
        XSync(client.display(), False);
    }

    // Every event up to and including `last`, in order.
    std::vector<HookEvent> receive_through(HookEventReceiver& receiver, const HookEvent& last) {
        std::vector<HookEvent> events;
        // The first event equal to `last` ends the loop, so `last` should not occur earlier in the
        // expected sequence. The empty check comes first because back() needs an element.
        while (events.empty() || events.back() != last) {
            auto event = receiver.receive_for(zv::test::kHangGuard);
            if (!event) {
                // A missing event fails the test after the wait instead of hanging it; what has
                // arrived so far is returned for comparison.
                ADD_FAILURE() << "no event in time; received " << events.size();
                break;
            }
            events.push_back(std::move(*event));
        }
        return events;
    }

    platform::X11InputSource source;
    TestClient client;
    // Uses `client`, so it must be declared after it. Its size covers the points where the tests
    // click.
    Window window = client.make_window(0, 0, 1920, 1080, "Target", ::getpid());
};

TEST_F(X11HooksTest, ClicksAndKeysOfAnyClientArriveInOrder) {
    auto [sender, receiver] = make_channel<HookEvent>();
    auto started = start_hook_thread(source, std::make_shared<HookSession>(std::move(sender), false));
    ASSERT_TRUE(started) << started.error();

    // Two quick clicks one pixel apart stay two separate events at this stage; they are not joined
    // into a double click.
    client.click(123, 456, 1);
    client.click(124, 456, 1);
    client.click(10, 20, 2);  // middle button: ignored
    client.click(700, 80, 3);
    client.chord({XK_Control_L, XK_Shift_L}, XK_s);
    client.chord({XK_Alt_L}, XK_F4);
    client.chord({XK_Shift_L}, XK_Return);
    client.chord({XK_Control_L}, XK_Return);  // nothing
    client.chord({XK_Alt_L}, XK_Tab);         // nothing
    client.chord({XK_Control_L, XK_Alt_L}, XK_7);
    client.chord({XK_Super_L}, XK_e);
    client.chord({}, XK_F12);

    // Shift is not part of a name: Ctrl+Shift+S arrives as "Ctrl+S". Alt alone is left out as
    // well, so Alt+F4 is "F4", but it is named together with Ctrl in "Ctrl+Alt+7". F12 comes last
    // and occurs once, which makes it a fit end mark.
    const std::vector<HookEvent> expected = {
        Click{123, 456, "left_click"},
        Click{124, 456, "left_click"},
        Click{700, 80, "right_click"},
        Key{"Ctrl+S"},
        Key{"F4"},
        Key{"Enter"},
        Key{"Ctrl+Alt+7"},
        Key{"Win+E"},
        Key{"F12"},
    };
    EXPECT_EQ(receive_through(receiver, Key{"F12"}), expected);

    // Held down, the key repeats: every repeated key-down counts.
    client.key(XK_Escape, true);
    EXPECT_EQ(receive_through(receiver, Key{"Esc"}), std::vector<HookEvent>{Key{"Esc"}});
    // No second press was sent, so this event can come only from the server's key repeat.
    EXPECT_EQ(receive_through(receiver, Key{"Esc"}), std::vector<HookEvent>{Key{"Esc"}});
    // Without the release the server would go on repeating the key into the following tests.
    client.key(XK_Escape, false);
    stop_hook_thread(std::move(*started));
}

TEST_F(X11HooksTest, TypedCharactersIgnoreShiftOnDigitsAndCapsLock) {
    auto [sender, receiver] = make_channel<HookEvent>();
    // With true the session reports typed characters; the other hook tests pass false.
    auto started = start_hook_thread(source, std::make_shared<HookSession>(std::move(sender), true));
    ASSERT_TRUE(started) << started.error();

    client.chord({}, XK_a);
    // Shift does count for letters: b becomes B, while Shift with 1 still gives 1 and not the sign
    // above it.
    client.chord({XK_Shift_L}, XK_b);
    client.chord({XK_Shift_L}, XK_1);
    client.chord({}, XK_Caps_Lock);
    client.chord({}, XK_c);  // Caps Lock on: still lower case
    // The lock belongs to the server, so a second press puts it back for the tests that follow.
    client.chord({}, XK_Caps_Lock);
    client.chord({}, XK_KP_1);    // keypad: nothing
    client.chord({}, XK_comma);   // punctuation: nothing
    client.chord({}, XK_space);
    client.chord({}, XK_BackSpace);
    client.chord({}, XK_Tab);

    // The keypad 1 and the comma are missing on purpose. Backspace is an event of its own, not a
    // character, and Tab arrives as a key and ends the sequence.
    const std::vector<HookEvent> expected = {
        Char{U'a'}, Char{U'B'}, Char{U'1'}, Char{U'c'}, Char{U' '}, hook_event::Backspace{}, Key{"Tab"},
    };
    EXPECT_EQ(receive_through(receiver, Key{"Tab"}), expected);
    stop_hook_thread(std::move(*started));
}

// Input handled by the hook procedures so far, so that a test can wait until its presses have been
// seen: X input reaches the hooks on their own connection, later than the test's requests return.
std::mutex handled_mutex;
// Signalled after each counted input; handled_inputs is read and written under handled_mutex only.
std::condition_variable handled_changed;
int handled_inputs = 0;

void note_handled() {
    std::lock_guard lock(handled_mutex);
    ++handled_inputs;
    handled_changed.notify_all();
}

// Passes the hook procedures on to the real X11 source, each wrapped so that it counts its calls.
// The procedures are moved into the wrappers, which live as long as the installed hooks keep them.
class CountingInputSource final : public platform::InputSource {
public:
    Result<std::shared_ptr<platform::InputHooks>, platform::InputHookError> install(
        platform::InputProcedures procedures) override {
        return x11.install({
            [mouse = std::move(procedures.mouse)](std::uint32_t message, const platform::MouseInput& input) {
                // Counting comes after the call, so a waiting test knows that the session is done
                // with the input and has not merely been handed it.
                mouse(message, input);
                note_handled();
            },
            [keyboard = std::move(procedures.keyboard)](std::uint32_t message, const platform::KeyboardInput& input) {
                keyboard(message, input);
                note_handled();
            },
        });
    }
    platform::X11InputSource x11;
};

TEST_F(X11HooksTest, PausedHooksSendNothingAndStoppedOnesLeaveNoSender) {
    CountingInputSource counting;
    auto [sender, receiver] = make_channel<HookEvent>();
    auto session = std::make_shared<HookSession>(std::move(sender), false);
    auto started = start_hook_thread(counting, session);
    ASSERT_TRUE(started) << started.error();
    session->set_paused(true);
    client.click(5, 5, 1);
    client.chord({}, XK_Return);
    {
        // One button press, one key press and its release.
        std::unique_lock lock(handled_mutex);
        // Waiting matters because the input is still on its way when the client's calls return.
        // Resumed too early, the session would take the click and the Enter for new input and send
        // them.
        ASSERT_TRUE(handled_changed.wait_for(lock, zv::test::kHangGuard, [] { return handled_inputs >= 3; }));
    }
    session->set_paused(false);
    client.chord({}, XK_F1);
    // F1 is the first event received, so nothing from the pause was sent or kept for later.
    EXPECT_EQ(receive_through(receiver, Key{"F1"}), std::vector<HookEvent>{Key{"F1"}});
    // The hooks only watch: the input made while paused reached the window all the same.
    XEvent event;
    // This call does not wait; it looks at events already received, which the client's earlier
    // round trips have brought in.
    EXPECT_TRUE(XCheckTypedWindowEvent(client.display(), window, ButtonPress, &event));
    EXPECT_TRUE(XCheckTypedWindowEvent(client.display(), window, KeyPress, &event));
    stop_hook_thread(std::move(*started));
    // The test still holds `session`, so the channel can be disconnected only if stopping made the
    // session give up its sender.
    EXPECT_EQ(receiver.receive_for(zv::test::kHangGuard).error(), ReceiveError::Disconnected);
}

std::size_t entries_in(const char* folder) {
    // Reading /proc/self/fd opens a descriptor that is counted too; it is there in each count, so
    // comparing two counts still works.
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST_F(X11HooksTest, AHundredStartsAndStopsLeaveNoThreadOrConnectionBehind) {
    const auto start_and_stop = [&] {
        auto [sender, receiver] = make_channel<HookEvent>();
        auto started = start_hook_thread(source, std::make_shared<HookSession>(std::move(sender), false));
        // The assertion leaves only the lambda; the loop carries on with the next round.
        ASSERT_TRUE(started) << started.error();
        stop_hook_thread(std::move(*started));
    };
    start_and_stop();  // first use sets up the library's own state
    const auto descriptors = entries_in("/proc/self/fd");
    const auto threads = entries_in("/proc/self/task");
    // Even one descriptor or thread lost per round would raise the count by 100, and the exact
    // comparison also notices a single one.
    for (int i = 0; i < 100; ++i) start_and_stop();
    EXPECT_EQ(entries_in("/proc/self/fd"), descriptors);
    EXPECT_EQ(entries_in("/proc/self/task"), threads);
}

}  // namespace
}  // namespace zv::capture
