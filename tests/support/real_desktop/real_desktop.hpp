#pragma once
// A desktop of real applications, for the tests and benchmarks that record what a person does in
// them: a window manager (openbox) and GTK programs on the display and session bus of the process
// (the private ones of scripts/with-test-display), with the places of their controls read from the
// accessibility bus. Everything started is ended with the desktop.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv::test {

struct ScreenRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::int32_t centre_x() const { return x + width / 2; }
    std::int32_t centre_y() const { return y + height / 2; }
    bool holds(std::int32_t px, std::int32_t py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool operator==(const ScreenRect&) const = default;
};

// A control as the accessibility bus shows it, at its place on the screen.
struct FoundControl {
    std::string name;
    std::string role;  // the accessibility bus's name for its kind: "push button", "text", ...
    ScreenRect rect;
    bool sensitive = false;
    bool checked = false;  // checked or pressed
    std::string placeholder;  // the hint an entry shows while empty
    bool focused = false;
    std::string text;  // what it holds, for those that hold text (entries, text views)
    std::int32_t caret = -1;  // where their text cursor stands, in characters
};

class RealDesktop {
public:
    // Starts the window manager; ready() tells whether it runs.
    RealDesktop();
    ~RealDesktop();
    RealDesktop(const RealDesktop&) = delete;
    RealDesktop& operator=(const RealDesktop&) = delete;

    bool ready() const { return window_manager_ > 0; }

    // Starts `program` and waits until the window manager shows its window. GTK 4 programs draw with
    // Cairo: the GL renderer under a virtual display keeps their main loop so busy that they never
    // join the accessibility bus. The other calls know it by `name`, the program's own by default,
    // so that one program can run more than once.
    bool start(const std::string& program, const std::vector<std::string>& arguments = {},
               const std::string& name = {});
    // Waits until the program's window is on the accessibility bus.
    bool accessible(const std::string& program) const;

    // The program's controls named `name` (of `role`, where one is given), in the order of its
    // accessibility tree, in all its shown windows (its open menus among them).
    std::vector<FoundControl> controls(const std::string& program, const std::string& name,
                                       const std::string& role = {}) const;
    // The first of them that takes input.
    std::optional<FoundControl> control(const std::string& program, const std::string& name,
                                        const std::string& role = {}) const;
    // The same, waited for: a window or menu just opened joins the bus a little after it is drawn.
    std::optional<FoundControl> shown_control(const std::string& program, const std::string& name,
                                              const std::string& role = {}) const;

    // Those of them that have a place on the screen, waited for until there are `count`: a page of a
    // stack is laid out a moment after the click that shows it, and a GTK 4 page never shown has
    // none.
    std::vector<FoundControl> placed_controls(const std::string& program, const std::string& name,
                                              const std::string& role, std::size_t count) const;
    // The `nth` of them, once two looks a moment apart find it in one place: a popover menu grows,
    // shrinks and moves as it opens or shows another page, and its items with it.
    std::optional<FoundControl> settled_control(const std::string& program, const std::string& name,
                                                const std::string& role, std::size_t nth = 0) const;

    // The program's window on the screen (inside the window manager's frame): its first, or the one
    // titled `title` of a program with several.
    std::optional<ScreenRect> window(const std::string& program, const std::string& title = {}) const;
    std::string window_title(const std::string& program) const;
    // Moves that window's frame to (x, y).
    void move(const std::string& program, std::int32_t x, std::int32_t y, const std::string& title = {});
    // Raises that window and gives it the focus; waits until the window manager says it is active.
    bool activate(const std::string& program, const std::string& title = {});

    pid_t pid(const std::string& program) const { return programs_.at(program); }

    // Input through XTest; each returns once the display has taken it.
    void move_pointer(std::int32_t x, std::int32_t y);
    void press(std::int32_t x, std::int32_t y, unsigned button = 1);
    void release(unsigned button = 1);
    void click(std::int32_t x, std::int32_t y, unsigned button = 1);
    // Rests the pointer on `item`, an item of a GTK 4 popover menu, and waits until the menu gives
    // it the focus, as it does the item under the pointer: a click then reaches the open menu.
    bool rest_on(const std::string& program, const FoundControl& item);
    void key(const char* key_name);  // an X key name such as "Escape"
    // Waits until the program's focused unnamed text control has its text cursor at the end of its
    // text. The window manager passes a click on to a window a moment late: keys typed right after
    // a click that puts the cursor there would otherwise land where it stood before.
    bool caret_at_end(const std::string& program) const;
    // Types `text` (printable ASCII) key by key into the program's focused unnamed text control, and
    // waits until that control holds it at its end, so that a key lost on the way shows.
    bool type(const std::string& program, const std::string& text);

private:
    // Presses and lets go of the key of X key symbol `symbol`, with Shift where it needs it.
    void tap(unsigned long symbol);
    // Waits until the program's focused unnamed text control passes `done`.
    bool focused_text_comes_to(const std::string& program, const std::function<bool(const FoundControl&)>& done) const;

    struct State;
    std::unique_ptr<State> state_;
    pid_t window_manager_ = -1;
    std::map<std::string, pid_t> programs_;
};

// The desktop the recording tests share: both widget factories on the accessibility bus and, away
// from them, a small note window that can take the focus from both.
inline constexpr const char* kGtk3Factory = "gtk3-widget-factory";
inline constexpr const char* kGtk4Factory = "gtk4-widget-factory";
inline constexpr const char* kNoteWindow = "xmessage";
bool start_widget_factories(RealDesktop& desktop);

// Beside them, windows that the window manager decorates, without a header bar of their own: a
// second window of a GTK 3 program and a GTK 3 dialog.
inline constexpr const char* kFramedProgram = "gtk3-demo";
inline constexpr const char* kFramedTitle = "Button Boxes";
inline constexpr const char* kDialogProgram = "zenity";
inline constexpr const char* kDialogTitle = "Question";
bool start_framed_windows(RealDesktop& desktop);

// gtk3-demo running one demo alone, known to the other calls by the program's name and the demo's
// ("gtk3-demo menus"), and a calculator whose keys are named twice over ("7 7").
inline constexpr const char* kDemoProgram = "gtk3-demo";
inline constexpr const char* kMenusDemo = "gtk3-demo menus";
inline constexpr const char* kDialogsDemo = "gtk3-demo dialog";
inline constexpr const char* kDialogsTitle = "Dialogs and Message Boxes";
inline constexpr const char* kCalculator = "gnome-calculator";
// Starts the demo that `name` names, as `start` does.
bool start_demo(RealDesktop& desktop, const std::string& name);

// The topmost of the unnamed text entries in the program's window titled `title`.
std::optional<FoundControl> first_entry_in(const RealDesktop& desktop, const std::string& program,
                                           const std::string& title);

}  // namespace zv::test
