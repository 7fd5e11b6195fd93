/*
 * Checks how a point on the screen is turned into a named control, using element trees built by
 * hand. TreeBuilder starts with a root at index 0 and grows by add(), which returns the index the
 * tests compare with. control_at() finds the control and the deepest element under a point, and
 * describe_control() takes that answer and reads the name from it. hide_undrawn_overlaps() changes
 * the tree in place, so it has to run before the lookup.
 */
#include "platform/linux/element_tree.hpp"

#include <gtest/gtest.h>

namespace zv::platform {
namespace {

// A tree built element by element, each child after its parent.
class TreeBuilder {
public:
    TreeBuilder() {
        tree.area = {0, 0, 1000, 1000};
        tree.elements.push_back(element(ScreenExtents{0, 0, 1000, 1000}, ElementPart::other));
    }

    // The parent must already be in the tree, as its index is used unchecked. Children are
    // appended, so a later sibling counts as lying over an earlier one. The new leaf is marked as
    // read too, since an answer that ends on an element whose children were not read is
    // incomplete.
    std::size_t add(std::size_t parent, TreeElement child) {
        child.parent = parent;
        tree.elements.push_back(std::move(child));
        const std::size_t index = tree.elements.size() - 1;
        tree.elements[parent].children.push_back(index);
        tree.elements[parent].children_read = true;
        tree.elements[index].children_read = true;
        return index;
    }

    // Extents of nullopt mean an element without a place, which is not the same as an empty 0 x 0
    // rectangle. children_read is left for add() to set.
    static TreeElement element(std::optional<ScreenExtents> extents, ElementPart part,
                               std::optional<std::string> name = std::nullopt) {
        TreeElement e;
        e.extents = extents;
        e.shown = true;
        e.part = part;
        e.kind = ControlKind::other;
        e.name = std::move(name);
        return e;
    }

    ElementTree tree;
};

// Gives nullopt for an incomplete answer as well as for none, so a match with an index also proves
// the answer complete.
std::optional<std::size_t> control_index(const ElementTree& tree, std::int32_t x, std::int32_t y) {
    const auto found = control_at(tree, x, y);
    if (!found || !found->complete) return std::nullopt;
    return found->control;
}

TEST(ElementTree, TheDeepestShownElementAtThePointIsFoundThroughBoxesAndElementsWithoutAPlace) {
    TreeBuilder b;
    // A stack of two pages, which have no place of their own; the hidden page's elements are empty.
    const auto shown_page = b.add(0, TreeBuilder::element(std::nullopt, ElementPart::piece, "Page _1"));
    const auto hidden_page = b.add(0, TreeBuilder::element(std::nullopt, ElementPart::piece, "Page _2"));
    const auto row = b.add(shown_page, TreeBuilder::element(ScreenExtents{10, 10, 400, 40}, ElementPart::piece));
    const auto entry = b.add(row, TreeBuilder::element(ScreenExtents{10, 10, 200, 40}, ElementPart::other));
    const auto insensitive = b.add(row, TreeBuilder::element(ScreenExtents{220, 10, 100, 40}, ElementPart::control));
    b.add(hidden_page, TreeBuilder::element(ScreenExtents{10, 10, 0, 0}, ElementPart::control));
    // A button whose label covers it, and a popover drawn over both, the window's last child.
    const auto button = b.add(0, TreeBuilder::element(ScreenExtents{500, 500, 100, 30}, ElementPart::control));
    b.add(button, TreeBuilder::element(ScreenExtents{500, 500, 100, 30}, ElementPart::piece));
    // Shares x 550 to 600 and y 510 to 530 with the button. At 570,520 the later sibling wins, so
    // the item in the popover is expected and not the button.
    const auto popover = b.add(0, TreeBuilder::element(ScreenExtents{550, 510, 200, 200}, ElementPart::piece));
    const auto item = b.add(popover, TreeBuilder::element(ScreenExtents{560, 515, 100, 20}, ElementPart::control));
    // A hidden element over the entry.
    auto hidden = TreeBuilder::element(ScreenExtents{0, 0, 1000, 1000}, ElementPart::control);
    hidden.shown = false;
    // Added last, so it would win at every point below if its shown flag were not looked at.
    b.add(0, std::move(hidden));

    // A piece gives way to the control it belongs to, and is answered itself if there is none. So
    // 510,505 hits the label but expects the button, while 350,20 lies in the row, right of both
    // its children, and expects the row.
    const struct {
        std::int32_t x, y;
        std::size_t control;
    } cases[] = {
        {50, 20, entry},  {250, 20, insensitive}, {350, 20, row}, {510, 505, button},
        {570, 520, item}, {555, 535, popover},    {900, 900, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(control_index(b.tree, c.x, c.y), c.control);
    }
}

// GTK 3 keeps a notebook page's content under its page tab, whose rectangle is only the tab's header.
TEST(ElementTree, ANotebookPagesControlsAreFoundUnderTheirTabAndThePageIsNeverTakenForTheTab) {
    TreeBuilder b;
    const auto tabs = b.add(0, TreeBuilder::element(ScreenExtents{0, 0, 600, 400}, ElementPart::other));
    auto tab = [&](std::int32_t x, bool current) {
        auto header = TreeBuilder::element(ScreenExtents{x, 0, 80, 30}, ElementPart::control);
        // With this set, the search has to enter the tab's children even for points outside the
        // tab's own 80 x 30 rectangle.
        header.holds_page = true;
        const auto index = b.add(tabs, std::move(header));
        auto page = TreeBuilder::element(ScreenExtents{0, 30, 600, 370}, ElementPart::piece);
        page.shown = current;
        return std::pair(index, b.add(index, std::move(page)));
    };
    const auto [first, page] = tab(0, true);
    const auto [second, hidden_page] = tab(100, false);
    b.add(hidden_page, TreeBuilder::element(ScreenExtents{10, 40, 200, 20}, ElementPart::control));
    const auto check = b.add(page, TreeBuilder::element(ScreenExtents{10, 40, 200, 20}, ElementPart::control));
    const auto group = b.add(page, TreeBuilder::element(ScreenExtents{10, 100, 300, 100}, ElementPart::piece));
    const auto title = b.add(group, TreeBuilder::element(ScreenExtents{10, 100, 60, 20}, ElementPart::piece));
    // 20,110 lands on the title, which has no control between it and the tab, so the title itself
    // is expected and not the first tab. 20,50 also lies on the hidden page's control, which has
    // the same rectangle and must not be answered.
    const struct {
        std::int32_t x, y;
        std::size_t control;
    } cases[] = {{20, 50, check}, {20, 110, title}, {300, 300, page}, {40, 15, first}, {140, 15, second}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(control_index(b.tree, c.x, c.y), c.control);
    }
}

// GTK 4 keeps a popover menu's pages visible: its sub-menu, once shown, lies over the main page with
// its items where they were. Only what the toolkit draws tells the page shown; the other stacks of
// the window keep theirs.
TEST(ElementTree, OfOverlappingSiblingsOnlyThoseTheToolkitDrawsAreLookedInto) {
    // An element is hidden only if it is known not to be drawn and an overlapping sibling is known
    // to be drawn. nullopt means not asked, which must not count as not drawn. In all cases but
    // the first the later sub-menu wins.
    const struct {
        const char* what;
        std::optional<bool> main_drawn, sub_drawn;
        const char* expected;
    } cases[] = {
        {"the main page drawn", true, false, "Right Margin"},
        {"the sub-menu drawn", false, true, "4"},
        {"both drawn, as an overlay and what it covers", true, true, "4"},
        {"neither drawn: nothing is known", false, false, "4"},
        {"the sub-menu not asked", true, std::nullopt, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TreeBuilder b;
        const auto menu = b.add(0, TreeBuilder::element(ScreenExtents{0, 0, 200, 300}, ElementPart::piece));
        const auto main = b.add(menu, TreeBuilder::element(ScreenExtents{0, 0, 200, 300}, ElementPart::piece));
        b.add(main, TreeBuilder::element(ScreenExtents{10, 100, 180, 30}, ElementPart::control, "Right Margin"));
        const auto sub = b.add(menu, TreeBuilder::element(ScreenExtents{0, 0, 200, 240}, ElementPart::piece));
        // Covers y 108 to 138 and the main page's item 100 to 130, so the point 50,115 looked up
        // below lies on both.
        b.add(sub, TreeBuilder::element(ScreenExtents{10, 108, 180, 30}, ElementPart::control, "4"));
        // A notebook beside the menu, of whose only page the toolkit drew nothing where it was asked.
        const auto notebook = b.add(0, TreeBuilder::element(ScreenExtents{300, 0, 200, 300}, ElementPart::piece));
        const auto page = b.add(notebook, TreeBuilder::element(ScreenExtents{300, 0, 200, 300}, ElementPart::piece));
        b.add(page, TreeBuilder::element(ScreenExtents{310, 100, 100, 30}, ElementPart::control, "Check"));
        // The notebook's page is reported as not drawn in every case, but no drawn sibling
        // overlaps it, so Check must still be found at 350,115.
        std::vector<DrawnAt> asked{{page, false}};
        if (c.main_drawn) asked.push_back({main, *c.main_drawn});
        if (c.sub_drawn) asked.push_back({sub, *c.sub_drawn});
        hide_undrawn_overlaps(b.tree, asked);
        for (const auto& [x, name] : {std::pair(50, c.expected), std::pair(350, "Check")}) {
            const auto found = control_at(b.tree, x, 115);
            ASSERT_TRUE(found);
            EXPECT_EQ(describe_control(b.tree, *found).name, name);
        }
    }
}

TEST(ElementTree, APointOutsideTheAreaReadBelowAnElementNotReadOrOnAnOpenMenusPlaceIsNotAnswered) {
    TreeBuilder b;
    b.tree.area = {0, 0, 100, 100};
    const auto box = b.add(0, TreeBuilder::element(ScreenExtents{0, 0, 50, 50}, ElementPart::piece));
    // Has to follow add(), which marked the box as read. 10,10 now ends in a box whose contents
    // are unknown, so an answer comes with complete false; 60,60 misses the box and ends on the
    // root, which was read.
    b.tree.elements[box].children_read = false;
    // Inside the root's 1000 x 1000 extents but outside the area, which alone is enough for no
    // answer.
    EXPECT_FALSE(control_at(b.tree, 200, 200));
    ASSERT_TRUE(control_at(b.tree, 10, 10));
    EXPECT_FALSE(control_at(b.tree, 10, 10)->complete);
    EXPECT_TRUE(control_at(b.tree, 60, 60)->complete);
    // An open menu's place is never the item clicked: its items are still being placed.
    b.tree.root_clickable = false;
    EXPECT_FALSE(control_at(b.tree, 60, 60));
}

TEST(ElementTree, AControlIsNamedByItsFirstSourceThatIsAName) {
    // A source is passed over when it is empty or names a class such as GtkButton, and the text
    // also when holds_value is set: with 50 as text and Numeric as label, Numeric is expected.
    // When no source is left, the name is nullopt and not an empty string.
    const struct {
        const char* what;
        std::optional<std::string> name, text, label, placeholder, piece_name, piece_text;
        bool holds_value;
        std::optional<std::string> expected;
    } cases[] = {
        {"own name", "Save", "Other", "Label", {}, {}, {}, false, "Save"},
        {"a class name, then the text shown", "GtkButton", "π", {}, {}, {}, {}, false, "π"},
        {"an empty name, then what labels it", "", {}, "Entry 1", "Hint", {}, {}, false, "Entry 1"},
        {"a value is never a name", "", "50", "Numeric", {}, {}, {}, true, "Numeric"},
        {"a value and nothing else", "GtkSpinButton", "50", {}, {}, {}, {}, true, std::nullopt},
        {"an entry's hint",
         "GtkEntry",
         "typed",
         {},
         "Click icon to change mode",
         {},
         {},
         true,
         "Click icon to change mode"},
        {"a label naming a class", "GtkImage", {}, "GtkImage", {}, {}, {}, false, std::nullopt},
        {"the clicked label's name", "GtkButton", {}, {}, {}, "label", "x²", false, "x²"},
        {"a doubled name", "7 7", {}, "7", {}, {}, {}, false, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TreeBuilder b;
        auto control = TreeBuilder::element(ScreenExtents{0, 0, 10, 10}, ElementPart::control, c.name);
        control.text = c.text;
        control.label = c.label;
        control.placeholder = c.placeholder;
        control.holds_value = c.holds_value;
        control.kind = ControlKind::button;
        const auto at = b.add(0, std::move(control));
        auto piece = TreeBuilder::element(ScreenExtents{0, 0, 10, 10}, ElementPart::piece, c.piece_name);
        piece.text = c.piece_text;
        const auto deepest = b.add(at, std::move(piece));
        // The ControlAt is filled in by hand, so naming is tested apart from the lookup. Kind and
        // extents must come from the control; the piece has another kind, so a mix-up would show.
        const AccessibleElement described = describe_control(b.tree, ControlAt{at, deepest, true});
        EXPECT_EQ(described.name, c.expected);
        EXPECT_EQ(described.kind, ControlKind::button);
        EXPECT_EQ(described.extents, (ScreenExtents{0, 0, 10, 10}));
    }
}

// GTK 4 reports a tab by its title as given ("Page _1") and a button by its label as given joined to
// the name of the label inside it ("_Inform Inform"); a click beside that label still reads the
// name as the label shows it. A file's row shows its name as written.
TEST(ElementTree, AControlIsNamedAsItsPartsShowItWhereverItIsClicked) {
    // The part settles how the name is written: Page _1 loses its underscore because the part
    // shows Page 1, while my_report.pdf keeps it because the part has it too. A part naming a
    // class tells nothing, so user_name stays.
    const struct {
        const char* name;
        const char* part;
        std::optional<std::string> expected;
    } cases[] = {
        {"Page _1", "Page 1", "Page 1"},
        {"_Inform Inform", "Inform", "Inform"},
        {"my_report.pdf", "my_report.pdf", "my_report.pdf"},
        {"Bora Bora", "Bora Bora", "Bora Bora"},
        {"user_name", "GtkImage", "user_name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TreeBuilder b;
        const auto control = b.add(0, TreeBuilder::element(ScreenExtents{0, 0, 100, 20}, ElementPart::control, c.name));
        b.add(control, TreeBuilder::element(ScreenExtents{40, 5, 20, 10}, ElementPart::piece, c.part));
        // The label spans x 40 to 60, so 5 hits the bare control and 50 the label inside it.
        for (const std::int32_t x : {5, 50}) {
            const auto found = control_at(b.tree, x, 10);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->control, control);
            EXPECT_EQ(describe_control(b.tree, *found).name, c.expected);
        }
    }
}

}  // namespace
}  // namespace zv::platform
