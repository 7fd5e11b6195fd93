/*
 * Runs open_vault and the calls that work on an open vault against a temporary folder, with a fake
 * data protection in place of the platform's. Opening makes the folders and loads the master key
 * if the protected key file yields one, else the vault stays locked. Set-up writes that file and a
 * recovery file, and either of them counts as set up. Encrypted reads and writes need the master
 * key, and the recovery key brings it back when the protected file belongs to another user. Tests
 * often open the same root again to check what the next start would find.
 */
#include "storage/open_vault.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "storage/envelope.hpp"
#include "storage/guides.hpp"
#include "storage/handbooks.hpp"
#include "storage/recovery_key.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_keys.hpp"
#include "storage/vault_layout.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_data_protection.hpp"
#include "support/sample_guide.hpp"
#include "temp_folder.hpp"
#include "util/read_file.hpp"

namespace zv::storage {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Puts bytes on disk without encryption, to plant damaged or hand-made files. Opening truncates
// what was there, and the temporary stream closes at the end of the statement, so the file is
// complete on return.
void write_raw(const fs::path& path, std::span<const std::uint8_t> data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

class OpenVaultTest : public TempFolderTest {
protected:
    fs::path root() const { return dir_ / "vault"; }
    // Opens in the installed mode. EXPECT_TRUE is used because the ASSERT macros can only return
    // from a void function.
    OpenVault open() {
        auto vault = open_vault(root(), false, protection_);
        EXPECT_TRUE(vault);
        return std::move(*vault);
    }
    // Shared by every open() of one test, so a changed user or fail_protect applies to the calls
    // that follow, as if the same machine state had changed.
    test::FakeDataProtection protection_;
};

TEST_F(OpenVaultTest, FirstStartCreatesTheFoldersAndIsNotSetUp) {
    auto vault = open_vault(root(), true, protection_);
    ASSERT_TRUE(vault);
    for (const char* dir : {"guides", "captures", "revisions"}) EXPECT_TRUE(fs::is_directory(root() / dir)) << dir;
    // Opening leaves this folder out; it appears with the first stored handbook.
    EXPECT_FALSE(fs::exists(root() / "handbooks"));
    EXPECT_FALSE(vault->has_master_key());
    EXPECT_TRUE(vault->portable());
    EXPECT_FALSE(key_files_exist(*vault));
}

TEST_F(OpenVaultTest, VaultFoldersAreTheOwnersOnly) {
    // Compares the whole mode with 0700, so a single extra group or other bit fails the test.
    const auto private_mode = [](const fs::path& dir) { return fs::status(dir).permissions() == fs::perms::owner_all; };
    // Neither "data" nor "vault" exists yet, so the new parent has to come out private as well,
    // not just the last folder.
    const auto root_below_new_parent = dir_ / "data" / "vault";
    auto vault = open_vault(root_below_new_parent, false, protection_);
    ASSERT_TRUE(vault);
    ASSERT_TRUE(initialize_vault_keys(*vault, protection_));
    const auto guide = fixtures::make_large_guide(1);
    ASSERT_TRUE(store_guide(*vault, guide, test::FakeClock{}));
    ASSERT_TRUE(store_guide(*vault, guide, test::FakeClock{}));  // makes the guide's revisions folder
    model::HandbookDocument handbook;
    handbook.handbook_id = "hb";
    ASSERT_TRUE(store_handbook(*vault, handbook));
    for (const fs::path& dir : {fs::path("data"), fs::path("data/vault"), fs::path("data/vault/guides"),
                                fs::path("data/vault/captures"), fs::path("data/vault/revisions"),
                                fs::path("data/vault/revisions") / guide.guide_id, fs::path("data/vault/handbooks")}) {
        EXPECT_TRUE(private_mode(dir_ / dir)) << dir;
    }

    // A vault made with open folders is narrowed when it is opened.
    for (const char* dir : {"", "guides", "handbooks"}) {
        // The empty name stands for the root itself, which is made on the first round.
        fs::create_directories(root() / dir);
        // Set explicitly because the mode given by create_directories depends on the umask.
        fs::permissions(root() / dir, fs::perms(0755));
    }
    open();
    for (const char* dir : {"", "guides", "handbooks"}) EXPECT_TRUE(private_mode(root() / dir)) << dir;
}

TEST_F(OpenVaultTest, ARootThatIsAFileCannotBeOpened) {
    std::ofstream(root()).put('x');  // e.g. a file "vault" beside the executable
    auto vault = open_vault(root(), true, protection_);
    ASSERT_FALSE(vault);
    EXPECT_EQ(vault.error().kind, VaultErrorKind::Io);
}

TEST_F(OpenVaultTest, WithoutTheMasterKeyEveryKeyedOperationRefusesAndTouchesNothing) {
    auto vault = open();
    const auto before = snapshot(root());
    // No such file exists, so the read below can only answer NotInitialized instead of NotFound if
    // the key is checked before the file is looked up.
    const auto target = root() / "guides" / "g.json.enc";

    auto written = vault.write_encrypted_file(target, bytes("{}"));
    ASSERT_FALSE(written);
    EXPECT_EQ(convert_vault_error_to_string(written.error()), "まだ初期設定が完了していません");
    auto read = vault.read_encrypted_file(target);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, VaultErrorKind::NotInitialized);
    EXPECT_EQ(vault.master_key().error().kind, VaultErrorKind::NotInitialized);
    // A write that made its target or a temporary file before checking the key would show up here.
    EXPECT_EQ(snapshot(root()), before);
}

TEST_F(OpenVaultTest, InitialSetUpWritesBothKeyFilesAndUnlocks) {
    auto vault = open();
    auto recovery_key = initialize_vault_keys(vault, protection_);
    ASSERT_TRUE(recovery_key);
    // Six groups of four characters and five hyphens: 24 + 5 = 29.
    EXPECT_EQ(recovery_key->size(), 29u);
    ASSERT_TRUE(vault.has_master_key());
    EXPECT_TRUE(key_files_exist(vault));
    // A 16-byte salt, then the 32-byte master key in an envelope that adds 28 bytes: 16 + 32 + 28
    // = 76.
    EXPECT_EQ(fs::file_size(root() / "master.key.recovery"), 76u);

    // The protected file holds the same master key that the vault has in memory, so both ways of
    // unlocking lead to one key.
    auto unprotected = protection_.unprotect(*util::read_file(root() / "master.key.dpapi"));
    ASSERT_TRUE(unprotected);
    EXPECT_TRUE(std::ranges::equal(unprotected->span(), *vault.master_key()));

    // Only the two key files (and the locks that guard their set-up and tell that the vault is
    // open) were added, and no temporary file was left behind.
    std::set<fs::path> root_files;
    for (const auto& entry : fs::directory_iterator(root())) {
        if (entry.is_regular_file()) root_files.insert(entry.path().filename());
    }
    EXPECT_EQ(root_files,
              (std::set<fs::path>{"master.key.dpapi", "master.key.recovery", "vault.lock", "vault.open.lock"}));

    // The next start opens it unlocked with the same key.
    auto reopened = open();
    ASSERT_TRUE(reopened.has_master_key());
    EXPECT_TRUE(std::ranges::equal(*reopened.master_key(), *vault.master_key()));
}

TEST_F(OpenVaultTest, SetUpIsRefusedOnceKeyFilesExist) {
    auto vault = open();
    ASSERT_TRUE(initialize_vault_keys(vault, protection_));
    const auto before = snapshot(root());
    // Taken before the second attempt, to show that a refused set-up does not swap the key in
    // memory either.
    const util::WipingBuffer key(*vault.master_key());

    auto again = initialize_vault_keys(vault, protection_);
    ASSERT_FALSE(again);
    EXPECT_EQ(convert_vault_error_to_string(again.error()), "保管庫はすでに初期設定されています");
    EXPECT_EQ(snapshot(root()), before);
    EXPECT_TRUE(std::ranges::equal(*vault.master_key(), key.span()));

    // A recovery file alone also counts as set up.
    fs::remove(root() / "master.key.dpapi");
    // With the protected file gone the vault still opens, only locked.
    auto locked = open();
    EXPECT_TRUE(key_files_exist(locked));
    // A second set-up here would replace the recovery file with one for a new master key, and
    // files encrypted under the old key could no longer be recovered.
    EXPECT_EQ(initialize_vault_keys(locked, protection_).error().kind, VaultErrorKind::AlreadyInitialized);
}

TEST_F(OpenVaultTest, FailedProtectionLeavesTheVaultNotSetUp) {
    auto vault = open();
    protection_.fail_protect = true;
    auto result = initialize_vault_keys(vault, protection_);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, VaultErrorKind::Dpapi);
    EXPECT_FALSE(vault.has_master_key());
    // A recovery file left over from the failed attempt would count as set up and make every retry
    // end in AlreadyInitialized.
    EXPECT_FALSE(key_files_exist(vault));
}

TEST_F(OpenVaultTest, AnotherUsersKeyFileOpensLockedAndTheRecoveryKeyUnlocksIt) {
    // Both keys are kept outside the block so they can be compared after the first vault has been
    // destroyed.
    std::string recovery_key;
    util::WipingBuffer master_key;
    {
        auto vault = open();
        recovery_key = *initialize_vault_keys(vault, protection_);
        master_key = util::WipingBuffer(*vault.master_key());
        ASSERT_TRUE(vault.write_encrypted_file(root() / "guides" / "g.json.enc", bytes("{\"id\":1}")));
    }
    // The fake now acts for a different user, for whom the existing protected file does not open.
    // That gives a locked vault and not an error.
    protection_.user = "bob";
    auto vault = open();
    EXPECT_FALSE(vault.has_master_key());
    EXPECT_TRUE(key_files_exist(vault));

    // A wrong key changes nothing, on disk or in memory.
    const auto before = snapshot(root());
    // Well formed, since '2' is in the alphabet, so it is refused for not decrypting the recovery
    // file and not for its shape.
    auto wrong = unlock_vault_with_recovery_key(vault, protection_, "2222-2222-2222-2222-2222-2222");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().kind, VaultErrorKind::Crypto);
    EXPECT_FALSE(vault.has_master_key());
    EXPECT_EQ(snapshot(root()), before);

    // Lower case, without hyphens, with surrounding blanks: still the key.
    std::string typed;
    for (char c : recovery_key) {
        if (c != '-') typed.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    auto unlocked = unlock_vault_with_recovery_key(vault, protection_, "  " + typed + "\n");
    ASSERT_TRUE(unlocked);
    EXPECT_TRUE(*unlocked);
    EXPECT_TRUE(std::ranges::equal(*vault.master_key(), master_key.span()));
    // Reading a file written before the user changed proves that the old master key came back, not
    // a new one.
    EXPECT_EQ(vault.read_encrypted_file(root() / "guides" / "g.json.enc")->text(), "{\"id\":1}");

    // The key file was renewed for this user: the next start opens unlocked.
    EXPECT_TRUE(open().has_master_key());
}

TEST_F(OpenVaultTest, RecoveryKeyWithAnInnerSpaceIsWrong) {
    auto vault = open();
    const std::string key = *initialize_vault_keys(vault, protection_);
    // Index 7 lies in the middle of the second group, as in "XXXX-XX XX-...". Only surrounding
    // blanks are trimmed, so the space becomes part of the key text and gives another key.
    auto result = unlock_vault_with_recovery_key(vault, protection_, key.substr(0, 7) + " " + key.substr(7));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, VaultErrorKind::Crypto);

    // On an unlocked vault the right key answers true and keeps the key.
    const util::WipingBuffer before(*vault.master_key());
    EXPECT_TRUE(*unlock_vault_with_recovery_key(vault, protection_, key));
    EXPECT_TRUE(std::ranges::equal(*vault.master_key(), before.span()));
}

TEST_F(OpenVaultTest, UnlockWithoutOrWithAShortRecoveryFile) {
    auto vault = open();
    // No recovery file is a success holding false, while a wrong key or a damaged file is an
    // error. Callers have to check both levels.
    auto absent = unlock_vault_with_recovery_key(vault, protection_, "anything");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(*absent);
    EXPECT_FALSE(fs::exists(root() / "master.key.dpapi"));

    // Sizes on both sides of each boundary: up to 15 the salt is cut short, 16 leaves no envelope
    // at all, 43 is one byte short of the smallest envelope (16 + 28 = 44), and 75 is one short of
    // the full 76.
    for (std::size_t size : {0, 10, 15, 16, 20, 27, 28, 43, 75}) {
        write_raw(root() / "master.key.recovery", std::vector<std::uint8_t>(size, 7));
        auto result = unlock_vault_with_recovery_key(vault, protection_, "2222");
        ASSERT_FALSE(result) << size;
        EXPECT_EQ(result.error().kind, VaultErrorKind::Crypto) << size;
    }
    EXPECT_FALSE(vault.has_master_key());
}

TEST_F(OpenVaultTest, RecoveryFileHoldingAKeyOfTheWrongLengthIsRefused) {
    auto vault = open();
    std::vector<std::uint8_t> salt(16, 3);
    // Builds a recovery file that decrypts properly: "abcd" below normalises to the same "ABCD".
    // Only the 31-byte length of the key inside can then cause the refusal.
    auto kek = derive_recovery_kek("ABCD", salt);
    auto wrapped = encrypt_blob(kek->span(), std::vector<std::uint8_t>(31, 9));
    salt.insert(salt.end(), wrapped->begin(), wrapped->end());
    write_raw(root() / "master.key.recovery", salt);
    EXPECT_EQ(unlock_vault_with_recovery_key(vault, protection_, "abcd").error().kind, VaultErrorKind::Crypto);
    EXPECT_FALSE(vault.has_master_key());
}

TEST_F(OpenVaultTest, KeyFilesThatDoNotGiveA32ByteKeyOpenLocked) {
    // Makes the root folder, so that the key files can be written into it.
    open();
    // Lengths around the required 32. Each file unprotects without trouble, yet its content must
    // not be taken as a master key.
    for (std::size_t length : {0, 16, 31, 33}) {
        write_raw(root() / "master.key.dpapi", protection_.protected_form(std::vector<std::uint8_t>(length, 1)));
        EXPECT_FALSE(open().has_master_key()) << length;
    }
    write_raw(root() / "master.key.dpapi", bytes("garbage"));
    EXPECT_FALSE(open().has_master_key());
    fs::remove(root() / "master.key.dpapi");
    fs::create_directory(root() / "master.key.dpapi");  // exists, cannot be read
    // Unlike a file with bad content, a key file that cannot be read fails the opening instead of
    // giving a locked vault.
    auto unreadable = open_vault(root(), false, protection_);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().kind, VaultErrorKind::Io);
}

TEST_F(OpenVaultTest, EncryptedFilesRoundTripAndReportMissingOrDamagedFiles) {
    auto vault = open();
    ASSERT_TRUE(initialize_vault_keys(vault, protection_));
    const auto target = root() / "guides" / "g.json.enc";
    ASSERT_TRUE(vault.write_encrypted_file(target, bytes("{\"v\":1}")));
    ASSERT_TRUE(vault.write_encrypted_file(target, bytes("{\"v\":2}")));
    // The second write replaced the first: 7 bytes of text and 28 of envelope, with nothing
    // appended.
    EXPECT_EQ(fs::file_size(target), 7u + 28u);
    EXPECT_EQ(vault.read_encrypted_file(target)->text(), "{\"v\":2}");

    EXPECT_EQ(vault.read_encrypted_file(root() / "guides" / "none.json.enc").error().kind, VaultErrorKind::NotFound);
    auto envelope = *util::read_file(target);
    // One flipped bit in the last byte is enough for the envelope to be rejected as a whole.
    envelope.back() ^= 0x80;
    write_raw(target, envelope);
    EXPECT_EQ(vault.read_encrypted_file(target).error().kind, VaultErrorKind::Crypto);
    // Eleven bytes are fewer than the 28 an envelope needs even for empty text, so this checks
    // that short input is refused before it is taken apart.
    write_raw(target, std::span(envelope).first(11));
    EXPECT_EQ(vault.read_encrypted_file(target).error().kind, VaultErrorKind::Crypto);
    // A folder exists but cannot be read as a file, hence Io and not NotFound.
    EXPECT_EQ(vault.read_encrypted_file(root() / "guides").error().kind, VaultErrorKind::Io);
}

TEST_F(OpenVaultTest, WritesIntoRevisionsLeaveNoTemporaryThere) {
    auto vault = open();
    ASSERT_TRUE(initialize_vault_keys(vault, protection_));
    const auto folder = root() / "revisions" / "guide-1";
    fs::create_directories(folder);
    ASSERT_TRUE(vault.write_encrypted_file(folder / "0000001700000000.json.enc", bytes("{}")));
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Compares the full listing, so a leftover under any name fails, not just one ending in
    // ".tmp".
    EXPECT_EQ(names, std::vector<fs::path>{"0000001700000000.json.enc"});

    // A failed write (missing folder) leaves nothing behind and reports Io.
    auto failed = vault.write_encrypted_file(root() / "handbooks" / "h.json.enc", bytes("{}"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, VaultErrorKind::Io);
    for (const auto& entry : fs::directory_iterator(root())) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

}  // namespace
}  // namespace zv::storage
