/*
 * Runs the export and import commands against an absent or an unlocked vault and compares their
 * answers, the files they write and the guides they store. An export passes several gates, and
 * most tests pin down their order: the policy comes before the vault, the vault before the guide,
 * the guide before the privacy token, and the token before an unknown format. Tokens come from
 * guide_token or the issuing command and depend on the fixture's clock, so tests that move the
 * clock also move the expiry. Packages and XLIFF files are sent through export and import again to
 * show that nothing is lost. The last tests cover opening the export folder through a fake process
 * runner.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "export_fixture.hpp"
#include "model/capture_walk.hpp"
#include "policy/enforced_policy.hpp"
#include "storage/capture_images.hpp"
#include "support/mixed_guide.hpp"
#include "support/test_pictures.hpp"
#include "util/unicode_text.hpp"
#include "util/zip_reader.hpp"

namespace zv::commands {
namespace {

using model::FindingStatus;
using platform::RegistryHive;

const std::string kFormatForbidden = "管理者ポリシーによりこの出力形式は禁止されています";
const std::string kUnencryptedForbidden = "管理者ポリシーにより暗号化なしの .zvale 出力は禁止されています";
// An absent vault has two texts, this one and the next. Which one is shown depends on the command,
// so the expectations below cannot be merged into one.
const std::string kVaultUnavailable = "保管庫が利用できません";
const std::string kLibraryNotInitialized = "ライブラリが初期化されていません";
const std::string kPrivacyCheckMissing = "出力前のプライバシーチェック（PRV-05）が完了していません";
const std::string kTokenInvalid = "プライバシーチェックのトークンが対象ガイドと一致しないか期限切れです";

// The options are a raw piece of JSON put behind includeCheckboxes, so they must be empty or begin
// with a comma, as in ,"password":"pw". Nothing is escaped: a quote or backslash in any parameter
// would break the argument text.
std::string guide_export(std::string_view format, std::string_view token, std::string_view options = "",
                         std::string_view output = "") {
    return R"({"guideId":"g","format":")" + std::string(format) + R"(","outputPath":")" + std::string(output) +
           R"(","options":{"includeCheckboxes":false)" + std::string(options) + R"(},"privacyCheckToken":")" +
           std::string(token) + R"("})";
}
// Unlike the other parameters, languages is a complete JSON array, such as ["ja-JP"], and is
// inserted without quotes.
std::string bundle_export(std::string_view format, std::string_view token, std::string_view languages,
                          std::string_view options = "", std::string_view output_dir = "out") {
    return R"({"guideId":"g","format":")" + std::string(format) + R"(","languages":)" + std::string(languages) +
           R"(,"outputDir":")" + std::string(output_dir) + R"(","options":{"includeCheckboxes":false)" +
           std::string(options) + R"(},"privacyCheckToken":")" + std::string(token) + R"("})";
}
// The token is the fixed text "t", which no test issues. It suits cases that are refused before
// the token is judged, or because of it.
std::string handbook_export(std::string_view format) {
    return R"({"handbookId":"hb","format":")" + std::string(format) +
           R"(","outputPath":"","includeCheckboxes":true,"privacyCheckToken":"t"})";
}
// The default path is relative, so it is meant for calls that are refused before anything is
// written. Tests that expect a file pass a path below dir_.
std::string xliff_export(std::string_view token, std::string_view output = "out.xlf") {
    return R"({"guideId":"g","targetLanguage":"en-US","outputPath":")" + std::string(output) +
           R"(","privacyCheckToken":")" + std::string(token) + R"("})";
}

class ExportPolicyTest : public ExportCommandTest {
protected:
    // Both values are written every time. An empty blocked text is thus an existing value with no
    // formats in it, and false is stored as 0 instead of being left out.
    void set_policy(std::string_view blocked, bool forbid_unencrypted) {
        registry.set_sz(RegistryHive::LocalMachine, policy::kPolicyKeyPath, "BlockedExportFormats", blocked);
        registry.set_dword(RegistryHive::LocalMachine, policy::kPolicyKeyPath, "ForbidUnencryptedZvale",
                           forbid_unencrypted ? 1 : 0);
    }
};

// The absent vault makes the order visible: a blocked format gets the policy's text, and one that
// passes the policy gets the text for the missing vault.
TEST_F(ExportPolicyTest, BlockedFormatsAreRefusedByEveryExportEvenWithoutAVault) {
    // The list has a space after the comma, and export_xliff must still be refused, so the space
    // is not part of the format's name. That command has no format argument and is matched under
    // the name "xliff".
    set_policy("pdf, xliff", false);
    start_absent();
    struct Case {
        const char* command;
        std::string arguments;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"export_guide", guide_export("pdf", "t"), kFormatForbidden},
        {"export_handbook", handbook_export("pdf"), kFormatForbidden},
        {"export_xliff", xliff_export("t"), kFormatForbidden},
        {"export_multilingual_bundle", bundle_export("pdf", "t", R"(["ja-JP"])"), kFormatForbidden},
        // The comparison is exact: "PDF" is not listed, so the vault is looked at next.
        {"export_guide", guide_export("PDF", "t"), kVaultUnavailable},
        {"export_handbook", handbook_export("html"), kLibraryNotInitialized},
        {"export_multilingual_bundle", bundle_export("docx", "t", "[]"), kLibraryNotInitialized},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.command, c.arguments).text, c.answer) << c.arguments;
}

TEST_F(ExportPolicyTest, UnencryptedPackagesAreRefusedWhereThePolicySaysSo) {
    set_policy("", true);
    start_absent();
    struct Case {
        std::string format;
        std::string options;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"zvale", R"(,"encryptZvale":true,"password":"secret")", false},
        {"zvale", R"(,"password":"secret")", false},  // absent encryptZvale counts as asked
        {"zvale", R"(,"encryptZvale":true)", true},
        {"zvale", R"(,"encryptZvale":true,"password":" \u3000")", true},
        {"zvale", R"(,"encryptZvale":false,"password":"secret")", true},
        {"html", R"(,"encryptZvale":false)", false},
    };
    for (const auto& c : cases) {
        // A row that is not refused runs on to the missing vault, where the two commands answer
        // differently. The bundle has an empty language list, so its refusal does not depend on
        // there being a file to write.
        const std::string expected_guide = c.refused ? kUnencryptedForbidden : kVaultUnavailable;
        const std::string expected_bundle = c.refused ? kUnencryptedForbidden : kLibraryNotInitialized;
        EXPECT_EQ(call("export_guide", guide_export(c.format, "t", c.options)).text, expected_guide) << c.options;
        EXPECT_EQ(call("export_multilingual_bundle", bundle_export(c.format, "t", "[]", c.options)).text,
                  expected_bundle)
            << c.options;
    }
}

// A blank token is reported as a missing check, while an unknown one and one issued for another
// guide share the other text. The valid token is used twice, so an export does not use it up.
TEST_F(ExportCommandTest, GuideExportJudgesTheTokenAfterLoadingTheGuide) {
    start_unlocked();
    store(guide_with_capture("g", CapturePlace::TopLevelStep, FindingStatus::Masked));
    store(guide_with_capture("other", CapturePlace::TopLevelStep, FindingStatus::Masked));
    const auto token = guide_token("g");
    const auto foreign = guide_token("other");

    EXPECT_EQ(call("export_guide", guide_export("pdf", " ")).text, kPrivacyCheckMissing);
    EXPECT_EQ(call("export_guide", guide_export("pdf", "prv-unknown")).text, kTokenInvalid);
    EXPECT_EQ(call("export_guide", guide_export("pdf", foreign)).text, kTokenInvalid);
    EXPECT_TRUE(call("export_guide", guide_export("pdf", token)).ok);
    // The clock has not moved since the token was issued, so this is 600 seconds after it, which
    // is still valid. One second more, 601, is too late.
    clock.advance(std::chrono::seconds(600));  // the expiry second itself
    EXPECT_TRUE(call("export_guide", guide_export("pdf", token)).ok);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(call("export_guide", guide_export("pdf", token)).text, kTokenInvalid);
    // A missing guide is reported before the token.
    EXPECT_EQ(call("export_guide", R"({"guideId":"x","format":"pdf","outputPath":"","options":)"
                                   R"({"includeCheckboxes":false},"privacyCheckToken":""})")
                  .text,
              "指定された手順書または画像が見つかりません");
}

TEST_F(ExportCommandTest, GuideExportWithoutAPathUsesTheDefaultFolder) {
    environment.variables["USERPROFILE"] = (dir_ / "profile").string();
    start_unlocked();
    store(guide_with_capture("g", CapturePlace::TopLevelStep, FindingStatus::Masked));
    const auto token = guide_token("g");
    // An output path of two spaces counts as no path. The folder then comes from USERPROFILE,
    // which is set before the fixture starts.
    const auto written = ok_value(call("export_guide", guide_export("problem_report_zip", token, "", "  ")));
    // The path is taken from the answer, so the test fixes the folder and the existence of the
    // file but not its name.
    const std::filesystem::path path = text_at(written, "outputPath");
    EXPECT_EQ(path.parent_path(), dir_ / "profile" / "Documents" / "Zentrovale_Exports");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(ExportCommandTest, SharedPackageAskedToBeEncryptedIsNeverWrittenWithoutPassword) {
    start_unlocked();
    auto guide = guide_with_capture("g", CapturePlace::TopLevelStep, FindingStatus::Masked);
    store(guide);
    const std::vector<std::uint8_t> picture = test::png_picture(3, 2);
    {
        // The block limits the vault's lock to this one store, so it is released before the
        // commands below run, which work on the same vault.
        auto vault = state().vault_handle->lock();
        ASSERT_TRUE(storage::store_capture_image(**vault, "images/cap-1.png", picture));
    }
    const auto token = guide_token("g");
    const auto output = (dir_ / "shared.zvale").string();
    // encryptZvale is absent, which counts as a wish for encryption, and the password is blank.
    // The export must fail instead of falling back to a plain package, and no file may be left
    // behind.
    EXPECT_EQ(call("export_guide", guide_export("zvale", token, R"(,"password":"  ")", output)).text,
              "暗号化する .zvale 出力にはパスワードを指定してください");
    EXPECT_FALSE(std::filesystem::exists(output));

    // What the package export writes, the package import reads back: plain, and encrypted with the
    // password exactly as typed.
    const auto round_trip = [&](std::string_view options, std::string_view password) {
        // Each round writes to the same path, so the second export has to replace the first one's
        // file.
        EXPECT_TRUE(call("export_guide", guide_export("zvale", token, options, output)).ok);
        const auto imported = call("import_zvale_file",
                                   R"({"filePath":")" + output + R"(","password":")" + std::string(password) + R"("})");
        EXPECT_TRUE(imported.ok) << imported.text;
        if (!imported.ok) return;
        auto copy = load(text_at(ok_value(imported), "guideId"));
        // A reference into copy, not a copy of the capture: the file name set through it below
        // changes copy.items, which is what gets compared.
        auto& capture = std::get<model::StepItem>(copy.items.at(0).value).captures.at(0);
        // Taken only after the import and the load are done, and held until the end of the lambda.
        auto vault = state().vault_handle->lock();
        EXPECT_EQ(storage::load_capture_image(**vault, capture.image_file).value_or(std::vector<std::uint8_t>{}),
                  picture);
        // The picture's bytes were compared above under the name the import gave it. The original
        // name is put back so that the comparison of the items covers everything but that name.
        capture.image_file = "images/cap-1.png";
        copy.guide_id = guide.guide_id;
        copy.metadata.updated_at = guide.metadata.updated_at;
        EXPECT_EQ(copy.items, guide.items);
    };
    round_trip(R"(,"encryptZvale":false)", "");
    round_trip(R"(,"password":" pass ")", " pass ");
    // The file now holds the package of the second round, locked with " pass ". The same word
    // without its spaces must not open it, so passwords are not trimmed.
    EXPECT_FALSE(call("import_zvale_file", R"({"filePath":")" + output + R"(","password":"pass"})").ok);
}

// The editor's "duplicate" gives the copy its original's picture files: a guide of 100 steps that
// share 10 pictures (one of them named by a sub-step too) exports as a package, plain and encrypted,
// holding each picture once, and imports with every capture showing the picture it named.
TEST_F(ExportCommandTest, StepsSharingPicturesExportAsAPackageAndImportWithEveryPicture) {
    start_unlocked();
    constexpr std::uint32_t kPictures = 10;
    // Spreads the steps evenly over the pictures: step 37 names images/shared-7.png, as do steps
    // 7, 17 and so on, ten steps for each picture.
    const auto shared_file = [](std::uint32_t i) { return "images/shared-" + std::to_string(i % kPictures) + ".png"; };
    model::GuideDocument guide;
    guide.guide_id = "g";
    std::map<std::string, std::vector<std::uint8_t>> pictures;  // by image file, each its own size
    {
        auto vault = state().vault_handle->lock();
        for (std::uint32_t i = 0; i < kPictures; ++i) {
            // The widths run from 1 to 10, so no two pictures have the same bytes and a mix-up
            // after the import cannot go unnoticed.
            pictures[shared_file(i)] = test::png_picture(i + 1, 2);
            ASSERT_TRUE(storage::store_capture_image(**vault, shared_file(i), pictures[shared_file(i)]));
        }
    }
    for (std::uint32_t i = 0; i < 100; ++i) {
        auto capture = capture_with_finding("cap-" + std::to_string(i), FindingStatus::Masked);
        capture.image_file = shared_file(i);
        guide.items.push_back(step_with({capture}));
    }
    auto sub_step_capture = capture_with_finding("cap-sub", FindingStatus::Masked);
    sub_step_capture.image_file = shared_file(kPictures - 1);
    // The first step itself names shared-0, while its sub-step names shared-9. An export that
    // looked only at the captures of top-level steps would still find that file through step 9,
    // but the import has to rename it here as well.
    std::get<model::StepItem>(guide.items[0].value).sub_steps.push_back({.captures = {sub_step_capture}});
    store(guide);
    std::vector<std::string> named;
    // Lists the file of each of the 101 captures in the order of the walk. The imported guide is
    // walked the same way below, so equal positions mean the same capture.
    model::for_each_capture(guide.items, [&](const model::CaptureItem& c) { named.push_back(c.image_file); });

    const auto token = guide_token("g");
    const auto output = (dir_ / "shared.zvale").string();
    // The plain round and the encrypted one write to the same path and are held to the same
    // expectations.
    for (const auto& [options, password] : std::vector<std::pair<std::string, std::string>>{
             {R"(,"encryptZvale":false)", ""}, {R"(,"password":" pass ")", " pass "}}) {
        const auto exported = call("export_guide", guide_export("zvale", token, options, output));
        ASSERT_TRUE(exported.ok) << exported.text;
        // Ten pictures and two other entries make 12. Storing a picture once for each capture
        // would give 103.
        EXPECT_EQ(util::ZipReader::open(output)->entry_names().size(), 2 + kPictures);
        const auto imported =
            call("import_zvale_file", R"({"filePath":")" + output + R"(","password":")" + password + R"("})");
        ASSERT_TRUE(imported.ok) << imported.text;
        const auto copy = load(text_at(ok_value(imported), "guideId"));
        std::vector<std::string> files;
        model::for_each_capture(copy.items, [&](const model::CaptureItem& c) { files.push_back(c.image_file); });
        ASSERT_EQ(files.size(), named.size());
        // Sharing has to survive the import: 101 captures still name ten files, not one file each.
        EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), kPictures);
        auto vault = state().vault_handle->lock();
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(storage::load_capture_image(**vault, files[i]).value_or(std::vector<std::uint8_t>{}),
                      pictures[named[i]])
                << named[i];
        }
    }
}

// A guide whose steps carry texts of 30,000 characters makes a guide.json of some 9 MB that deflates
// more than a hundredfold, as any long text of repeated sentences does: its package imports again.
TEST_F(ExportCommandTest, APackageOfLongStepTextsImportsAgain) {
    start_unlocked();
    const std::string sentence = "設定画面で「保存」を押し、確認の画面が出るまで待ちます。";
    std::string text;
    while (text.size() < 30'000 * 3) text += sentence;
    // Every character of the sentence takes 3 bytes in UTF-8, so 90,000 bytes mean at least 30,000
    // characters. The sentence has 28 characters or 84 bytes; 1,072 repetitions give 30,016
    // characters, which are cut back to exactly 30,000.
    text = std::string(util::first_characters(text, 30'000).text);
    auto guide = guide_with_capture("g", CapturePlace::TopLevelStep, FindingStatus::Masked);
    // These steps follow the one that guide_with_capture made, so the guide has 101 items and the
    // last, long-99, is at index 100.
    for (int i = 0; i < 100; ++i) {
        model::StepItem step{.id = "long-" + std::to_string(i)};
        step.text["ja-JP"].instruction = text;
        guide.items.push_back({std::move(step)});
    }
    store(guide);
    const auto output = (dir_ / "long.zvale").string();
    ASSERT_TRUE(call("export_guide", guide_export("zvale", guide_token("g"), R"(,"encryptZvale":false)", output)).ok);
    // An entry that is absent counts as size 0 and fails the next check, so the test cannot pass
    // without a guide.json.
    const auto guide_json = util::ZipReader::open(output)->declared_size("guide.json").value_or(0);
    // The instructions alone take 100 × 90,000 = 9,000,000 bytes, above the bound of 8 MiB, which
    // is 8,388,608.
    EXPECT_GT(guide_json, 8u << 20);
    // Compares with the size of the whole package. The compressed guide.json is smaller than that,
    // so its own ratio is above one hundred too.
    EXPECT_GT(guide_json, 100 * std::filesystem::file_size(output));

    const auto imported = call("import_zvale_file", R"({"filePath":")" + output + R"("})");
    // The failure text is cut to 200 bytes to keep the test's output readable.
    ASSERT_TRUE(imported.ok) << imported.text.substr(0, 200);
    const auto copy = load(text_at(ok_value(imported), "guideId"));
    ASSERT_EQ(copy.items.size(), 101U);
    EXPECT_EQ(std::get<model::StepItem>(copy.items[100].value).text.at("ja-JP").instruction, text);
}

// A format no writer knows has no file name; it is refused where a writer would refuse it, after
// the token, and nothing is made for it.
TEST_F(ExportCommandTest, AnUnknownFormatIsJudgedAfterTheToken) {
    start_unlocked();
    // Also provides the guide "g", which the guide and bundle rows export.
    store_handbook_of_one_guide();
    const auto output = (dir_ / "unknown" / "out.x").string();
    struct Case {
        const char* command;
        std::string arguments;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"export_guide", guide_export("PDF", "", "", output), kPrivacyCheckMissing},
        {"export_guide", guide_export("PDF", guide_token("g"), "", output), "対応していない出力形式です: PDF"},
        {"export_handbook", handbook_export("PDF"), kTokenInvalid},
        {"export_multilingual_bundle", bundle_export("PDF", " ", R"(["ja-JP"])", "", output), kPrivacyCheckMissing},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.command, c.arguments).text, c.answer) << c.arguments;
    // The output's parent folder does not exist beforehand. It must still be absent, so the
    // refusal comes before any folder is created.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "unknown"));
}

// A token belongs to the kind of thing it was issued for: the guide's own token does not open the
// handbook that contains this guide.
TEST_F(ExportCommandTest, HandbookExportNeedsAHandbookToken) {
    start_unlocked();
    auto handbook = store_handbook_of_one_guide();
    const auto export_with = [&](const std::string& token) {
        return call("export_handbook", R"({"handbookId":"hb","format":"markdown","outputPath":"","includeCheckboxes":)"
                                       R"(true,"privacyCheckToken":")" +
                                           token + R"("})");
    };
    EXPECT_EQ(export_with(guide_token("g")).text, kTokenInvalid);
    const auto handbook_token = text_at(
        ok_value(call("issue_handbook_privacy_token", R"({"handbookId":"hb","acknowledgeWarnings":true})")), "token");
    // Only the end is compared because the folder differs from run to run. The 64 is the exact
    // size of the Markdown file, so a change to the handbook writer or to the fixture's guide
    // changes this number.
    EXPECT_TRUE(export_with(handbook_token).text.ends_with("Zentrovale_hb.md\",\"fileSizeBytes\":64}"));
    // The handbook is changed after its token was issued and now names a guide that was never
    // stored. The missing guide is what the answer reports.
    handbook.guide_ids = {"g", "gone"};
    store(handbook);
    EXPECT_EQ(export_with(handbook_token).text, "指定された手順書または画像が見つかりません");
}

TEST_F(ExportCommandTest, BundleExport) {
    start_unlocked();
    store(guide_with_capture("g", CapturePlace::TopLevelStep, FindingStatus::Masked));
    const auto token = guide_token("g");
    // No language: nothing to check and nothing written.
    const auto none = ok_value(call("export_multilingual_bundle", bundle_export("docx", "", "[]")));
    // The token was empty here and did no harm, as there was no language to export. A single
    // language in the next call is enough to make it required.
    EXPECT_EQ(at(none, "exportedFiles").as<json::Array>().size(), 0U);
    EXPECT_EQ(call("export_multilingual_bundle", bundle_export("docx", "", R"(["ja-JP"])")).text, kPrivacyCheckMissing);
    const auto output_dir = (dir_ / "bundle").string();
    // A format without a writer has no file name either: refused before anything is written.
    EXPECT_EQ(
        call("export_multilingual_bundle", bundle_export("PDF", token, R"(["ja-JP","en-US"])", "", output_dir)).text,
        "対応していない出力形式です: PDF");
    // The format is refused before the first of the two languages, so not even the output folder
    // is made.
    EXPECT_FALSE(std::filesystem::exists(output_dir));

    // Every language's file carries its format's extension, so no language replaces another's.
    for (const std::string format : {"xliff", "zvale"}) {
        // The password is passed for both formats. The package needs it, since encryptZvale is
        // absent and therefore counts as asked for, and the XLIFF export succeeds with it present.
        const auto answer = call("export_multilingual_bundle", bundle_export(format, token, R"(["ja-JP","en-US"])",
                                                                             R"(,"password":"pw")", output_dir));
        const auto result = ok_value(answer);
        std::vector<std::string> files;
        for (const auto& file : at(result, "exportedFiles").as<json::Array>()) {
            files.push_back(std::filesystem::path(file.as<std::string>()).filename().string());
            EXPECT_TRUE(std::filesystem::is_regular_file(file.as<std::string>())) << file.as<std::string>();
        }
        // The names join the guide's id, the language and the format, as in g_ja-JP.xliff, and are
        // listed in the order in which the languages were asked for.
        EXPECT_EQ(files, (std::vector<std::string>{"g_ja-JP." + format, "g_en-US." + format}));
    }
}

TEST_F(ExportCommandTest, XliffExportChecksItsTokenItselfAndWritesThePathAsGiven) {
    start_unlocked();
    store(guide_with_capture("g", CapturePlace::TopLevelStep, FindingStatus::Masked));
    store(guide_with_capture("other", CapturePlace::TopLevelStep, FindingStatus::Masked));
    // This is an ordinary string literal, not a raw one, so the compiler inserts the ideographic
    // space itself. It is a blank like any other, and the check counts as missing.
    EXPECT_EQ(call("export_xliff", xliff_export("\u3000")).text, kPrivacyCheckMissing);
    EXPECT_EQ(call("export_xliff", xliff_export(guide_token("other"))).text, kTokenInvalid);
    const auto output = (dir_ / "out.xlf").string();
    const auto written = call("export_xliff", xliff_export(guide_token("g"), output));
    // The size in the answer is compared with the file on disk, which also shows that the file was
    // fully written before the command answered.
    EXPECT_EQ(written.text, R"({"outputPath":")" + output + R"(","fileSizeBytes":)" +
                                std::to_string(std::filesystem::file_size(output)) + "}");
    // The guide is unknown and the token empty. The answer names the guide, so it is looked up
    // before the token is judged.
    EXPECT_EQ(
        call("export_xliff", R"({"guideId":"x","targetLanguage":"en","outputPath":"o","privacyCheckToken":""})").text,
        "指定された手順書または画像が見つかりません");
}

TEST_F(ExportCommandTest, XliffImportThatFailsLeavesTheGuideAlone) {
    start_unlocked();
    const auto guide = guide_with_capture("g", CapturePlace::TopLevelStep, FindingStatus::Masked);
    store(guide);
    // The stored form is the reference, not the guide built above, so that the comparison at the
    // end shows only what the imports changed.
    const auto before = load("g");
    const auto fifo = dir_ / "fifo.xlf";
    // Nothing ever writes to this pipe, so opening it in the usual way for reading would wait
    // forever. The import has to find out the kind of file first. Without the ASSERT, a pipe that
    // could not be made would look like a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir_ / "huge.xlf";
    // resize_file needs an existing file, so an empty one is created and closed first.
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, (std::uintmax_t{64} << 20) + 1);  // sparse: one byte over the bound
    // Each row gives a path and the reason that follows the common prefix. /dev/zero never ends,
    // so it has to be refused for its kind; reading it up to the size bound would give a different
    // text.
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {dir_ / "missing.xlf", "No such file or directory"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir_, "Is a directory"},
        {huge, "ファイルが大きすぎます（上限 64 MiB）"},
    };
    for (const auto& [path, reason] : cases) {
        const auto answer = call("import_xliff", R"({"guideId":"g","filePath":")" + path.string() + R"("})");
        EXPECT_EQ(answer.text, "XLIFF 読み込み失敗: " + reason) << path;
    }
    EXPECT_EQ(load("g"), before);
}

TEST_F(ExportCommandTest, XliffRoundTrip) {
    start_unlocked();
    const model::GuideDocument original = fixtures::make_mixed_guide();
    store(original);
    // Issues a fresh token for each export, because the clock is moved on and the guide changes
    // between the exports of this test.
    const auto export_to = [&](const std::filesystem::path& path) {
        const auto answer =
            call("export_xliff", R"({"guideId":"guide-mixed","targetLanguage":"en-US","outputPath":")" + path.string() +
                                     R"(","privacyCheckToken":")" + guide_token("guide-mixed") + R"("})");
        // An EXPECT, as an ASSERT may only stand in a function that returns nothing, and this
        // lambda returns the document.
        EXPECT_TRUE(answer.ok) << answer.text;
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto import_from = [&](const std::filesystem::path& path) {
        const auto answer = call("import_xliff", R"({"guideId":"guide-mixed","filePath":")" + path.string() + R"("})");
        EXPECT_TRUE(answer.ok) << answer.text;
        return load("guide-mixed");
    };
    // Reads the text of the second item, which has to be a step. The at calls throw if that
    // language has no entry, so the absence of a language is tested with contains instead.
    const auto sentence = [](const model::GuideDocument& guide, const char* language) {
        return std::get<model::StepItem>(guide.items.at(1).value).text.at(language);
    };
    const auto untranslated = dir_ / "en.xlf";
    std::string document = export_to(untranslated);

    // Nothing translated yet: the texts stay, the language is added and the guide is stored anew.
    clock.advance(std::chrono::minutes(5));
    const auto stored = import_from(untranslated);
    EXPECT_EQ(stored.languages, (std::vector<std::string>{"ja-JP", "en-US"}));
    // Can only differ because the clock was moved on by five minutes before the import.
    EXPECT_NE(stored.metadata.updated_at, original.metadata.updated_at);
    EXPECT_EQ(sentence(stored, "ja-JP"), sentence(original, "ja-JP"));
    // An empty target adds no text. The language is listed on the guide, but the step gets no
    // blank en-US entry that could pass for a translation.
    EXPECT_FALSE(std::get<model::StepItem>(stored.items.at(1).value).text.contains("en-US"));
    EXPECT_EQ(ok_value(call("list_guide_revisions", R"({"guideId":"guide-mixed"})")).as<json::Array>().size(), 1U);

    // Every empty target filled in: imported twice, then exported again, it gives the same document.
    int n = 0;
    const std::string empty_target = "<target></target>";
    // Each replacement removes the target it found, so searching from the start again reaches the
    // next one, and the loop ends when none is left. The targets are numbered T1, T2 and so on in
    // document order.
    for (auto at = document.find(empty_target); at != std::string::npos; at = document.find(empty_target)) {
        document.replace(at, empty_target.size(), "<target>T" + std::to_string(++n) + " &lt;&amp;&gt;</target>");
    }
    const auto translated = dir_ / "translated.xlf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the import reads it.
    std::ofstream(translated, std::ios::binary) << document;
    const auto once = import_from(translated);
    // The second target in the document belongs to this step, hence T2. Its entities &lt;&amp;&gt;
    // are stored decoded, as <&>.
    EXPECT_EQ(sentence(once, "en-US"), (model::StepInstructionEntry{"T2 <&>", true}));
    // Only the items are compared, as a second import may store the guide with a later time.
    EXPECT_EQ(import_from(translated).items, once.items);
    // The characters decoded by the import have to be escaped again in the same way for the two
    // documents to be equal byte for byte.
    EXPECT_EQ(export_to(dir_ / "again.xlf"), document);
}

TEST_F(ExportCommandTest, PackageImportNamesTheFailure) {
    start_unlocked();
    // The file lies in an existing folder but is itself missing. The answer joins the general text
    // with the system's reason and its error number.
    const auto answer = call("import_zvale_file", R"({"filePath":")" + (dir_ / "missing.zvale").string() + R"("})");
    EXPECT_EQ(answer.text, "ファイルの読み込みまたは復号に失敗しました: No such file or directory (os error 2)");
}

TEST_F(ExportCommandTest, AbsentVaultTexts) {
    start_absent();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"issue_privacy_check_token", kVaultUnavailable}, {"ignore_privacy_finding", kVaultUnavailable},
        {"import_zvale_file", kVaultUnavailable},         {"issue_handbook_privacy_token", kLibraryNotInitialized},
        {"export_xliff", kLibraryNotInitialized},         {"import_xliff", kLibraryNotInitialized},
    };
    // One object serves all six commands: each takes its own keys and ignores the rest. The empty
    // token plays no part, since the missing vault is reported first.
    const std::string arguments =
        R"({"guideId":"g","handbookId":"h","captureId":"c","findingId":"f","acknowledgeWarnings":true,)"
        R"("filePath":"x","targetLanguage":"en","outputPath":"o","privacyCheckToken":""})";
    for (const auto& [command, text] : cases) EXPECT_EQ(call(command, arguments).text, text) << command;
}

class OpenExportFolderTest : public CommandTest {};

TEST_F(OpenExportFolderTest, OpensTheFolderOrTheFilesFolder) {
    start();
    std::filesystem::create_directories(dir_ / "out");
    // With explorer reported as not found, the command has to try xdg-open next. Each successful
    // call therefore starts two processes, and the two calls below make four.
    processes.handler =
        [](const test::FakeProcessRunner::Call& call) -> Result<platform::ProcessOutput, platform::ProcessError> {
        if (call.program == "explorer") {
            return unexpected(platform::ProcessError{platform::ProcessErrorCode::NotFound, "nf"});
        }
        return platform::ProcessOutput{};
    };
    // The spaces around the path are dropped. guide.pdf does not exist, but its folder does, and
    // that folder is what gets opened.
    EXPECT_TRUE(call("open_export_folder", R"({"path":" )" + (dir_ / "out" / "guide.pdf").string() + R"( "})").ok);
    EXPECT_TRUE(call("open_export_folder", R"({"path":"/"})").ok);
    ASSERT_EQ(processes.calls.size(), 4U);
    EXPECT_EQ(processes.calls[0].program, "explorer");
    EXPECT_EQ(processes.calls[1].program, "xdg-open");
    EXPECT_EQ(processes.calls[1].arguments, std::vector<std::string>{(dir_ / "out").string()});
    EXPECT_TRUE(processes.calls[1].detached);
    // The fourth process is the second try for "/", which is a folder already and is passed as it
    // is, without going up to a parent.
    EXPECT_EQ(processes.calls[3].arguments, std::vector<std::string>{"/"});
}

TEST_F(OpenExportFolderTest, ARelativeFolderIsPassedAbsoluteNeverAsAnOption) {
    start();
    // The name begins with a dash on purpose. Passed on as it was typed, "-x" would be read by the
    // started program as an option.
    std::filesystem::create_directories(dir_ / "-x");
    processes.handler =
        [](const test::FakeProcessRunner::Call&) -> Result<platform::ProcessOutput, platform::ProcessError> {
        return platform::ProcessOutput{};
    };
    // The working directory belongs to the whole process. It is put back right after the call and
    // before any check, so that a failed ASSERT cannot leave later tests in the wrong folder.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    const auto answer = call("open_export_folder", R"({"path":"-x/guide.pdf"})");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(answer.ok) << answer.text;
    // This handler lets explorer succeed at once, so there is no second try and only one process.
    ASSERT_EQ(processes.calls.size(), 1U);
    EXPECT_EQ(processes.calls[0].arguments, std::vector<std::string>{(dir_ / "-x").string()});
}

TEST_F(OpenExportFolderTest, Failures) {
    start();
    EXPECT_EQ(call("open_export_folder", R"({"path":" \u3000"})").text, "出力先パスが空です");
    EXPECT_EQ(call("open_export_folder", R"({"path":")" + (dir_ / "no" / "guide.pdf").string() + R"("})").text,
              "出力先のフォルダが見つかりません");
    // A bare file name has no folder part. It is refused instead of opening the working directory.
    EXPECT_EQ(call("open_export_folder", R"({"path":"guide.pdf"})").text, "出力先のフォルダが見つかりません");
    // All three paths above were refused before any program was started.
    EXPECT_TRUE(processes.calls.empty());
    // Neither viewer can be started: the last system text is shown.
    EXPECT_EQ(call("open_export_folder", R"({"path":")" + dir_.string() + R"("})").text,
              "エクスプローラの起動に失敗しました: No such file or directory");
}

}  // namespace
}  // namespace zv::commands
