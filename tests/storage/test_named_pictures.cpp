// How long a picture stays in the vault: as long as a guide, a revision of any guide or the
// recovery copy names it, or an editor may still undo to a document that does, and no longer once
// its guide is deleted.

#include "storage/named_pictures.hpp"

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/recovery_session.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_paths.hpp"
#include "support/temp_folder.hpp"
#include "util/read_file.hpp"
#include "util/text_bytes.hpp"
#include "vault_fixture.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;

class NamedPicturesTest : public VaultTest {
protected:
    void store(const model::GuideDocument& g) { ASSERT_TRUE(store_guide(vault(), g, clock_)); }
    // Each picture's bytes are its name's.
    void store_pictures(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            ASSERT_TRUE(store_capture_image(vault(), "images/" + name + ".png", util::text_bytes(name)));
        }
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

// A save removes no picture, however many revisions it drops, since an editor may still undo to a
// document that shows one: after a retake and 25 saves, the document from before the retake saved
// again shows its picture. Deleting the guide takes what only it, its revisions and the notes of its
// saves named; what another guide, a revision of another guide or the recovery copy names stays.
TEST_F(NamedPicturesTest, ASaveRemovesNoPictureAndDeletingItsGuideTakesWhatItsSavesLeft) {
    const std::set<std::string> all = {"old", "dropped-step", "new", "shared", "recovered", "elsewhere", "unrelated"};
    store_pictures({all.begin(), all.end()});
    store(showing("guide-other", {"shared"}));
    store(showing("guide-third", {"elsewhere"}));
    store(showing("guide-third", {}));  // its revision names "elsewhere"
    ASSERT_TRUE(store_recovery_session(vault(), showing("guide-recording", {"recovered"})));

    const auto before = showing("guide-a", {"old", "shared", "recovered", "elsewhere"});
    store(before);
    const auto retaken = showing("guide-a", {"new"});
    for (int saves = 0; saves <= 25; ++saves) store(retaken);  // the retake, then 25 saves
    EXPECT_EQ(stored_pictures(), all);
    store(before);
    const auto shown = load_capture_image(vault(), "images/old.png");
    ASSERT_TRUE(shown);
    EXPECT_EQ(util::bytes_text(*shown), "old");
    store(showing("guide-a", {"dropped-step"}));
    for (int saves = 0; saves <= 25; ++saves) store(retaken);
    EXPECT_EQ(stored_pictures(), all);

    ASSERT_TRUE(remove_guide(vault(), "guide-a"));
    EXPECT_EQ(stored_pictures(), (std::set<std::string>{"shared", "recovered", "elsewhere", "unrelated"}));
}

// Guides G and H show one picture P. After G's retake and 25 saves only this process's note holds P
// for G, since an editor here may still undo to G's document from before the retake: deleting H
// keeps P for that undo, which saved again shows it; deleting G takes it.
TEST_F(NamedPicturesTest, APictureAnotherGuidesSavesNotedStaysWhenAGuideNamingItIsDeleted) {
    store_pictures({"p", "new"});
    const auto before = showing("guide-g", {"p"});
    store(before);
    store(showing("guide-h", {"p"}));
    for (int saves = 0; saves <= 25; ++saves) store(showing("guide-g", {"new"}));
    ASSERT_TRUE(remove_guide(vault(), "guide-h"));
    EXPECT_EQ(stored_pictures(), (std::set<std::string>{"p", "new"}));
    store(before);
    const auto shown = load_capture_image(vault(), "images/p.png");
    ASSERT_TRUE(shown);
    EXPECT_EQ(util::bytes_text(*shown), "p");
    ASSERT_TRUE(remove_guide(vault(), "guide-g"));
    EXPECT_TRUE(stored_pictures().empty());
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

// A revision that cannot be decrypted or read as a guide names nothing, as the revision list leaves
// it out: random bytes, a revision cut short, an empty file or one that holds no guide in another
// guide's revisions keep none of the pictures of a guide that is deleted.
TEST_F(NamedPicturesTest, ADamagedRevisionKeepsNoPicture) {
    store(showing("guide-other", {}));
    store(showing("guide-other", {}));
    const auto revisions = guide_revisions_dir(vault(), "guide-other");
    const auto revision = util::read_file(list_folder_files(revisions)->front()).value();
    std::string noise(4096, '\0');
    std::mt19937 random(81);
    for (auto& c : noise) c = static_cast<char>(random());
    std::vector<std::string> names;
    for (int n = 0; n < 11; ++n) names.push_back("p" + std::to_string(n));
    const std::pair<std::string_view, std::function<void(const fs::path&)>> cases[] = {
        {"random bytes", [&](const fs::path& file) { write_raw(file, noise); }},
        {"cut short",
         [&](const fs::path& file) { write_raw(file, util::bytes_text(revision).substr(0, revision.size() / 2)); }},
        {"empty", [&](const fs::path& file) { write_raw(file, ""); }},
        {"no guide",
         [&](const fs::path& file) {
             const std::string text = R"({"items":"images/p0.png images/p1.png"})";
             ASSERT_TRUE(vault().write_encrypted_file(file, util::text_bytes(text)));
         }},
    };
    for (const auto& [damage, write_damaged] : cases) {
        write_damaged(revisions / "9999999999999999.json.enc");
        store_pictures(names);
        store(showing("guide-a", names));
        ASSERT_TRUE(remove_guide(vault(), "guide-a"));
        EXPECT_TRUE(stored_pictures().empty()) << damage;
    }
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
