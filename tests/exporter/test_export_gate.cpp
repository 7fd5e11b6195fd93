/*
 * Covers the conditions an export has to meet: the privacy token, the parent folder, the format
 * and a package's password. The token rules are tried alone through a table, then as part of whole
 * runs from a fixture whose token is valid, so that a test can break one condition at a time. A
 * refusal ends the run, so the kind of error and the folders left on disk show how far it got.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "exporter/export_runner.hpp"
#include "exporter/handbook.hpp"
#include "exporter/privacy_token.hpp"
#include "support/temp_folder.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::exporter {
namespace {

// Also passed as the current time, which puts those runs in the last second the token is accepted.
constexpr std::int64_t kExpiry = 1'000'000;

struct TokenCase {
    const char* name;
    std::string token;
    // What is stored for the token; empty stands for a token that was not found.
    std::optional<PrivacyTokenEntry> entry;
    std::int64_t now;
    // Empty means that the token has to be accepted.
    std::optional<ExportErrorKind> refusal;
};

TEST(PrivacyToken, AcceptsOnlyItsOwnTargetUpToTheExpirySecond) {
    const PrivacyTokenEntry valid{"prv-1", "guide-1", kExpiry};
    // The blank row carries a valid entry and still counts as a missing check, because the text is
    // judged first; U+3000 is blank too. Other text is compared as it stands, so "prv-1 " with its
    // trailing space does not match "prv-1". Expiry is inclusive: 1,000,000 passes and 1,000,001
    // is refused.
    const std::vector<TokenCase> cases = {
        {"blank", "", valid, kExpiry, ExportErrorKind::PrivacyCheckMissing},
        {"spaces and ideographic space", " \t\u3000", std::nullopt, kExpiry, ExportErrorKind::PrivacyCheckMissing},
        {"unknown", "prv-1", std::nullopt, kExpiry, ExportErrorKind::TokenInvalid},
        {"stored under another text", "prv-1 ", valid, kExpiry, ExportErrorKind::TokenInvalid},
        {"other guide", "prv-1", PrivacyTokenEntry{"prv-1", "guide-2", kExpiry}, kExpiry,
         ExportErrorKind::TokenInvalid},
        {"expired by one second", "prv-1", valid, kExpiry + 1, ExportErrorKind::TokenInvalid},
        {"exact expiry second", "prv-1", valid, kExpiry, std::nullopt},
        {"well before expiry", "prv-1", valid, kExpiry - 600, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto checked = check_privacy_token(c.token, c.entry, "guide-1", c.now);
        if (c.refusal) {
            // Reading error() needs a refusal, so a wrongly accepted token stops the test here.
            ASSERT_FALSE(checked) << c.name;
            EXPECT_EQ(checked.error().kind, *c.refusal) << c.name;
        } else {
            EXPECT_TRUE(checked) << c.name;
        }
    }
}

TEST(ExportError, MessagesAreTheUserTexts) {
    EXPECT_EQ(message({ExportErrorKind::PrivacyCheckMissing, {}}),
              "出力前のプライバシーチェック（PRV-05）が完了していません");
    EXPECT_EQ(message({ExportErrorKind::TokenInvalid, {}}),
              "プライバシーチェックのトークンが対象ガイドと一致しないか期限切れです");
    EXPECT_EQ(message({ExportErrorKind::FormatForbidden, {}}), "管理者ポリシーによりこの出力形式は禁止されています");
    // The detail is appended as given, so an empty format name leaves a message that ends after
    // the colon and its space.
    EXPECT_EQ(message(ExportError::unsupported_format("PDF")), "対応していない出力形式です: PDF");
    EXPECT_EQ(message(ExportError::unsupported_format("")), "対応していない出力形式です: ");
    EXPECT_EQ(message(ExportError::output_failed("Permission denied")),
              "ファイルの出力に失敗しました: Permission denied");
}

class ExportGate : public test::TempFolderTest {
protected:
    void SetUp() override {
        // The override replaces the base class's SetUp, which therefore has to be called by hand.
        TempFolderTest::SetUp();
        guide.guide_id = "guide-1";
        handbook.handbook_id = "hb-1";
    }

    Result<model::ExportResult, ExportError> run(std::string_view format, const std::string& output,
                                                 const model::ExportOptions& options = {}) {
        // The token is good for guide-1 at this second, so a refusal comes from the format, the
        // path or the options under test.
        return run_export(guide, {}, format, output, options, "prv-1", entry, kExpiry);
    }

    model::GuideDocument guide;
    model::HandbookDocument handbook;
    PrivacyTokenEntry entry{"prv-1", "guide-1", kExpiry};
};

TEST_F(ExportGate, ChecksTheTokenBeforeTouchingTheDisk) {
    const auto output = (dir_ / "new" / "out.pdf").string();
    const auto refused = run_export(guide, {}, "pdf", output, {}, "prv-1", std::nullopt, kExpiry);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ExportErrorKind::TokenInvalid);
    // The folder's absence shows that the refusal came before any parent was created.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "new"));
}

TEST_F(ExportGate, CreatesTheParentFolderThenRefusesAnUnknownFormat) {
    // The token passes and both missing levels are made before the format is turned down.
    const auto refused = run("epub", (dir_ / "a" / "b" / "out.epub").string());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), ExportError::unsupported_format("epub"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "a" / "b"));
}

TEST_F(ExportGate, AParentThatIsAFileFailsTheOutput) {
    // The temporary stream closes at the end of this statement, so the file is there before the
    // run needs a folder of that name.
    std::ofstream(dir_ / "file").put('x');
    const auto refused = run("pdf", (dir_ / "file" / "out.pdf").string());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ExportErrorKind::OutputFailed);
    EXPECT_FALSE(refused.error().detail.empty());
}

TEST_F(ExportGate, APackageAskedToBeEncryptedNeedsAPassword) {
    const auto output = (dir_ / "out.zvale").string();
    model::ExportOptions asked;  // encryptZvale absent counts as asked
    // A space and U+3000 are both blank, so this password counts as none.
    asked.password = util::WipingBuffer::from_text(" \u3000");
    const auto refused = run("zvale", output, asked);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ExportErrorKind::PackagePasswordMissing);

    model::ExportOptions plain;
    // Turning encryption off lifts the need for a password.
    plain.encrypt_zvale = false;
    EXPECT_TRUE(run("zvale", output, plain));
    asked.password = util::WipingBuffer::from_text("secret");
    EXPECT_TRUE(run("zvale", output, asked));
}

TEST_F(ExportGate, HandbookTokensAreJudgedAgainstTheHandbook) {
    const auto output = (dir_ / "hb.md").string();
    // Time 0 is long before expiry, so the refusal comes from the target: the entry names guide-1
    // and the document is hb-1.
    const auto guide_token = export_handbook_document(handbook, {}, {}, "markdown", output, true, "prv-1", entry, 0);
    EXPECT_EQ(guide_token.error().kind, ExportErrorKind::TokenInvalid);
    const PrivacyTokenEntry own{"ptok-hb-1", "hb-1", kExpiry};
    const auto passed = export_handbook_document(handbook, {}, {}, "HTML", output, true, "ptok-hb-1", own, 0);
    // Getting as far as the format error proves that the token was accepted.
    EXPECT_EQ(passed.error(), ExportError::unsupported_format("HTML"));
}

}  // namespace
}  // namespace zv::exporter
