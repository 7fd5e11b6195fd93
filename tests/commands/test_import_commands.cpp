/*
 * Runs the two import commands, for step recordings and for image folders, through the command
 * layer. A generated recording is imported and fetched again by its new id, and the remaining
 * tests pin the failure texts. Vault state is set first in each test, since the commands check it
 * before they look at the input.
 */
#include <fstream>
#include <string>

#include "support/psr_recording.hpp"
#include "vault_states.hpp"

namespace zv::commands {
namespace {

class ImportCommandTest : public VaultCommandTest {
protected:
    std::string psr_arguments(const std::filesystem::path& path) {
        return R"({"filePath":")" + path.string() + R"(","language":"ja-JP"})";
    }
    std::string folder_arguments(const std::filesystem::path& path) {
        return R"({"folderPath":")" + path.string() + R"(","title":"画面","language":"ja-JP"})";
    }
};

TEST_F(ImportCommandTest, ARecordingBecomesAStoredGuide) {
    start_unlocked();
    const auto path = dir_ / "rec.mht";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import opens the file.
    std::ofstream(path, std::ios::binary)
        << test::recorder_mht({{"User left click on \"OK\"", test::screenshot_jpeg(16)}});
    const json::Value guide = ok_value(call("import_psr_archive_cmd", psr_arguments(path)));
    EXPECT_EQ(text_at(guide, "mode"), "problem_report");
    const std::string id = text_at(guide, "guideId");
    EXPECT_EQ(text_at(ok_value(call("get_guide", R"({"guideId":")" + id + R"("})")), "guideId"), id);
}

TEST_F(ImportCommandTest, FailuresAsTheUserReadsThem) {
    start_unlocked();
    // The file does not exist, yet the answer is about its type: the format is refused before any
    // attempt to read. A supported extension, as in none.zip, gets as far as the system's own
    // error.
    EXPECT_EQ(call("import_psr_archive_cmd", psr_arguments(dir_ / "notes.txt")).text, "対応していないファイル形式です");
    EXPECT_EQ(call("import_psr_archive_cmd", psr_arguments(dir_ / "none.zip")).text,
              "ファイルの読み込みまたは復号に失敗しました: No such file or directory (os error 2)");
    EXPECT_EQ(call("import_image_folder_cmd", folder_arguments(dir_ / "none")).text,
              "ファイルの読み込みまたは復号に失敗しました: フォルダが見つかりません");
}

TEST_F(ImportCommandTest, WithoutAVaultNothingIsRead) {
    start_absent();
    // Both inputs would be refused as unsupported or missing if they were looked at.
    EXPECT_EQ(call("import_psr_archive_cmd", psr_arguments(dir_ / "notes.txt")).text, "保管庫が利用できません");
    EXPECT_EQ(call("import_image_folder_cmd", folder_arguments(dir_ / "none")).text, "保管庫が利用できません");
}

}  // namespace
}  // namespace zv::commands
