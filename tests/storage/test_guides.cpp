/*
 * Runs the guide operations against a real vault folder and checks both their results and the
 * files they leave. A store replaces the guide's file, archives the replaced file as a revision
 * and then updates the library index; restoring a revision goes through the same steps, while
 * removal clears all three places. Revision names come from the test clock, which stands still
 * unless a test advances it, so the names can be spelled out exactly. Failure cases damage, swap
 * or delete files directly and then check the error kind, and often that the vault's contents did
 * not change.
 */
#include "storage/guides.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "model/read_guide.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/library_index.hpp"
#include "storage/revision_archive.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_messages.hpp"
#include "support/sample_guide.hpp"
#include "vault_fixture.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class GuidesTest : public VaultTest {
protected:
    fs::path revisions_of(std::string_view id) const { return root() / "revisions" / std::string(id); }

    // The names come in ascending order, so the oldest time stamp is first; the tests rely on this
    // when they take names[0]. Folders are not among them. The listing is dereferenced unchecked,
    // so it must have succeeded.
    std::vector<std::string> revision_names(std::string_view id) const {
        std::vector<std::string> names;
        const auto files = list_folder_files(revisions_of(id));
        for (const auto& f : *files) names.push_back(f.filename().string());
        return names;
    }

    // A failed ASSERT leaves just this helper: the test is marked as failed but runs on after the
    // call.
    void store(const model::GuideDocument& g) { ASSERT_TRUE(store_guide(vault(), g, clock_)); }

    // Reads the index from the vault on each call, so a test sees what was stored, not a copy from
    // earlier. The index must be readable, as the result is not checked.
    std::vector<model::VaultGuideSummary> index_entries() const { return load_library_index(vault())->entries; }
};

TEST_F(GuidesTest, FirstStoreWritesFileAndIndexEntryButNoRevision) {
    const auto g = fixtures::make_sample_guide();
    store(g);
    EXPECT_TRUE(fs::is_regular_file(root() / "guides" / (g.guide_id + ".json.enc")));
    // A first store replaces nothing, so not even the guide's revisions folder is made.
    EXPECT_FALSE(fs::exists(revisions_of(g.guide_id)));
    ASSERT_EQ(index_entries().size(), 1u);
    EXPECT_EQ(index_entries()[0].guide_id, g.guide_id);
    EXPECT_EQ(*load_guide(vault(), g.guide_id), g);
}

TEST_F(GuidesTest, SecondStoreArchivesTheReplacedFileByteForByte) {
    auto g = guide("guide-a");
    store(g);
    const auto first_file = *util::read_file(root() / "guides" / "guide-a.json.enc");
    g.metadata.updated_at = "2026-01-02T00:00:00+00:00";
    store(g);

    const auto names = revision_names("guide-a");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\d{16}\.json\.enc)"))) << names[0];
    // The name is the clock's time in milliseconds since 1970, padded to 16 digits so that names
    // sort by time: 1772355600000 is 2026-03-01 09:00:00 UTC.
    EXPECT_EQ(names[0], "0001772355600000.json.enc");
    // Encrypting the same text again would give other bytes, so equality shows that the stored
    // file itself was kept.
    EXPECT_EQ(*util::read_file(revisions_of("guide-a") / names[0]), first_file);
    EXPECT_EQ(load_guide(vault(), "guide-a")->metadata.updated_at, "2026-01-02T00:00:00+00:00");
    EXPECT_EQ(index_entries().size(), 1u);
}

TEST_F(GuidesTest, StoresWithinOneMillisecondGetNumberedNames) {
    const auto g = guide("guide-a");
    // The clock stands still, so the three archiving stores share one time stamp. The first gets
    // the plain name and the next two a number; "." sorts before "_", so the names still sort in
    // the order of the stores.
    for (int i = 0; i < 4; ++i) store(g);
    EXPECT_EQ(revision_names("guide-a"),
              (std::vector<std::string>{"0001772355600000.json.enc", "0001772355600000_001.json.enc",
                                        "0001772355600000_002.json.enc"}));
    // Three digits are the least width of the number, not a limit.
    EXPECT_EQ(revision_file_name(5, 1234), "0000000000000005_1234.json.enc");
}

TEST_F(GuidesTest, TwentyFiveStoresKeepTheTwentyNewestListedNewestFirst) {
    for (int i = 0; i < 25; ++i) {
        auto g = guide("guide-a", "2026-01-01T00:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "+00:00");
        // Version i gets i extra steps, so a row's step count tells which version it was read
        // from.
        for (int s = 0; s < i; ++s) g.items.push_back({model::StepItem{.id = "step-x"}});
        store(g);
        clock_.advance(1s);
    }
    // Stores 1 to 24 archived versions 0 to 23; the 20 newest are versions 4 to 23.
    ASSERT_EQ(revision_names("guide-a").size(), 20u);
    const auto rows = *collect_guide_revisions(vault(), "guide-a");
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front().saved_at, "2026-01-01T00:00:23+00:00");
    // Version 23 has 23 added steps and the one that guide() already holds.
    EXPECT_EQ(rows.front().step_count, 24u);
    EXPECT_EQ(rows.back().saved_at, "2026-01-01T00:00:04+00:00");
    // The id carries the time of the store that archived the version, not the version's own:
    // version 23 was stored at second 23 and replaced at second 24.
    EXPECT_EQ(rows.front().revision_id, "0001772355624000");
}

TEST_F(GuidesTest, StrayAndDamagedRevisionFiles) {
    const auto g = guide("guide-a");
    store(g);
    fs::create_directories(revisions_of("guide-a"));
    // Reads as a time stamp far older than the clock's, so it counts as the oldest revision.
    write_raw(revisions_of("guide-a") / "0000000000000001.json.enc", "damaged");  // sorts first
    fs::create_directories(revisions_of("guide-a") / "sub.json.enc");             // folders are ignored
    store(g);

    auto rows = *collect_guide_revisions(vault(), "guide-a");
    ASSERT_EQ(rows.size(), 1u) << "the damaged file is left out without error";
    EXPECT_EQ(rows[0].revision_id, "0001772355600000");

    // The stray file counts toward the 20 and is the first to go.
    for (int i = 0; i < 19; ++i) store(g);
    EXPECT_EQ(revision_names("guide-a").size(), 20u);
    EXPECT_FALSE(fs::exists(revisions_of("guide-a") / "0000000000000001.json.enc"));
    EXPECT_TRUE(fs::is_directory(revisions_of("guide-a") / "sub.json.enc"));
}

TEST_F(GuidesTest, RevisionIdDropsEveryTrailingSuffix) {
    const auto g = guide("guide-a");
    store(g);
    fs::create_directories(revisions_of("guide-a"));
    // Both are copies of the guide's own file, so they decrypt and hold the right guide id; only
    // their names are unusual.
    fs::copy_file(root() / "guides" / "guide-a.json.enc", revisions_of("guide-a") / "a.json.enc.json.enc");
    fs::copy_file(root() / "guides" / "guide-a.json.enc", revisions_of("guide-a") / "plain");
    std::vector<std::string> ids;
    const auto rows = collect_guide_revisions(vault(), "guide-a");
    for (const auto& row : *rows) ids.push_back(row.revision_id);
    // Newest first means descending by name, so "plain" comes before "a". A name without the
    // suffix is its own id.
    EXPECT_EQ(ids, (std::vector<std::string>{"plain", "a"}));
}

TEST_F(GuidesTest, RestoreStoresTheArchivedVersionWithANewUpdateTime) {
    auto g = guide("guide-a", "2026-01-01T00:00:00+00:00");
    store(g);
    g.metadata.title = {{"ja-JP", "新しい題"}};
    g.metadata.updated_at = "2026-01-05T00:00:00+00:00";
    clock_.advance(1s);
    store(g);
    const auto rev = revision_names("guide-a")[0];
    clock_.advance(1s);

    // This id names the first version, which the second store archived at second 1.
    auto restored = restore_guide_from_revision(vault(), "guide-a", "0001772355601000", clock_);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->metadata.title.at("ja-JP"), "設定の変更");
    // The update time is taken from the clock, now two seconds on, not from the archived version.
    EXPECT_EQ(restored->metadata.updated_at, "2026-03-01T09:00:02.000+00:00");
    EXPECT_EQ(*load_guide(vault(), "guide-a"), *restored);
    // A restore archives the version it replaces, as any store does, and leaves the restored
    // revision in place, so it can itself be undone.
    EXPECT_EQ(revision_names("guide-a"), (std::vector<std::string>{rev, "0001772355602000.json.enc"}));
    EXPECT_EQ(index_entries()[0].title, "設定の変更");

    EXPECT_EQ(restore_guide_from_revision(vault(), "guide-a", "0000000000000009", clock_).error().kind,
              VaultErrorKind::NotFound);
}

TEST_F(GuidesTest, AFileOfAnotherGuideIsRefusedNotReturned) {
    store(guide("guide-a"));
    store(guide("guide-b"));
    clock_.advance(1s);
    store(guide("guide-b", "2026-01-02T00:00:00+00:00"));  // guide-b now has one revision
    const auto b_revision = revision_names("guide-b")[0];
    const auto guides = root() / "guides";
    fs::copy_file(guides / "guide-b.json.enc", guides / "guide-a.json.enc", fs::copy_options::overwrite_existing);
    fs::create_directories(revisions_of("guide-a"));
    fs::copy_file(revisions_of("guide-b") / b_revision, revisions_of("guide-a") / b_revision);

    // The copied file decrypts, since one vault key covers both guides. What gives it away is the
    // guide id inside, hence Json and not Crypto.
    EXPECT_EQ(load_guide(vault(), "guide-a").error().kind, VaultErrorKind::Json);
    EXPECT_TRUE(collect_guide_revisions(vault(), "guide-a")->empty());  // listed as damaged: left out
    const auto before = snapshot();
    // A revision id is the file name without its suffix.
    const auto revision_id = b_revision.substr(0, b_revision.size() - std::string_view(".json.enc").size());
    EXPECT_EQ(restore_guide_from_revision(vault(), "guide-a", revision_id, clock_).error().kind, VaultErrorKind::Json);
    EXPECT_EQ(snapshot(), before);  // guide-b is not overwritten
    EXPECT_EQ(load_guide(vault(), "guide-b")->guide_id, "guide-b");
}

TEST_F(GuidesTest, IdsThatShareAFileNameDoNotPassForEachOther) {
    store(guide("a b"));
    store(guide("a_b"));  // the same file: it replaces "a b" and archives it among its own revisions
    // The shared file now holds the id "a_b", which does not match the one asked for.
    EXPECT_EQ(load_guide(vault(), "a b").error().kind, VaultErrorKind::Json);
    EXPECT_EQ(load_guide(vault(), "a_b")->guide_id, "a_b");
    EXPECT_EQ(revision_names("a_b").size(), 1u);
    // The one revision on disk holds "a b", so it is left out of the list like any file of another
    // guide.
    EXPECT_TRUE(collect_guide_revisions(vault(), "a_b")->empty());
}

TEST_F(GuidesTest, IndexKeepsStoreOrderAndOneEntryPerGuide) {
    store(guide("guide-a"));
    store(guide("guide-b"));
    store(guide("guide-a"));
    std::vector<std::string> ids;
    for (const auto& e : index_entries()) ids.push_back(e.guide_id);
    // Storing a guide again moves its entry to the end instead of updating it in place.
    EXPECT_EQ(ids, (std::vector<std::string>{"guide-b", "guide-a"}));
}

TEST_F(GuidesTest, RemoveDeletesFileRevisionsAndIndexEntryEvenWithoutAFile) {
    store(guide("guide-a"));
    store(guide("guide-a"));
    store(guide("guide-b"));
    ASSERT_TRUE(remove_guide(vault(), "guide-a"));
    EXPECT_FALSE(fs::exists(root() / "guides" / "guide-a.json.enc"));
    EXPECT_FALSE(fs::exists(revisions_of("guide-a")));
    ASSERT_EQ(index_entries().size(), 1u);

    // Only an index entry and revisions remain: both still go, and the call succeeds.
    fs::remove(root() / "guides" / "guide-b.json.enc");
    // guide-b was stored once and so has no revisions folder; an empty one is made to have
    // something to remove.
    fs::create_directories(revisions_of("guide-b"));
    ASSERT_TRUE(remove_guide(vault(), "guide-b"));
    EXPECT_TRUE(index_entries().empty());
    EXPECT_FALSE(fs::exists(revisions_of("guide-b")));
}

TEST_F(GuidesTest, AListedGuideWithoutFileIsNotFound) {
    store(guide("guide-a"));
    fs::remove(root() / "guides" / "guide-a.json.enc");
    const auto loaded = load_guide(vault(), "guide-a");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(convert_vault_error_to_string(loaded.error()), messages::kNotFound);
    // Loading does not touch the index, so the entry outlives its file.
    EXPECT_EQ(index_entries().size(), 1u);
}

TEST_F(GuidesTest, DamagedFilesFailAloneWithTheirOwnErrors) {
    store(guide("guide-a"));
    store(guide("guide-b"));
    write_raw(root() / "guides" / "guide-a.json.enc", "short");
    // Five bytes are fewer than the 28 that sealing adds, so this cannot be opened at all.
    EXPECT_EQ(load_guide(vault(), "guide-a").error().kind, VaultErrorKind::Crypto);
    std::string not_a_guide = R"({"entries":[]})";
    // Sealed properly under the vault's key, so decryption succeeds and the failure comes from
    // reading the content as a guide.
    ASSERT_TRUE(write_encrypted_text(vault(), root() / "guides" / "guide-a.json.enc", not_a_guide));
    EXPECT_EQ(load_guide(vault(), "guide-a").error().kind, VaultErrorKind::Json);
    EXPECT_TRUE(load_guide(vault(), "guide-b"));

    // A damaged index fails the index readers (and a store after its guide file), not the guides.
    write_raw(root() / "library.index.enc", std::string(40, 'x'));
    EXPECT_EQ(load_library_index(vault()).error().kind, VaultErrorKind::Crypto);
    // The guide file is written before the index is read, so an error from a store does not mean
    // that nothing was stored.
    EXPECT_EQ(store_guide(vault(), guide("guide-c"), clock_).error().kind, VaultErrorKind::Crypto);
    EXPECT_TRUE(load_guide(vault(), "guide-c"));
}

TEST_F(GuidesTest, NonFiniteNumbersAreRefusedBeforeAnythingIsWritten) {
    store(guide("guide-a"));
    const auto before = snapshot();
    // JSON has no way to write NaN or infinity, so the store has to fail.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        auto g = guide("guide-a");
        g.system_context.ram_gb = bad;
        const auto stored = store_guide(vault(), g, clock_);
        ASSERT_FALSE(stored);
        EXPECT_EQ(convert_vault_error_to_string(stored.error()), messages::kJson);
    }
    auto deep = fixtures::make_sample_guide();
    // A number deep inside a step must be caught as well. The sample's second item has to be a
    // step with a capture that has a cutout; otherwise std::get or at() throws.
    std::get<model::StepItem>(deep.items[1].value).captures.at(0).cutouts.at(0).end = -INFINITY;
    EXPECT_EQ(store_guide(vault(), deep, clock_).error().kind, VaultErrorKind::Json);
    // guide-a already had a stored version, so a refused store that had archived it first would
    // show up here as a new revision.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GuidesTest, WithoutMasterKeyEveryOperationRefusesAndTouchesNothing) {
    store(guide("guide-a"));
    // The second store creates the revision that the restore below asks for, so its refusal comes
    // from the missing key and not from a missing file.
    store(guide("guide-a"));
    const auto before = snapshot();
    // Generic because the operations return different result types; each has an error with a kind.
    const auto not_initialized = [](const auto& result) {
        return !result && result.error().kind == VaultErrorKind::NotInitialized;
    };
    EXPECT_TRUE(not_initialized(load_guide(locked(), "guide-a")));
    EXPECT_TRUE(not_initialized(store_guide(locked(), guide("guide-a"), clock_)));
    EXPECT_TRUE(not_initialized(remove_guide(locked(), "guide-a")));
    EXPECT_TRUE(not_initialized(collect_guide_revisions(locked(), "guide-a")));
    EXPECT_TRUE(not_initialized(restore_guide_from_revision(locked(), "guide-a", "0001772355600000", clock_)));
    EXPECT_TRUE(not_initialized(load_library_index(locked())));
    EXPECT_TRUE(not_initialized(store_library_index(locked(), {})));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GuidesTest, NoRevisionsFolderListsNothing) {
    // A missing revisions folder, like a missing index below, is an empty result and not an error.
    EXPECT_TRUE(collect_guide_revisions(vault(), "guide-none")->empty());
    EXPECT_TRUE(load_library_index(vault())->entries.empty());
}

}  // namespace
}  // namespace zv::storage
