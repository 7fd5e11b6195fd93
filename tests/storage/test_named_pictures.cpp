// How long a picture stays in the vault: as long as a guide, a revision of any guide or the
// recovery copy names it, and no longer once the change that stopped naming it is over.

#include "storage/named_pictures.hpp"

#include <set>
#include <string>
#include <vector>

#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/recovery_session.hpp"
#include "storage/revision_archive.hpp"
#include "storage/vault_paths.hpp"
#include "support/temp_folder.hpp"
#include "vault_fixture.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;

class NamedPicturesTest : public VaultTest {
protected:
    // A guide of one step that shows the pictures "images/<name>.png" of `names`.
    static model::GuideDocument showing(std::string id, const std::vector<std::string>& names) {
        auto g = guide(std::move(id));
        auto& step = std::get<model::StepItem>(g.items.front().value);
        for (const auto& name : names) step.captures.push_back({.id = name, .image_file = "images/" + name + ".png"});
        return g;
    }
    void store(const model::GuideDocument& g) { ASSERT_TRUE(store_guide(vault(), g, clock_)); }
    void store_pictures(const std::vector<std::string>& names) {
        for (const auto& name : names) ASSERT_TRUE(store_capture_image(vault(), "images/" + name + ".png", {{1, 2}}));
    }
    // The pictures in "captures", by the names the guides give them.
    std::set<std::string> stored_pictures() const {
        std::set<std::string> names;
        for (const auto& name : test::names_in(root() / "captures")) {
            names.insert(name.substr(0, name.size() - std::string_view(".png.enc").size()));
        }
        return names;
    }
};

// A retaken picture stays while a revision shows it and goes with the last of them; a picture
// that another guide, a revision of another guide or the recovery copy names stays all the same.
TEST_F(NamedPicturesTest, APictureGoesWithTheLastRevisionThatNamesIt) {
    store_pictures({"old", "new", "shared", "recovered", "elsewhere"});
    store(showing("guide-other", {"shared"}));
    store(showing("guide-third", {"elsewhere"}));
    store(showing("guide-third", {}));  // its revision names "elsewhere"
    ASSERT_TRUE(store_recovery_session(vault(), showing("guide-recording", {"recovered"})));

    store(showing("guide-a", {"old", "shared", "recovered", "elsewhere"}));
    const auto retaken = showing("guide-a", {"new"});
    for (std::size_t stores = 1; stores <= kKeptRevisions; ++stores) {
        store(retaken);
        EXPECT_EQ(stored_pictures(), (std::set<std::string>{"old", "new", "shared", "recovered", "elsewhere"}))
            << stores;
    }
    store(retaken);  // drops the last revision that shows "old"
    EXPECT_EQ(stored_pictures(), (std::set<std::string>{"new", "shared", "recovered", "elsewhere"}));
}

// Deleting a guide takes the pictures that only it and its revisions named; those another guide,
// a revision of another guide or the recovery copy names stay.
TEST_F(NamedPicturesTest, DeletingAGuideTakesThePicturesOnlyItNamed) {
    store_pictures({"old", "own", "duplicated", "shared", "recovered", "elsewhere", "unrelated"});
    store(showing("guide-a", {"old", "elsewhere"}));
    store(showing("guide-a", {"own", "duplicated", "duplicated", "shared", "recovered"}));
    store(showing("guide-other", {"shared"}));
    store(showing("guide-third", {"elsewhere"}));
    store(showing("guide-third", {}));
    ASSERT_TRUE(store_recovery_session(vault(), showing("guide-recording", {"recovered"})));

    ASSERT_TRUE(remove_guide(vault(), "guide-a"));
    EXPECT_EQ(stored_pictures(), (std::set<std::string>{"shared", "recovered", "elsewhere", "unrelated"}));
}

// Removal reads no further than it needs, and never removes what it cannot be sure of: a file that
// may name a picture and cannot be read keeps every picture.
TEST_F(NamedPicturesTest, AFileThatCannotBeReadKeepsEveryPicture) {
    store_pictures({"a", "b"});
    store(showing("guide-a", {"a"}));
    EXPECT_TRUE(remove_unnamed_pictures(vault(), {"a.png.enc"}, "guide-a"));
    write_raw(root() / "guides" / "guide-damaged.json.enc", "damaged");
    // Named by the first file read: the damaged one is never reached.
    EXPECT_TRUE(remove_unnamed_pictures(vault(), {"a.png.enc"}, "guide-a"));
    EXPECT_FALSE(remove_unnamed_pictures(vault(), {"b.png.enc"}, "guide-a"));
    EXPECT_EQ(stored_pictures(), (std::set<std::string>{"a", "b"}));
    fs::remove(root() / "guides" / "guide-damaged.json.enc");
    EXPECT_TRUE(remove_unnamed_pictures(vault(), {"b.png.enc"}, "guide-a"));
    EXPECT_EQ(stored_pictures(), (std::set<std::string>{"a"}));
}

// Image names of every form lead to pictures that stay while a guide names them, however their
// file names differ from them, and go once nothing does.
TEST_F(NamedPicturesTest, APictureStaysWhateverFormItsImageNameTakes) {
    const std::vector<std::string> image_names = {
        "images/a b_c.png",      "images/räksmörgås.png", "images/tab\tand\x01.png",
        "C:\\Users\\x\\pic.png", "images/q\"uote.png",    "images/..",
        "images/capture.png",    "images/___.png",        "dir\\nabc.png"};
    auto g = guide("guide-odd");
    for (const auto& name : image_names) {
        ASSERT_TRUE(store_capture_image(vault(), name, {{1}}));
        std::get<model::StepItem>(g.items.front().value).captures.push_back({.id = name, .image_file = name});
    }
    store(g);
    for (const auto& name : image_names) {
        EXPECT_TRUE(remove_unnamed_pictures(vault(), {capture_file_name(name)})) << name;
        EXPECT_TRUE(load_capture_image(vault(), name)) << name;
    }
    ASSERT_TRUE(remove_guide(vault(), "guide-odd"));
    EXPECT_TRUE(test::names_in(root() / "captures").empty());
}

}  // namespace
}  // namespace zv::storage
