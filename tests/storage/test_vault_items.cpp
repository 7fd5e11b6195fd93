/*
 * Checks the items kept in a vault: handbooks, capture images and the recovery copy of a guide.
 * Each is stored encrypted under a name made from its id, and loading checks both the envelope
 * and, for handbooks, that the id inside matches the one asked for. Lists pass over files that do
 * not qualify, while loading a single item reports why it failed. The fixture gives two views of
 * the same folder, vault() with the master key and locked() without it, to show which calls need
 * the key.
 */
#include <gtest/gtest.h>

#include <limits>

#include "storage/capture_images.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/handbooks.hpp"
#include "storage/recovery_session.hpp"
#include "storage/vault_messages.hpp"
#include "support/sample_guide.hpp"
#include "vault_fixture.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

model::HandbookDocument handbook(std::string id, std::string updated, std::vector<std::string> guides = {}) {
    model::HandbookDocument h;
    h.handbook_id = std::move(id);
    h.title = "手引き";
    h.guide_ids = std::move(guides);
    h.updated_at = std::move(updated);
    return h;
}

class VaultItemsTest : public VaultTest {};

TEST_F(VaultItemsTest, HandbookRoundTripAndFirstStoreCreatesTheFolder) {
    // Makes sure that the folder found afterwards came from store_handbook and not from the
    // fixture.
    ASSERT_FALSE(fs::exists(root() / "handbooks"));
    const auto h = handbook("hb-1", "2026-01-01", {"guide-a", "guide-b", "guide-a"});
    ASSERT_TRUE(store_handbook(vault(), h));
    EXPECT_TRUE(fs::is_regular_file(root() / "handbooks" / "hb-1.json.enc"));
    EXPECT_EQ(*load_handbook(vault(), "hb-1"), h);

    const auto rows = *collect_handbook_summaries(vault());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].guide_count, 3u);  // repeated ids count each time
    EXPECT_EQ(rows[0].handbook_id, "hb-1");

    ASSERT_TRUE(remove_handbook(vault(), "hb-1"));
    EXPECT_EQ(load_handbook(vault(), "hb-1").error().kind, VaultErrorKind::NotFound);
    // Removing what is already gone succeeds, so a caller may repeat the call.
    EXPECT_TRUE(remove_handbook(vault(), "hb-1"));
}

TEST_F(VaultItemsTest, HandbookListSkipsForeignAndDamagedFilesAndSortsNewestFirst) {
    EXPECT_TRUE(collect_handbook_summaries(vault())->empty());  // no folder yet
    ASSERT_TRUE(store_handbook(vault(), handbook("hb-old", "2026-01-01")));
    ASSERT_TRUE(store_handbook(vault(), handbook("hb-new", "2026-02-01")));
    const auto dir = root() / "handbooks";
    fs::copy_file(dir / "hb-new.json.enc", dir / "copy.ENC");   // extension must be exactly "enc"
    fs::copy_file(dir / "hb-new.json.enc", dir / "copy.txt");
    fs::copy_file(dir / "hb-new.json.enc", dir / ".enc");       // a leading dot is no extension
    // The name qualifies but the content is no envelope, so the list has to pass over a failed
    // decryption.
    write_raw(dir / "damaged.enc", "not an envelope");
    // Decrypts and parses well, but is an array and not a handbook.
    std::string not_a_handbook = "[1]";
    ASSERT_TRUE(write_encrypted_text(vault(), dir / "foreign.enc", not_a_handbook));
    fs::create_directories(dir / "folder.json.enc");

    const auto rows = collect_handbook_summaries(vault());
    ASSERT_TRUE(rows);
    // Eight entries lie in the folder, and one bad entry must not make the whole list fail.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].handbook_id, "hb-new");
    EXPECT_EQ((*rows)[1].handbook_id, "hb-old");
    EXPECT_EQ(load_handbook(vault(), "damaged").error().kind, VaultErrorKind::NotFound);  // ".json.enc" names only
}

TEST_F(VaultItemsTest, AHandbookFileCopiedOverAnotherIsRefusedAndListedOnce) {
    ASSERT_TRUE(store_handbook(vault(), handbook("hb-1", "2026-01-01")));
    ASSERT_TRUE(store_handbook(vault(), handbook("hb-2", "2026-01-02")));
    const auto dir = root() / "handbooks";
    // The copy is a proper envelope under the same key, so decryption alone cannot notice the
    // swap. The id inside, "hb-2", does not match the requested "hb-1".
    fs::copy_file(dir / "hb-2.json.enc", dir / "hb-1.json.enc", fs::copy_options::overwrite_existing);
    EXPECT_EQ(load_handbook(vault(), "hb-1").error().kind, VaultErrorKind::Json);
    const auto rows = *collect_handbook_summaries(vault());
    // The copy is left out, or hb-2 would be listed twice.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].handbook_id, "hb-2");

    ASSERT_TRUE(store_handbook(vault(), handbook("a_b", "2026-01-03")));  // the file name of "a b" too
    // "a b" is sanitised to "a_b" and finds the other handbook's file; the id check keeps the
    // wrong handbook from being returned.
    EXPECT_EQ(load_handbook(vault(), "a b").error().kind, VaultErrorKind::Json);
}

TEST_F(VaultItemsTest, HandbooksWithEqualTimesKeepListingOrder) {
    for (const char* id : {"hb-a", "hb-b", "hb-c", "hb-d"}) ASSERT_TRUE(store_handbook(vault(), handbook(id, "2026")));
    std::vector<std::string> listed;
    // The order of a directory_iterator is unspecified, so the expected order is read from the
    // folder and not assumed to be alphabetical.
    for (const auto& entry : fs::directory_iterator(root() / "handbooks")) {
        listed.push_back(entry.path().filename().string());
        // Cuts the nine characters of the suffix: "hb-a.json.enc" becomes "hb-a".
        listed.back().resize(listed.back().size() - std::string_view(".json.enc").size());
    }
    std::vector<std::string> rows;
    // Named so that it outlives the loop, whose range refers into it.
    const auto summaries = collect_handbook_summaries(vault());
    for (const auto& row : *summaries) rows.push_back(row.handbook_id);
    EXPECT_EQ(rows, listed);
}

TEST_F(VaultItemsTest, CaptureImagesDropFolderPartsAndGiveDataUrls) {
    // The folder part is dropped on storing, so the image is found again by its bare name.
    ASSERT_TRUE(store_capture_image(vault(), "images/cap-1.png", bytes("\x89PNG-ish")));
    EXPECT_TRUE(fs::is_regular_file(root() / "captures" / "cap-1.png.enc"));
    EXPECT_EQ(*load_capture_image(vault(), "cap-1.png"), bytes("\x89PNG-ish"));

    // One, two and three bytes cover the padding forms "==", "=" and none; the last case needs the
    // '/' of the standard base64 alphabet.
    const struct {
        std::string_view content;
        std::string_view base64;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xFF\xD8\xFF\xE0", "/9j/4A=="}};
    for (const auto& c : cases) {
        ASSERT_TRUE(store_capture_image(vault(), "photo.jpg", bytes(c.content)));
        // The media type is image/png even for a name ending in ".jpg".
        EXPECT_EQ(*load_capture_data_url(vault(), "photo.jpg"), "data:image/png;base64," + std::string(c.base64));
    }
    EXPECT_EQ(load_capture_data_url(vault(), "missing.png").error().kind, VaultErrorKind::NotFound);
    write_raw(root() / "captures" / "bad.png.enc", "xx");
    EXPECT_EQ(load_capture_image(vault(), "bad.png").error().kind, VaultErrorKind::Crypto);
}

TEST_F(VaultItemsTest, RecoveryCopyLifecycle) {
    EXPECT_FALSE(has_recovery_session(vault()));
    const auto missing = load_recovery_session(vault());
    ASSERT_FALSE(missing);
    EXPECT_EQ(convert_vault_error_to_string(missing.error()), messages::kNotFound);

    const auto g = fixtures::make_sample_guide();
    ASSERT_TRUE(store_recovery_session(vault(), g));
    // Asking whether a copy exists needs no key, so a locked vault can answer as well.
    EXPECT_TRUE(has_recovery_session(locked()));
    EXPECT_EQ(*load_recovery_session(vault()), g);

    auto bad = g;
    // NaN cannot be written as JSON, which makes the store fail.
    bad.system_context.ram_gb = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(store_recovery_session(vault(), bad).error().kind, VaultErrorKind::Json);
    // The failed store left the earlier copy whole instead of emptying or replacing it.
    EXPECT_EQ(*load_recovery_session(vault()), g);

    ASSERT_TRUE(remove_recovery_session(locked()));  // works without the key
    EXPECT_FALSE(has_recovery_session(vault()));
    EXPECT_TRUE(remove_recovery_session(vault()));
}

TEST_F(VaultItemsTest, WithoutMasterKeyKeyedOperationsRefuseAndTouchNothing) {
    // The items exist before the locked calls, so a refusal cannot be confused with NotFound.
    ASSERT_TRUE(store_handbook(vault(), handbook("hb-1", "2026")));
    ASSERT_TRUE(store_capture_image(vault(), "cap.png", bytes("x")));
    ASSERT_TRUE(store_recovery_session(vault(), fixtures::make_sample_guide()));
    const auto before = snapshot();
    // Generic because the calls return different result types. It compares the text, as the user
    // would see it.
    const auto refused = [](const auto& result) {
        return !result && convert_vault_error_to_string(result.error()) == messages::kNotInitialized;
    };
    EXPECT_TRUE(refused(load_handbook(locked(), "hb-1")));
    EXPECT_TRUE(refused(store_handbook(locked(), handbook("hb-2", "2026"))));
    EXPECT_TRUE(refused(collect_handbook_summaries(locked())));
    // Unlike the recovery copy, a handbook cannot be removed without the key.
    EXPECT_TRUE(refused(remove_handbook(locked(), "hb-1")));
    EXPECT_TRUE(refused(load_capture_image(locked(), "cap.png")));
    EXPECT_TRUE(refused(store_capture_image(locked(), "cap.png", bytes("y"))));
    EXPECT_TRUE(refused(load_capture_data_url(locked(), "cap.png")));
    EXPECT_TRUE(refused(load_recovery_session(locked())));
    EXPECT_TRUE(refused(store_recovery_session(locked(), fixtures::make_sample_guide())));
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace zv::storage
