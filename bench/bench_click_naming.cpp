// Controls named right: clicks made as a person makes them (the pointer rests 0.3 s on the control,
// the button is held 80 ms) on real GTK 3 and GTK 4 programs under a window manager, recorded by the
// headless host with the product's 300 ms lookup budget. Beside the programs of the recording tests,
// programs and controls they do not click: the menus of two editors (geany, l3afpad), two demos of
// GTK 4 (spin buttons, a form of entries and a slider named by labels), the pages of two editors'
// preferences (mousepad, geany), the popover menus of a GTK 4 application, buttons that close GTK 3
// and GTK 4 dialogs, icon-only toolbar buttons of GTK 3 programs, items of GTK 4 popover menus after
// their sub-menu was shown (a GTK 4 text editor's) and the sub-menus' items, controls on pages of
// GTK 3 and GTK 4 stacks shown after another page (the factories' other pages and the stacks on
// them, a GTK 3 demo's stack). Per kind of control, how many clicks gave a step that names the
// control right (its stored name) and highlights it (the highlight covers at least half of the
// control's rectangle as the accessibility bus reports it, and the control at least half of the
// highlight), and of the clicks on a named control, how many gave a sentence that quotes that name.
// With ZV_BENCH_BEFORE naming an earlier build's bin folder, that build's host records the same
// clicks in alternating rounds. With ZV_BENCH_BUSY_LOOPS=N, the clicked programs run on the
// machine's last two cores beside N busy loops pinned there. Runs itself on a private X display and
// D-Bus session.

#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/recording/host_session.hpp"
#include "app/recording/person_clicks.hpp"
#include "home_folder.hpp"
#include "private_display.hpp"
#include "support/real_desktop/real_desktop.hpp"

namespace {

using zv::app::test::HostSession;
using zv::test::FoundControl;
using zv::test::kCalculator;
using zv::test::kDialogsTitle;
using zv::test::RealDesktop;
using zv::test::ScreenRect;

constexpr const char* kBusyLoopsVariable = "ZV_BENCH_BUSY_LOOPS";
constexpr int kRounds = 3;  // unless ZV_BENCH_ROUNDS says otherwise
constexpr const char* kLookupBudgetMs = "300";

constexpr const char* kGtk3 = zv::test::kGtk3Factory;
constexpr const char* kGtk4 = zv::test::kGtk4Factory;
constexpr const char* kMenus = zv::test::kMenusDemo;
constexpr const char* kDialogs = zv::test::kDialogsDemo;
constexpr const char* kSpins = "gtk3-demo spinbutton";
constexpr const char* kGeany = "geany";
constexpr const char* kLeafpad = "l3afpad";
constexpr const char* kGtk4Spins = "gtk4-demo spinbutton";
constexpr const char* kGtk4Form = "gtk4-demo errorstates";
constexpr const char* kMousepad = "mousepad";
// Mousepad's menu item, padded where its shortcut would stand.
constexpr const char* kMousepadPreferences = "Preferences...      ";
constexpr const char* kGtk4Application = "gtk4-demo-application";
constexpr const char* kGtk4ApplicationTitle = "Application Class";
constexpr const char* kGtk4Dialogs = "gtk4-demo dialog";
constexpr const char* kToolbarDemo = "gtk3-demo builder";
constexpr const char* kZenity = "zenity";
constexpr const char* kTextEditor = "gnome-text-editor";
constexpr const char* kGtk3Stack = "gtk3-demo stack";

// The kinds of the table the figures are given for.
constexpr const char* kKinds[] = {
    "GTK 3 buttons, toggles, menu-bar titles, a dialog's closing button",
    "GTK 3 items of menu bars' menus and sub-menus",
    "GTK 3 spin button +, an entry named by its label",
    "GTK 4 tabs, check, toggle and radio buttons",
    "GTK 4 entry, spin arrows, slider, insensitive controls",
    "gnome-calculator keys",
    "GTK 3 check boxes and spin arrows on notebook pages",
    "GTK 4 popover menu items, menu-bar titles after a popover",
    "GTK 3 and GTK 4 buttons that close their dialog",
    "GTK 3 icon-only toolbar buttons",
    "GTK 4 popover items after a sub-menu was shown, its items",
    "GTK 4 controls on stack pages shown after another",
    "GTK 3 controls on stack pages shown after another",
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "click naming benchmark: %s\n", why.c_str());
    std::exit(1);
}

// A click to make and what its step should say; `kind` < 0 for a click that only opens a menu.
struct Aim {
    int kind = -1;
    std::int32_t x = 0, y = 0;
    ScreenRect rect;
    std::optional<std::string> name;
};

Aim at_centre(int kind, const FoundControl& control, std::optional<std::string> name) {
    return {kind, control.rect.centre_x(), control.rect.centre_y(), control.rect, std::move(name)};
}

FoundControl found(const std::optional<FoundControl>& control, const char* what) {
    if (!control) fail(std::string("not found: ") + what);
    return *control;
}

double overlap(const ScreenRect& a, const zv::model::RectShape& b) {
    const double left = std::max<double>(a.x, b.x), top = std::max<double>(a.y, b.y);
    const double right = std::min<double>(a.x + a.width, b.x + b.w);
    const double bottom = std::min<double>(a.y + a.height, b.y + b.h);
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// The control's rectangle and the highlight cover at least half of each other.
bool highlights(const zv::model::StepItem& step, const ScreenRect& rect) {
    const auto shape = zv::app::test::only_annotation(step);
    if (!shape) return false;
    const double shared = overlap(rect, *shape);
    return shared >= 0.5 * rect.width * rect.height && shared >= 0.5 * shape->w * shape->h;
}

class Person {
public:
    explicit Person(RealDesktop& desktop) : desktop_(desktop) {}
    void click(HostSession& host, const Aim& aim) {
        if (!zv::app::test::click_as_a_person(desktop_, host, aim.x, aim.y, ++steps_)) fail("no step for a click");
        aims_.push_back(aim);
    }
    // A key that closes a menu or dialog: a step, but no click to score.
    void key(HostSession& host, const char* name) {
        desktop_.key(name);
        if (!host.wait_for_events(++steps_)) fail("no step for a key");
        aims_.push_back(Aim{});
    }
    void begin(HostSession& host, const std::string& guide_id) {
        host.events.clear();
        steps_ = 0;
        aims_.clear();
        if (!zv::app::test::at(zv::app::test::start_recording(host, guide_id), "ok").is<zv::json::Object>()) {
            fail("a recording did not start");
        }
    }
    const std::vector<Aim>& aims() const { return aims_; }

private:
    RealDesktop& desktop_;
    std::size_t steps_ = 0;
    std::vector<Aim> aims_;
};

// The sensitive controls named `name`, at most `count`.
std::vector<FoundControl> sensitive(RealDesktop& desktop, const char* program, const char* name, std::size_t count) {
    std::vector<FoundControl> controls;
    for (const FoundControl& control : desktop.controls(program, name)) {
        if (control.sensitive && controls.size() < count) controls.push_back(control);
    }
    return controls;
}

// The first of the program's shown elements of `role` without a name.
FoundControl first_unnamed(RealDesktop& desktop, const char* program, const char* role) {
    const auto shown = desktop.controls(program, "", role);
    if (shown.empty()) fail(std::string("not found: ") + role);
    return shown.front();
}

// The "+" at a GTK 3 spin button's end.
Aim spin_arrow(int kind, const FoundControl& spin, std::optional<std::string> name) {
    return Aim{kind, spin.rect.x + spin.rect.width - 8, spin.rect.centre_y(), spin.rect, std::move(name)};
}

// Check boxes and spin arrows on pages of mousepad's and geany's preferences, opened from their
// menus; geany's closed by its OK button.
void click_preference_pages(RealDesktop& desktop, Person& person, HostSession& host) {
    const auto click = [&](const Aim& aim) { person.click(host, aim); };
    const auto shown = [&](const char* program, const char* name, const char* role = "") {
        return found(desktop.shown_control(program, name, role), name);
    };
    desktop.activate(kMousepad);
    click(at_centre(-1, shown(kMousepad, "Edit", "menu"), "Edit"));
    click(at_centre(-1, shown(kMousepad, kMousepadPreferences), kMousepadPreferences));
    click(at_centre(-1, shown(kMousepad, "View", "page tab"), "View"));  // it shows the page left last
    for (const char* name : {"Display whitespace", "Highlight current line"}) {
        click(at_centre(6, shown(kMousepad, name, "check box"), name));
    }
    click(spin_arrow(6, first_unnamed(desktop, kMousepad, "spin button"), std::nullopt));
    click(at_centre(-1, shown(kMousepad, "Editor", "page tab"), "Editor"));
    click(at_centre(6, shown(kMousepad, "Enable automatic indentation", "check box"), "Enable automatic indentation"));
    click(spin_arrow(6, first_unnamed(desktop, kMousepad, "spin button"), std::nullopt));
    person.key(host, "Escape");

    desktop.activate(kGeany);
    click(at_centre(-1, shown(kGeany, "Edit", "menu"), "Edit"));
    click(at_centre(-1, shown(kGeany, "Preferences", "menu item"), "Preferences"));
    click(at_centre(-1, shown(kGeany, "Files", "page tab"), "Files"));
    for (const char* name : {"Ensure new line at file end", "Strip trailing spaces and tabs"}) {
        click(at_centre(6, shown(kGeany, name, "check box"), name));
    }
    // The page's spin buttons, named by the labels beside them.
    const auto spins = desktop.controls(kGeany, "", "spin button");
    const char* labels[] = {"Disk check timeout:", "Recent files list length:"};
    if (spins.size() != std::size(labels)) fail("not found: the spin buttons of geany's Files page");
    for (std::size_t i = 0; i < spins.size(); ++i) click(spin_arrow(6, spins[i], labels[i]));
    click(at_centre(8, shown(kGeany, "OK", "push button"), "OK"));
}

// The popover menus of a GTK 4 application's menu bar: check items (one with its shortcut drawn
// beside it), a sub-menu opener and its item, and the titles clicked after a menu was shown.
void click_popover_menus(RealDesktop& desktop, Person& person, HostSession& host) {
    const auto click = [&](const Aim& aim) { person.click(host, aim); };
    const auto shown = [&](const char* name) {
        return found(desktop.shown_control(kGtk4Application, name, "menu item"), name);
    };
    desktop.activate(kGtk4Application, kGtk4ApplicationTitle);
    const FoundControl file = shown("File");
    for (const std::vector<const char*>& items :
         {std::vector<const char*>{"Prefer Dark Theme"}, {"Bold"}, {"Color", "Red"}}) {
        click(at_centre(7, file, "File"));
        for (const char* item : items) click(at_centre(7, shown(item), item));
    }
    for (const char* title : {"Help", "Application", "File"}) {
        click(at_centre(7, shown(title), title));
        person.key(host, "Escape");
    }
}

// Buttons that close their dialog, let go as a person lets go: a GTK 4 message dialog's, a GTK 3
// dialog's (zenity) and geany's preferences (see `click_preference_pages`).
void click_closing_buttons(RealDesktop& desktop, Person& person, HostSession& host) {
    const auto click = [&](const Aim& aim) { person.click(host, aim); };
    desktop.activate(kGtk4Dialogs, "Dialogs");
    for (const char* button : {"_OK OK", "_Cancel Cancel"}) {
        const char* opener = "_Message Dialog Message Dialog";
        click(at_centre(-1, found(desktop.shown_control(kGtk4Dialogs, opener), opener), "Message Dialog"));
        const std::string name = std::string(button).substr(std::string(button).find(' ') + 1);
        click(at_centre(8, found(desktop.shown_control(kGtk4Dialogs, button), button), name));
    }
    for (const auto& [kind, button] : {std::pair("--info", "OK"), std::pair("--question", "No")}) {
        if (!desktop.start(kZenity, {kind, "--text=Keep the changes?"})) fail("zenity did not start");
        click(at_centre(8, found(desktop.shown_control(kZenity, button), button), button));
    }
}

// Icon-only buttons of two GTK 3 programs' toolbars.
void click_toolbar_icons(RealDesktop& desktop, Person& person, HostSession& host) {
    const auto click = [&](const Aim& aim) { person.click(host, aim); };
    const std::pair<const char*, std::vector<const char*>> toolbars[] = {
        // Closing the document first and opening a new one last leaves the editor one to work on:
        // with none, its Document menu is insensitive, and the next round could not open it.
        {kGeany, {"Close", "Back", "Forward", "New"}},
        {kToolbarDemo, {"New", "Open", "Copy", "Paste"}},
    };
    for (const auto& [program, buttons] : toolbars) {
        desktop.activate(program);
        for (const char* button : buttons) {
            // Insensitive ones among them: a click on one is named all the same.
            const auto matching = desktop.controls(program, button, "push button");
            click(
                at_centre(9, found(matching.empty() ? std::nullopt : std::optional(matching.front()), button), button));
        }
    }
}

// The `nth` of the program's controls named `name` (of `role`) that have a place on the screen.
FoundControl placed(RealDesktop& desktop, const char* program, const char* name, const char* role = "",
                    std::size_t nth = 0) {
    const auto controls = desktop.placed_controls(program, name, role, nth + 1);
    if (controls.size() <= nth) fail(std::string("not found: ") + name);
    return controls[nth];
}

// A GTK 4 popover menu with a sub-menu, a text editor's View menu: the sub-menu's opener and items,
// and the items of the main page after the sub-menu was shown (which lies under them, its items
// where they were), the menu opening again on its main page. Each setting is changed twice a round,
// so that every round starts alike.
void click_sub_menus(RealDesktop& desktop, Person& person, HostSession& host) {
    struct Item {
        const char* name;
        const char* role;  // as GTK 4 tells it
    };
    const auto click_paths = [&](const FoundControl& opener, const std::vector<std::vector<Item>>& paths) {
        for (const auto& path : paths) {
            person.click(host, at_centre(-1, opener, std::nullopt));
            for (const Item& item : path) {
                person.click(host,
                             at_centre(10, found(desktop.settled_control(kTextEditor, item.name, item.role), item.name),
                                       item.name));
            }
        }
    };
    const Item spaces{"Spaces Per Tab", "menu item"};
    const Item margin{"Right Margin", "menu item checkbox"}, numbers{"Line Numbers", "menu item checkbox"};
    desktop.activate(kTextEditor);
    click_paths(found(desktop.shown_control(kTextEditor, "View", "button"), "View"),
                {{spaces, {"4", "menu item radio"}},
                 {margin},
                 {numbers},
                 {spaces, {"8", "menu item radio"}},
                 {margin},
                 {numbers}});
}

// Controls on pages of stacks, each clicked after another page of its stack was shown: of the GTK 4
// factory's pages and of a stack on its third page (entries named by their hints), of the GTK 3
// factory's pages and of a GTK 3 demo's stack. Each setting is changed twice a round, and the
// factories are left on their first page.
void click_stack_pages(RealDesktop& desktop, Person& person, HostSession& host) {
    const auto click = [&](int kind, const FoundControl& control, std::optional<std::string> name) {
        person.click(host, at_centre(kind, control, std::move(name)));
    };
    desktop.activate(kGtk4);
    const auto page = [&](const char* program, const char* name, const char* role) {
        click(-1, found(desktop.shown_control(program, name, role), name), std::nullopt);
    };
    // An entry of the factory's, named by its hint, once its page is laid out.
    const auto entry = [&](const char* hint) {
        for (int look = 0; look < 100; ++look) {
            for (const FoundControl& shown : desktop.placed_controls(kGtk4, "GtkEntry", "text box", 1)) {
                if (shown.placeholder == hint) return click(11, shown, hint);
            }
            usleep(50'000);
        }
        fail(std::string("not found: ") + hint);
    };
    page(kGtk4, "Page _3", "tab");
    for (const auto& [side, entries] :
         {std::pair("Address", std::vector{"Street", "City"}), std::pair("Birthdate", std::vector{"Year"}),
          std::pair("Identity", std::vector{"First Name", "Last Name"})}) {
        click(-1, placed(desktop, kGtk4, side, "label"), std::nullopt);
        for (const char* hint : entries) entry(hint);
    }
    page(kGtk4, "Page _2", "tab");
    page(kGtk4, "Page _1", "tab");
    for (const char* name : {"checkbutton", "radiobutton"}) click(11, found(desktop.control(kGtk4, name), name), name);

    desktop.activate(kGtk3);
    page(kGtk3, "Page 3", "radio button");
    for (int twice = 0; twice < 2; ++twice) click(12, placed(desktop, kGtk3, "Record", "toggle button"), "Record");
    click(12, placed(desktop, kGtk3, "Page 2", "page tab"), "Page 2");
    click(12, placed(desktop, kGtk3, "Page 1", "page tab"), "Page 1");
    page(kGtk3, "Page 2", "radio button");
    for (const char* name : {"New", "Search"}) click(12, placed(desktop, kGtk3, name, "push button"), name);
    page(kGtk3, "Page 1", "radio button");
    click(12, found(desktop.control(kGtk3, "radiobutton"), "radiobutton"), "radiobutton");

    desktop.activate(kGtk3Stack, "Stack");
    page(kGtk3Stack, "Page 2", "radio button");
    for (int twice = 0; twice < 2; ++twice) click(12, placed(desktop, kGtk3Stack, "Page 2", "check box"), "Page 2");
    page(kGtk3Stack, "Page 1", "radio button");
}

// One round of every click, recorded by `host` into its guide.
void click_everything(RealDesktop& desktop, Person& person, HostSession& host) {
    const auto click = [&](const Aim& aim) { person.click(host, aim); };
    desktop.activate(kGtk3);
    for (const char* name : {"togglebutton", "checkbutton", "radiobutton"}) {
        for (const FoundControl& control : sensitive(desktop, kGtk3, name, 2)) click(at_centre(0, control, name));
    }
    desktop.activate(kDialogs, kDialogsTitle);
    click(at_centre(0, found(desktop.shown_control(kDialogs, "Message Dialog"), "Message Dialog"), "Message Dialog"));
    click(at_centre(0, found(desktop.shown_control(kDialogs, "OK"), "OK"), "OK"));

    desktop.activate(kMenus, "Menus");
    const std::pair<const char*, const char*> menus[] = {{"test\nline2", "item  2 - 1"}, {"foo", "item  3 - 1"}};
    for (const auto& [title, opener] : menus) {
        click(at_centre(0, found(desktop.shown_control(kMenus, title, "menu"), title), title));
        click(at_centre(1, found(desktop.shown_control(kMenus, opener), opener), opener));
        const char* inner = std::string_view(opener) == "item  2 - 1" ? "item  1 - 1" : "item  2 - 2";
        click(at_centre(1, found(desktop.shown_control(kMenus, inner), inner), inner));
        if (std::string_view(inner) == "item  2 - 2") {
            click(at_centre(1, found(desktop.shown_control(kMenus, "item  1 - 3"), "item  1 - 3"), "item  1 - 3"));
        }
    }
    // Each path: a menu-bar title, then the items clicked in turn (a sub-menu's opener, then its item).
    const std::vector<std::pair<const char*, std::vector<const char*>>> paths[] = {
        {{"Document", {"Line Wrapping"}}, {"Document", {"Indent Type", "Spaces"}}, {"View", {"Show Line Numbers"}}},
        {{"Options", {"Word Wrap"}}, {"Edit", {"Select All"}}, {"Options", {"Line Numbers"}}},
    };
    const char* editors[] = {kGeany, kLeafpad};
    for (std::size_t editor = 0; editor < std::size(editors); ++editor) {
        desktop.activate(editors[editor]);
        for (const auto& [title, items] : paths[editor]) {
            click(at_centre(0, found(desktop.shown_control(editors[editor], title, "menu"), title), title));
            for (const char* item : items) {
                click(at_centre(1, found(desktop.shown_control(editors[editor], item), item), item));
            }
        }
    }

    desktop.activate(kSpins, "Spin Buttons");
    std::vector<FoundControl> spins = desktop.controls(kSpins, "", "spin button");
    std::ranges::sort(spins, {}, [](const FoundControl& c) { return c.rect.y; });
    const char* spin_labels[] = {"Numeric", "Hexadecimal"};
    for (std::size_t i = 0; i < 2 && i < spins.size(); ++i) {
        const ScreenRect& r = spins[i].rect;
        click(Aim{2, r.x + r.width - 10, r.centre_y(), r, spin_labels[i]});
    }
    desktop.activate(kDialogs, kDialogsTitle);
    const auto labelled = zv::test::first_entry_in(desktop, kDialogs, kDialogsTitle);
    click(at_centre(2, found(labelled, "Entry 1"), "Entry 1"));

    desktop.activate(kGtk4);
    for (const char* name : {"togglebutton", "checkbutton", "radiobutton", "Tab"}) {
        click(at_centre(3, found(desktop.control(kGtk4, name), name), name));
    }
    click(at_centre(4, found(desktop.control(kGtk4, "GtkEntry"), "GtkEntry"), std::nullopt));
    click(at_centre(4, found(desktop.control(kGtk4, "GtkScale"), "GtkScale"), std::nullopt));
    const FoundControl spin = found(desktop.control(kGtk4, "GtkSpinButton"), "GtkSpinButton");
    click(Aim{4, spin.rect.x + spin.rect.width - 8, spin.rect.centre_y(), spin.rect, std::nullopt});
    std::optional<FoundControl> insensitive;
    for (const FoundControl& toggle : desktop.controls(kGtk4, "togglebutton")) {
        if (!toggle.sensitive) insensitive = toggle;
    }
    click(at_centre(4, found(insensitive, "an insensitive toggle"), "togglebutton"));
    std::optional<FoundControl> insensitive_check;
    for (const FoundControl& check : desktop.controls(kGtk4, "checkbutton")) {
        if (!check.sensitive && !insensitive_check) insensitive_check = check;
    }
    click(at_centre(4, found(insensitive_check, "an insensitive check button"), "checkbutton"));

    // Spin buttons named by their labels, clicked at the arrows ("+" at the end, "−" before it).
    desktop.activate(kGtk4Spins, "Spin Buttons");
    for (const auto& [label, from_end] : {std::pair("Hexadecimal", 8), std::pair("Month", 40)}) {
        const FoundControl spin = found(desktop.shown_control(kGtk4Spins, label, "spin button"), label);
        click(Aim{4, spin.rect.x + spin.rect.width - from_end, spin.rect.centre_y(), spin.rect, label});
    }
    desktop.activate(kGtk4Form, "Error States");
    // Each control comes after the label that names it.
    for (const char* name : {"Details", "Level", "More Details"}) {
        const auto named = desktop.controls(kGtk4Form, name);
        click(at_centre(4, found(named.size() == 2 ? std::optional(named.back()) : std::nullopt, name), name));
    }

    desktop.activate(kCalculator);
    for (const auto& [reported, name] :
         {std::pair("7 7", "7"), std::pair("+ +", "+"), std::pair("× ×", "×"), std::pair("= =", "=")}) {
        click(at_centre(5, found(desktop.control(kCalculator, reported), reported), name));
    }
    click_preference_pages(desktop, person, host);
    click_popover_menus(desktop, person, host);
    click_closing_buttons(desktop, person, host);
    click_toolbar_icons(desktop, person, host);
    click_sub_menus(desktop, person, host);
    click_stack_pages(desktop, person, host);
}

struct Tally {
    std::map<int, std::pair<int, int>> named_right;  // kind: right, clicked
    std::map<int, std::pair<int, int>> sentence_right;  // kind: right, clicked on a named control
};

// The step's sentence quotes the name, as the control's name ("[7]") or as its label read from the
// picture ("「7」").
bool sentence_names(const zv::model::StepItem& step, const std::string& name) {
    if (step.text.empty()) return false;
    const std::string& sentence = step.text.begin()->second.instruction;
    return sentence.find("[" + name + "]") != std::string::npos ||
           sentence.find("「" + name + "」") != std::string::npos;
}

void score(const std::string& side, HostSession& host, const std::string& guide_id, const std::vector<Aim>& aims,
           Tally& tally) {
    const auto guide = zv::app::test::guide_of(host, guide_id);
    if (!guide) fail("the guide could not be read");
    const auto steps = zv::app::test::steps_of(*guide);
    if (steps.size() < aims.size()) fail("steps are missing");
    for (std::size_t i = 0; i < aims.size(); ++i) {
        if (aims[i].kind < 0) continue;
        const auto& step = steps[steps.size() - aims.size() + i];
        const bool right = step.target->control_name == aims[i].name && highlights(step, aims[i].rect);
        if (!right) {
            const auto shape = zv::app::test::only_annotation(step);
            std::fprintf(stderr, "miss (%s), %s: expected [%s] at %d,%d %dx%d; stored [%s], highlight %s, lookup %s\n",
                         side.c_str(), kKinds[aims[i].kind], aims[i].name.value_or("").c_str(), aims[i].rect.x,
                         aims[i].rect.y, aims[i].rect.width, aims[i].rect.height,
                         step.target->control_name.value_or("").c_str(),
                         shape ? (std::to_string(int(shape->x)) + "," + std::to_string(int(shape->y)) + " " +
                                  std::to_string(int(shape->w)) + "x" + std::to_string(int(shape->h)))
                                     .c_str()
                               : "none",
                         step.target->uia_available ? "answered" : "not answered in time");
        }
        auto& [named, clicked] = tally.named_right[aims[i].kind];
        named += right ? 1 : 0;
        ++clicked;
        if (aims[i].name) {
            const bool quoted = sentence_names(step, *aims[i].name);
            if (!quoted) {
                std::fprintf(stderr, "sentence miss (%s), %s: expected [%s]; %s\n", side.c_str(), kKinds[aims[i].kind],
                             aims[i].name->c_str(),
                             step.text.empty() ? "" : step.text.begin()->second.instruction.c_str());
            }
            auto& [sentence_named, sentence_clicked] = tally.sentence_right[aims[i].kind];
            sentence_named += quoted ? 1 : 0;
            ++sentence_clicked;
        }
    }
}

// A recording side: a build's host with its vault and guide.
struct Side {
    std::string label;
    std::unique_ptr<HostSession> host;
    std::string guide_id;
    Tally tally;
};

Side start_side(const std::string& label, const std::filesystem::path& bin, const std::filesystem::path& home) {
    std::filesystem::create_directories(home);
    auto variables = zv::app::test::host_variables(home);
    variables["ZENTROVALE_CONTROL_LOOKUP_MS"] = kLookupBudgetMs;
    Side side{label, std::make_unique<HostSession>(variables, bin), {}, {}};
    side.guide_id = zv::app::test::set_up_vault_and_guide(*side.host);
    if (side.guide_id.empty()) fail("a host could not set up its vault");
    return side;
}

// The machine's last two cores, where the clicked programs run beside the busy loops.
cpu_set_t program_cores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    CPU_SET(static_cast<int>(count - 1), &cores);
    CPU_SET(static_cast<int>(count - 2), &cores);
    return cores;
}

void pin(pid_t pid, const cpu_set_t& cores) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        sched_setaffinity(std::stoi(task.path().filename().string()), sizeof cores, &cores);
    }
}

std::vector<pid_t> start_busy_loops(int count, const cpu_set_t& cores) {
    std::vector<pid_t> loops;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            sched_setaffinity(0, sizeof cores, &cores);
            for (volatile unsigned long spin = 0;; spin = spin + 1) {
            }
        }
        if (pid > 0) loops.push_back(pid);
    }
    return loops;
}

int run_on_display() {
    char folder[] = "/tmp/zv-bench-click-naming-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    RealDesktop desktop;
    if (!desktop.ready()) fail("the window manager did not start");
    // The editors keep their settings in the benchmark's folder.
    setenv("XDG_CONFIG_HOME", folder, 1);
    const bool started =
        desktop.start(kGtk3) && desktop.start(kGtk4) && zv::test::start_demo(desktop, kMenus) &&
        zv::test::start_demo(desktop, kDialogs) && zv::test::start_demo(desktop, kSpins) &&
        desktop.start(kCalculator) && desktop.start(kGeany, {"--new-instance", "--no-session", "--config", folder}) &&
        desktop.start(kLeafpad) && zv::test::start_demo(desktop, kGtk4Spins) &&
        zv::test::start_demo(desktop, kGtk4Form) && desktop.accessible(kGtk3) && desktop.accessible(kGtk4) &&
        desktop.accessible(kCalculator) && desktop.shown_control(kMenus, "foo", "menu") &&
        desktop.shown_control(kDialogs, "Message Dialog") && desktop.shown_control(kSpins, "Numeric") &&
        desktop.shown_control(kGeany, "Document", "menu") && desktop.shown_control(kLeafpad, "Options", "menu") &&
        desktop.shown_control(kGtk4Spins, "Month") && desktop.shown_control(kGtk4Form, "Level") &&
        desktop.start(kMousepad) && desktop.start(kGtk4Application) && zv::test::start_demo(desktop, kGtk4Dialogs) &&
        zv::test::start_demo(desktop, kToolbarDemo) && desktop.shown_control(kMousepad, "Edit", "menu") &&
        desktop.shown_control(kGtk4Application, "File", "menu item") &&
        desktop.shown_control(kGtk4Dialogs, "_Message Dialog Message Dialog") &&
        desktop.shown_control(kToolbarDemo, "Copy", "push button") && desktop.start(kTextEditor, {"--standalone"}) &&
        zv::test::start_demo(desktop, kGtk3Stack) && desktop.shown_control(kTextEditor, "View", "button") &&
        desktop.shown_control(kGtk3Stack, "Page 2", "radio button");
    if (!started) fail("a program did not start");
    const char* busy = std::getenv(kBusyLoopsVariable);
    const int loops = busy != nullptr ? std::atoi(busy) : 0;
    std::vector<pid_t> busy_loops;
    if (loops > 0) {
        const cpu_set_t cores = program_cores();
        for (const char* program :
             {kGtk3, kGtk4, kMenus, kDialogs, kSpins, kCalculator, kGeany, kLeafpad, kGtk4Spins, kGtk4Form, kMousepad,
              kGtk4Application, kGtk4Dialogs, kToolbarDemo, kTextEditor, kGtk3Stack})
            pin(desktop.pid(program), cores);
        busy_loops = start_busy_loops(loops, cores);
    }

    std::vector<Side> sides;
    sides.push_back(start_side("this build", zv::bench::this_build(), std::filesystem::path(folder) / "after"));
    if (const auto before = zv::bench::before_build()) {
        sides.push_back(start_side("before", *before, std::filesystem::path(folder) / "before"));
    }
    Person person(desktop);
    const char* rounds_text = std::getenv("ZV_BENCH_ROUNDS");
    const int rounds = rounds_text != nullptr ? std::max(1, std::atoi(rounds_text)) : kRounds;
    std::printf(
        "controls named right, clicks as a person makes them, %d alternating rounds, %d busy loops on the "
        "programs' cores (%s at the start)\n",
        rounds, loops, zv::bench::load_average().c_str());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < sides.size(); ++turn) {
            Side& side = sides[(turn + static_cast<std::size_t>(round)) % sides.size()];
            person.begin(*side.host, side.guide_id);
            click_everything(desktop, person, *side.host);
            side.host->call("stop_recording");
            score(side.label, *side.host, side.guide_id, person.aims(), side.tally);
        }
    }
    for (pid_t pid : busy_loops) kill(pid, SIGKILL);
    for (pid_t pid : busy_loops) waitpid(pid, nullptr, 0);
    std::printf("(%s at the end)\n", zv::bench::load_average().c_str());
    for (int kind = 0; kind < static_cast<int>(std::size(kKinds)); ++kind) {
        std::printf("%-56s", kKinds[kind]);
        for (const Side& side : sides) {
            const auto figures = [kind](const std::map<int, std::pair<int, int>>& tally) {
                const auto it = tally.find(kind);
                return it == tally.end() ? std::pair(0, 0) : it->second;
            };
            const auto [right, clicked] = figures(side.tally.named_right);
            const auto [quoted, named] = figures(side.tally.sentence_right);
            std::printf("  %s %3d/%-3d sentence %3d/%-3d", side.label.c_str(), right, clicked, quoted, named);
        }
        std::printf("\n");
    }
    for (const Side& side : sides) {
        int right = 0, clicked = 0, quoted = 0, named = 0;
        for (const auto& [kind, figures] : side.tally.named_right) right += figures.first, clicked += figures.second;
        for (const auto& [kind, figures] : side.tally.sentence_right) quoted += figures.first, named += figures.second;
        std::printf("all kinds, %s: %d/%d, sentence %d/%d\n", side.label.c_str(), right, clicked, quoted, named);
    }
    sides.clear();
    std::filesystem::remove_all(folder);
    return 0;
}

}  // namespace

int main(int, char** argv) { return zv::bench::on_private_display(argv, run_on_display); }
