// Opening the vault after processes died part-way through changes: the index follows the guide
// files, the pictures a cut-short change added that no guide names go, and what a dead process
// left behind is removed, while whatever a running process is busy with stays untouched.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/privacy_masks.hpp"
#include "storage/capture_images.hpp"
#include "storage/change_records.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/guide_json.hpp"
#include "storage/guides.hpp"
#include "storage/library_index.hpp"
#include "storage/library_search.hpp"
#include "storage/recovery_session.hpp"
#include "storage/revision_archive.hpp"
#include "storage/vault_keys.hpp"
#include "storage/vault_paths.hpp"
#include "support/abandoned_temporaries.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_data_protection.hpp"
#include "support/held_child.hpp"
#include "temp_folder.hpp"
#include "util/sha256.hpp"
#include "vault_fixture.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kPicture = {1, 2, 3};

class LibraryRepairTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        auto opened = open_vault(root(), false, protection_);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(initialize_vault_keys(*opened, protection_));
        vault_.emplace(std::move(*opened));
    }

    fs::path root() const { return dir_ / "vault"; }
    const OpenVault& vault() const { return *vault_; }

    // Closes the vault of the test and opens it again, as the next start of the program does.
    const OpenVault& reopen() {
        vault_.reset();
        auto opened = open_vault(root(), false, protection_);
        EXPECT_TRUE(opened);
        vault_.emplace(std::move(*opened));
        return *vault_;
    }

    static model::GuideDocument titled(std::string id, std::string title) {
        auto guide = VaultTest::guide(std::move(id));
        guide.metadata.title = {{"ja-JP", std::move(title)}};
        return guide;
    }

    // Writes the guide's file as a store does, leaving the index as it is.
    void write_guide_file_only(const model::GuideDocument& guide) const {
        auto text = write_stored_guide_json(guide);
        ASSERT_TRUE(text);
        ASSERT_TRUE(write_encrypted_text(vault(), guide_file_path(vault(), guide.guide_id), *text));
    }

    // A process that begins a change of the guide, does `work` and dies before the change ends: its
    // record stays.
    void die_during_change(const std::string& guide_id, const std::vector<std::string>& new_pictures = {},
                           const std::vector<PictureReplacement>& replacements = {},
                           const std::function<bool()>& work = {}) const {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<std::string> captures;
            for (const auto& name : new_pictures) captures.push_back(capture_file_name(name));
            const auto record = ChangeRecord::begin(vault(), guide_id, captures, replacements);
            ::_exit(record && (!work || work()) ? 0 : 1);  // without ending the change
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(status, 0);
    }

    std::vector<std::pair<std::string, std::string>> listed() const {
        const auto index = load_library_index(vault());
        EXPECT_TRUE(index);
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& entry : index->entries) rows.emplace_back(entry.guide_id, entry.title);
        return rows;
    }

    // The hidden entries of the root and the data folders: records, temporary files, staging.
    std::set<std::string> hidden_entries() const {
        std::set<std::string> names;
        for (const fs::path& folder : {root(), root() / "guides", root() / "captures"}) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                const auto name = entry.path().filename().string();
                if (name.starts_with(".")) names.insert(entry.path().lexically_relative(root()).string());
            }
        }
        return names;
    }

    test::FakeDataProtection protection_;
    test::FakeClock clock_;
    std::optional<OpenVault> vault_;
};

TEST_F(LibraryRepairTest, TheIndexFollowsTheGuideFilesWhenTheVaultIsOpened) {
    ASSERT_TRUE(store_guide(vault(), titled("guide-saved", "古い題"), clock_));
    ASSERT_TRUE(store_guide(vault(), titled("guide-deleted", "削除"), clock_));
    ASSERT_TRUE(store_guide(vault(), titled("guide-lost", "なくなった"), clock_));
    ASSERT_TRUE(store_guide(vault(), titled("guide-kept", "そのまま"), clock_));
    ASSERT_TRUE(store_guide(vault(), titled("guide-deleted", "削除"), clock_));  // gives it a revision

    // A save and a creation cut short after the guide file, a deletion after the file went, and a
    // file lost by other means.
    write_guide_file_only(titled("guide-saved", "新しい題"));
    die_during_change("guide-saved");
    write_guide_file_only(titled("guide-created", "作成"));
    die_during_change("guide-created");
    fs::remove(guide_file_path(vault(), "guide-deleted"));
    die_during_change("guide-deleted");
    fs::remove(guide_file_path(vault(), "guide-lost"));

    reopen();
    EXPECT_EQ(listed(), (std::vector<std::pair<std::string, std::string>>{
                            {"guide-kept", "そのまま"}, {"guide-created", "作成"}, {"guide-saved", "新しい題"}}));
    EXPECT_EQ((*search_library(vault(), "新しい題")).size(), 1u);
    EXPECT_TRUE((*search_library(vault(), "古い題")).empty());
    EXPECT_FALSE(fs::exists(guide_revisions_dir(vault(), "guide-deleted")));
    EXPECT_TRUE(hidden_entries().empty());

    // An index that already follows its files is left as it is.
    const auto index_file = root() / "library.index.enc";
    const auto written = fs::last_write_time(index_file);
    reopen();
    EXPECT_EQ(fs::last_write_time(index_file), written);
}

// Pictures of imports cut short before and after their guide was stored, and of a deletion cut
// short once the guide file went: each goes unless a guide or a revision names it, and a revision
// that holds no guide (here an empty file) names none and keeps no record waiting.
TEST_F(LibraryRepairTest, PicturesOfACutShortChangeGoUnlessSomethingNamesThem) {
    auto other = VaultTest::guide("guide-other");
    auto& other_step = std::get<model::StepItem>(other.items[0].value);
    other_step.captures.push_back({.id = "cap-d", .image_file = "images/d.png"});
    ASSERT_TRUE(store_guide(vault(), other, clock_));
    other_step.captures.clear();
    ASSERT_TRUE(store_guide(vault(), other, clock_));  // only its revision names "d"
    VaultTest::write_raw(guide_revisions_dir(vault(), "guide-other") / "0000000000000001.json.enc", "");
    auto named = VaultTest::guide("guide-named");
    std::get<model::StepItem>(named.items[0].value).captures.push_back({.id = "cap-1", .image_file = "images/b.png"});
    auto deleted = VaultTest::guide("guide-deleted");
    std::get<model::StepItem>(deleted.items[0].value).captures.push_back({.id = "cap-e", .image_file = "images/e.png"});
    ASSERT_TRUE(store_guide(vault(), deleted, clock_));
    ASSERT_TRUE(store_guide(vault(), deleted, clock_));
    for (const auto& name : {"images/a.png", "images/b.png", "images/c.png", "images/d.png", "images/e.png"}) {
        ASSERT_TRUE(store_capture_image(vault(), name, kPicture));
    }
    die_during_change("guide-never-stored", {"images/a.png", "images/b.png", "images/d.png"});
    write_guide_file_only(named);
    die_during_change("guide-named", {"images/c.png"});
    fs::remove(guide_file_path(vault(), "guide-deleted"));
    die_during_change("guide-deleted", {"images/e.png"});

    reopen();
    EXPECT_FALSE(load_capture_image(vault(), "images/a.png"));
    EXPECT_TRUE(load_capture_image(vault(), "images/b.png"));  // named by the guide that was stored
    EXPECT_FALSE(load_capture_image(vault(), "images/c.png"));
    EXPECT_TRUE(load_capture_image(vault(), "images/d.png"));  // named by a revision
    EXPECT_FALSE(load_capture_image(vault(), "images/e.png"));  // its guide and revisions went
    EXPECT_FALSE(fs::exists(guide_revisions_dir(vault(), "guide-deleted")));
    EXPECT_EQ(listed().size(), 2u);
    EXPECT_TRUE(hidden_entries().empty());
}

// A masked picture put in the place of the unmasked one, cut short before its guide was stored,
// after, and after the picture took its place: the staged picture takes the place exactly when the
// guide file names the place with its hash, so the guide and its picture agree either way, and the
// staged file is gone. Once the picture is in place, a revision that names it takes its hash and
// its masked finding too.
TEST_F(LibraryRepairTest, APictureReplacementCutShortFollowsItsGuideFile) {
    const std::vector<std::uint8_t> unmasked = {1, 2, 3};
    const std::vector<std::uint8_t> masked = {4, 5, 6};
    const PictureReplacement replacement{"cap.png.0123456789abcdef.enc", "cap.png.enc"};
    enum class CutShort { BeforeTheGuide, AfterTheGuide, AfterThePicture };
    for (const auto cut : {CutShort::BeforeTheGuide, CutShort::AfterTheGuide, CutShort::AfterThePicture}) {
        auto g = VaultTest::guide("guide-masked");
        auto& step = std::get<model::StepItem>(g.items[0].value);
        step.captures.push_back({.id = "cap", .image_file = "images/cap.png", .sha256 = util::sha256_hex(unmasked)});
        ASSERT_TRUE(store_guide(vault(), g, clock_));
        ASSERT_TRUE(store_guide(vault(), g, clock_));  // a revision that names the picture
        ASSERT_TRUE(store_capture_image(vault(), "images/cap.png", unmasked));
        auto& capture = step.captures.front();
        capture.sha256 = util::sha256_hex(masked);
        capture.privacy_findings = {
            {"pf-cap-1", model::PiiKind::Email, {1, 1, 2, 2}, model::FindingStatus::Pending, {}}};
        model::record_mask(capture, capture.privacy_findings.front());
        die_during_change(g.guide_id, {}, {replacement}, [&] {
            const auto& name = cut == CutShort::AfterThePicture ? replacement.target : replacement.staged;
            if (!vault().write_encrypted_file(vault().path("captures") / name, masked)) return false;
            if (cut == CutShort::BeforeTheGuide) return true;
            auto text = write_stored_guide_json(g);
            return text && write_encrypted_text(vault(), guide_file_path(vault(), g.guide_id), *text).has_value();
        });

        reopen();
        const bool replaced = cut != CutShort::BeforeTheGuide;
        const auto picture = load_capture_image(vault(), "images/cap.png");
        ASSERT_TRUE(picture);
        EXPECT_EQ(*picture, replaced ? masked : unmasked);
        EXPECT_EQ(test::names_in(root() / "captures"), std::vector<std::string>{"cap.png.enc"});
        EXPECT_TRUE(hidden_entries().empty());
        const auto stored = load_guide(vault(), g.guide_id);
        ASSERT_TRUE(stored);
        const auto revisions = collect_guide_revisions(vault(), g.guide_id);
        ASSERT_TRUE(revisions && !revisions->empty());
        const auto revision = restore_guide_from_revision(vault(), g.guide_id, revisions->front().revision_id, clock_);
        ASSERT_TRUE(revision);
        for (const auto* version : {&*stored, &*revision}) {
            const auto& shown = std::get<model::StepItem>(version->items[0].value).captures.front();
            EXPECT_EQ(shown.sha256, util::sha256_hex(*picture));
            ASSERT_EQ(shown.privacy_findings.size(), replaced ? 1u : 0u);
            if (replaced) {
                EXPECT_EQ(shown.privacy_findings[0].status, model::FindingStatus::Masked);
            }
        }
    }
}

// A second process opens the vault while a first has stored a picture that its guide does not name
// yet: the picture stays as long as the first lives, and goes once it died without naming it.
TEST_F(LibraryRepairTest, ARunningChangeIsLeftAloneUntilItsProcessDies) {
    std::optional<ChangeRecord> record;  // begun in the child only
    test::HeldChild changing([&] {
        auto begun = ChangeRecord::begin(vault(), "guide-1", {capture_file_name("images/new.png")});
        if (begun) record.emplace(std::move(*begun));
        return begun && store_capture_image(vault(), "images/new.png", kPicture);
    });
    ASSERT_TRUE(changing.holding());
    write_guide_file_only(titled("guide-1", "途中"));  // what the running change is doing

    reopen();
    EXPECT_EQ(hidden_entries().size(), 1u);  // its record
    EXPECT_TRUE(load_capture_image(vault(), "images/new.png"));
    // The guide file is listed all the same: the index never lacks a guide whose file exists.
    EXPECT_EQ(listed(), (std::vector<std::pair<std::string, std::string>>{{"guide-1", "途中"}}));

    changing.kill();
    reopen();
    EXPECT_TRUE(hidden_entries().empty());
    EXPECT_FALSE(load_capture_image(vault(), "images/new.png"));
}

// Pictures that the saves of a running process stopped naming stay, however often the vault is
// opened meanwhile, since its editor may still undo to a document that shows them; the first opening
// after that process has ended removes them, but for those a guide or the recovery copy names again.
TEST_F(LibraryRepairTest, WhatARunningProcessNotedGoesOnlyOnceItHasEnded) {
    for (const auto& name : {"old", "again", "recorded", "new"}) {
        ASSERT_TRUE(store_capture_image(vault(), "images/" + std::string(name) + ".png", kPicture));
    }
    test::HeldChild editing([&] {
        // Drops the only revision that shows the first three.
        bool stored =
            store_guide(vault(), VaultTest::showing("guide-a", {"old", "again", "recorded"}), clock_).has_value();
        for (std::size_t saves = 0; stored && saves <= kKeptRevisions; ++saves) {
            stored = store_guide(vault(), VaultTest::showing("guide-a", {"new"}), clock_).has_value();
        }
        return stored;
    });
    ASSERT_TRUE(editing.holding());
    ASSERT_TRUE(store_guide(vault(), VaultTest::showing("guide-b", {"again"}), clock_));
    ASSERT_TRUE(store_recovery_session(vault(), VaultTest::showing("guide-recording", {"recorded"})));

    reopen();
    EXPECT_EQ(test::names_in(root() / "captures"),
              (std::vector<std::string>{"again.png.enc", "new.png.enc", "old.png.enc", "recorded.png.enc"}));
    editing.kill();
    reopen();
    EXPECT_EQ(test::names_in(root() / "captures"),
              (std::vector<std::string>{"again.png.enc", "new.png.enc", "recorded.png.enc"}));
    EXPECT_TRUE(hidden_entries().empty());
}

// What a process stored for documents it had not stored yet stays while it runs, however often the
// vault is opened and whichever guide is deleted meanwhile; the first opening after it has ended
// removes what no document names then: a screenshot never added (or only to a guide deleted since),
// a recorded step's picture whose guide was never stored, a picture only a discarded recovery copy
// named. A screenshot a guide came to name, and the pictures the recovery copy of a recording cut
// short names, stay.
TEST_F(LibraryRepairTest, WhatAProcessStoredGoesOnceItHasEndedUnlessADocumentNamesIt) {
    ASSERT_TRUE(store_guide(vault(), VaultTest::showing("guide-deleted", {"unused", "deleted-with-guide"}), clock_));
    test::HeldChild process([&] {
        auto& notes = vault().picture_notes();
        const auto stored = [&](const std::string& name, std::string_view recording) {
            const auto file = capture_file_name("images/" + name + ".png");
            const auto noted =
                recording.empty() ? notes.note_stored(vault(), file) : notes.note(vault(), recording, {file});
            return noted && store_capture_image(vault(), "images/" + name + ".png", kPicture);
        };
        return stored("unused", {}) && stored("added", {}) && stored("deleted-with-guide", {}) &&
               stored("unsaved-step", "guide-recording") && stored("discarded", "guide-discarded") &&
               stored("recorded", "guide-recording") &&
               store_guide(vault(), VaultTest::showing("guide-b", {"added"}), clock_) &&
               store_recovery_session(vault(), VaultTest::showing("guide-discarded", {"discarded"})) &&
               remove_recovery_session(vault()) &&
               store_recovery_session(vault(), VaultTest::showing("guide-recording", {"recorded"}));
    });
    ASSERT_TRUE(process.holding());
    const std::vector<std::string> all = {"added.png.enc",    "deleted-with-guide.png.enc", "discarded.png.enc",
                                          "recorded.png.enc", "unsaved-step.png.enc",       "unused.png.enc"};
    reopen();
    ASSERT_TRUE(remove_guide(vault(), "guide-deleted"));
    reopen();
    EXPECT_EQ(test::names_in(root() / "captures"), all);

    process.kill();
    reopen();
    EXPECT_EQ(test::names_in(root() / "captures"), (std::vector<std::string>{"added.png.enc", "recorded.png.enc"}));
    EXPECT_TRUE(hidden_entries().empty());
}

// A revision that cannot be read for an input or output error may name any picture: the pictures of
// a deleted guide stay, and so does the record of the deletion, until an opening of the vault finds
// that revision readable or damaged.
TEST_F(LibraryRepairTest, ARevisionThatCannotBeReadNowKeepsPicturesUntilALaterOpening) {
    for (const auto& name : {"images/a.png", "images/b.png"}) ASSERT_TRUE(store_capture_image(vault(), name, kPicture));
    ASSERT_TRUE(store_guide(vault(), VaultTest::showing("guide-deleted", {"a", "b"}), clock_));
    ASSERT_TRUE(store_guide(vault(), VaultTest::guide("guide-other"), clock_));
    ASSERT_TRUE(store_guide(vault(), VaultTest::guide("guide-other"), clock_));
    const auto revision = guide_revisions_dir(vault(), "guide-other") / "9999999999999999.json.enc";
    fs::create_symlink("/proc/self/mem", revision);  // reading it from its start fails with EIO

    ASSERT_TRUE(remove_guide(vault(), "guide-deleted"));
    EXPECT_EQ(test::names_in(root() / "captures").size(), 2u);
    reopen();
    EXPECT_EQ(test::names_in(root() / "captures").size(), 2u);
    EXPECT_EQ(hidden_entries().size(), 1u);

    fs::remove(revision);
    VaultTest::write_raw(revision, "damaged");
    reopen();
    EXPECT_TRUE(test::names_in(root() / "captures").empty());
    EXPECT_TRUE(hidden_entries().empty());
}

// The loose temporary files that earlier builds' vault writes named, and the folders of temporaries
// where vault writes now name or make their files, marked or not yet, are a dead process's only when
// no other process has the vault open; a staging folder without its lock file yet likewise.
TEST_F(LibraryRepairTest, LeftoversOfDeadProcessesGoOnlyWhenNoOtherProcessHasTheVaultOpen) {
    std::vector<fs::path> leftovers = {
        root() / ".library.index.enc.0a1b2c3d4e5f.tmp", root() / "guides" / ".guide-1.json.enc.0a1b2c3d4e5f.tmp",
        root() / "captures" / ".cap.enc.0a1b2c3d4e5f.tmp", root() / ".import-00112233" / "a.enc.staged"};
    for (const auto& path : leftovers) {
        fs::create_directories(path.parent_path());
        VaultTest::write_raw(path, "x");
    }
    const auto folder = test::abandoned_temporary_folder(root() / "guides", "guide-1.json.enc");
    ASSERT_FALSE(folder.empty());
    leftovers.push_back(root() / "guides" / folder);
    // A write killed between making its folder of temporaries and holding and marking it.
    leftovers.push_back(root() / "guides" / ".guide-2.json.enc.0a1b2c3d4e5f.tmp");
    fs::create_directory(leftovers.back());
    test::FakeDataProtection protection;
    {
        auto second = open_vault(root(), false, protection);  // the test's vault is still open
        ASSERT_TRUE(second);
        for (const auto& path : leftovers) EXPECT_TRUE(fs::exists(path)) << path;
    }
    reopen();
    EXPECT_TRUE(hidden_entries().empty());
    EXPECT_FALSE(fs::exists(root() / ".import-00112233"));
}

}  // namespace
}  // namespace zv::storage
