#include <fcntl.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "exporter/export_runner.hpp"
#include "exporter/html/markdown.hpp"
#include "exporter/html/markdown_picture_names.hpp"
#include "picture_fixture.hpp"
#include "support/abandoned_temporaries.hpp"
#include "support/external_tool.hpp"
#include "support/held_child.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"
#include "support/test_pictures.hpp"
#include "util/positioned_io.hpp"
#include "util/sha256.hpp"
#include "util/temporary_folder.hpp"
#include "util/text_bytes.hpp"

namespace zv::exporter {
namespace {

using test::names_in;

class WriterFiles : public test::TempFolderTest {
protected:
    Result<model::ExportResult, ExportError> run(std::string_view format, const std::filesystem::path& output,
                                                 const model::ExportOptions& options = {}) {
        return run_export(guide, pictures, format, output.string(), options, "t",
                          PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
    }

    model::GuideDocument guide = fixtures::make_mixed_guide();
    PictureMap pictures = pictures_for(fixtures::mixed_guide_image_files());
};

TEST_F(WriterFiles, ImageSetsNumberTopLevelStepsAndKeepCapturePositions) {
    pictures.erase("images/cap-1a.png");  // the first step's first capture has no stored picture
    const auto png = run("png", dir_ / "png");
    ASSERT_TRUE(png) << message(png.error());
    EXPECT_EQ(names_in(dir_ / "png"), (std::vector<std::string>{"step_001_2.png", "step_002_1.png"}));
    EXPECT_EQ(png->output_path, (dir_ / "png").string());
    EXPECT_EQ(png->file_size_bytes, std::filesystem::file_size(dir_ / "png" / "step_001_2.png") +
                                        std::filesystem::file_size(dir_ / "png" / "step_002_1.png"));
    ASSERT_TRUE(run("jpeg", dir_ / "jpeg"));
    EXPECT_EQ(names_in(dir_ / "jpeg"), (std::vector<std::string>{"step_001_2.jpg", "step_002_1.jpg"}));
    const auto [status, kind] = test::run_tool("file -b '" + (dir_ / "jpeg" / "step_002_1.jpg").string() + "'");
    EXPECT_NE(kind.find("JPEG"), std::string::npos) << kind;

    guide.items.clear();
    const auto empty = run("png", dir_ / "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->file_size_bytes, 0u);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "empty"));
}

// A picture set or a document whose export fails half-way, at a broken stored picture (a document
// leaves that one out) or at a folder where a later picture goes, leaves every earlier file as it
// was and nothing new: no file takes its name before all are written.
TEST_F(WriterFiles, AFailedMultiFileExportLeavesTheEarlierFilesAsTheyWere) {
    const auto earlier_pictures = pictures;
    const struct Case {
        std::string format;
        std::filesystem::path output;
        std::string folder;  // of the files, under dir_
        std::string in_the_way;  // the later file a folder stands in for; none: a broken picture
    } cases[] = {{"png", "png", "png", ""},
                 {"png", "png", "png", "step_002_1.png"},
                 {"markdown", "md/guide.md", "md", "images/guide_step_002_1.png"}};
    for (const auto& [format, output, folder, in_the_way] : cases) {
        pictures = earlier_pictures;
        ASSERT_TRUE(run(format, dir_ / output));
        if (!in_the_way.empty()) {
            std::filesystem::remove(dir_ / folder / in_the_way);
            std::filesystem::create_directories(dir_ / folder / in_the_way / "kept");
        }
        const auto earlier = test::contents_in(dir_ / folder);
        pictures["images/cap-1a.png"] = test::png_picture(30, 20);  // the first file would change
        if (in_the_way.empty()) pictures["images/cap-last.png"] = {1, 2, 3};
        const auto failed = run(format, dir_ / output);
        ASSERT_FALSE(failed) << format << " " << in_the_way;
        EXPECT_EQ(failed.error().kind, ExportErrorKind::OutputFailed);
        if (in_the_way.empty()) {
            EXPECT_TRUE(failed.error().detail.starts_with("画像読み込み失敗: ")) << failed.error().detail;
        }
        EXPECT_EQ(test::contents_in(dir_ / folder), earlier) << format << " " << in_the_way;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ / folder)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        }
        std::filesystem::remove_all(dir_ / folder);
    }
}

TEST_F(WriterFiles, MarkdownWritesTopLevelItemsAndPictureFiles) {
    model::ExportOptions options;
    options.include_checkboxes = true;
    const auto result = run("markdown", dir_ / "out" / "guide.md", options);
    ASSERT_TRUE(result) << message(result.error());
    const auto text = test::read_text_file(dir_ / "out" / "guide.md");
    EXPECT_EQ(text,
              "# 経費精算の手順\n\n## 準備\n\n- [ ] **ステップ 1**: 設定を開きます\n\n"
              "![ステップ 1](./images/guide_step_001_1.png)\n\n![ステップ 1](./images/guide_step_001_2.png)\n\n"
              "> [warning] 保存を忘れずに\n\n### 分岐: 結果による分岐\n\n- [ ] **ステップ 2**: 閉じます\n\n"
              "![ステップ 2](./images/guide_step_002_1.png)\n\n");
    EXPECT_EQ(result->file_size_bytes, text.size());
    EXPECT_EQ(names_in(dir_ / "out" / "images"),
              (std::vector<std::string>{"guide_step_001_1.png", "guide_step_001_2.png", "guide_step_002_1.png"}));
}

// Picture names keep the document's letters; only what cannot stand in a file name or a link is
// replaced, and then a hash of the whole stem keeps the names apart.
TEST(MarkdownPictureNames, StemsKeepTheirLettersAndStayApart) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"guide", "guide"},
        {"手順", "手順"},
        {"報告", "報告"},
        {"a b (2)#1%", "a b (2)#1%"},
        {"a:b", "a_b_" + util::sha256_hex(util::text_bytes("a:b")).substr(0, 8)},
        {"a_b", "a_b"},
        {"..hidden.v2", "__hidden.v2_" + util::sha256_hex(util::text_bytes("..hidden.v2")).substr(0, 8)},
        {"x/\\*?\"<>|\t\x7f\u0085",
         "x" + std::string(11, '_') + "_" + util::sha256_hex(util::text_bytes("x/\\*?\"<>|\t\x7f\u0085")).substr(0, 8)},
        {"\xff\xfe"
         "a",
         "__a_" + util::sha256_hex(util::text_bytes("\xff\xfe"
                                                    "a"))
                      .substr(0, 8)},
    };
    for (const auto& [stem, expected] : cases) EXPECT_EQ(markdown_picture_stem(stem), expected) << stem;
    EXPECT_NE(markdown_picture_stem("a:b"), markdown_picture_stem("a*b"));
    EXPECT_EQ(markdown_link_destination("./images/手順 (1)#2%_step_001_1.png"),
              "./images/手順%20%281%29%232%25_step_001_1.png");
}

// The URL-decoded sources of the pictures in `html`, in order.
std::vector<std::string> picture_sources(const std::string& html) {
    std::vector<std::string> sources;
    const std::regex source("<img[^>]* src=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), source); it != std::sregex_iterator(); ++it) {
        const std::string encoded = (*it)[1];
        std::string decoded;
        for (std::size_t i = 0; i < encoded.size(); ++i) {
            if (encoded[i] == '%' && i + 2 < encoded.size()) {
                decoded.push_back(static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16)));
                i += 2;
            } else {
                decoded.push_back(encoded[i]);
            }
        }
        sources.push_back(decoded);
    }
    return sources;
}

// Documents of other guides in one folder, whatever the script of their names, each show their own
// pictures as Markdown readers render them.
TEST_F(WriterFiles, MarkdownDocumentsInOneFolderShowTheirOwnPictures) {
    const struct Reader {
        std::string name;
        std::string command;  // the document's path follows
    } readers[] = {{"python-markdown", "/usr/bin/python3 -m markdown "},
                   {"marked", "cd '" ZV_SOURCE_DIR "/frontend' && node -e "
                              "\"process.stdout.write(require('marked').marked.parse("
                              "require('fs').readFileSync(process.argv[1], 'utf8')))\" "}};
    const std::vector<std::string> documents = {"手順.md", "報告.md", "a b (1).md", "a:b.md", "a_b.md"};
    std::map<std::string, std::vector<std::string>> shown;  // document: its pictures, each alone in a folder
    for (std::size_t i = 0; i < documents.size(); ++i) {
        pictures["images/cap-1a.png"] = test::png_picture(30, 20, static_cast<std::uint8_t>(i));  // its own
        const auto alone = dir_ / "alone" / std::to_string(i);
        ASSERT_TRUE(run("markdown", alone / "guide.md"));
        for (const auto& name : names_in(alone / "images"))
            shown[documents[i]].push_back(test::read_text_file(alone / "images" / name));
        ASSERT_TRUE(run("markdown", dir_ / "out" / documents[i]));
    }
    for (const auto& reader : readers) {
        for (const auto& document : documents) {
            const auto [status, html] = test::run_tool(reader.command + "'" + (dir_ / "out" / document).string() + "'");
            ASSERT_EQ(status, 0) << reader.name << ": " << html;
            std::vector<std::string> found;
            for (const auto& source : picture_sources(html))
                found.push_back(test::read_text_file(dir_ / "out" / source));
            EXPECT_EQ(found, shown[document]) << reader.name << " " << document << "\n" << html;
        }
    }
}

// What exports left in the folders they write to when their process died goes with the next export
// into that folder: their marked waiting folders. What a running export holds there stays, and so
// does whatever another program or the user keeps there, however it is named: folders with files,
// one of them named as a waiting folder, and loose files, among them temporary files named after
// the very file the export writes, one idle and one open in a program that is still writing it. The
// export writes its file new, then over itself.
TEST_F(WriterFiles, TheNextExportRemovesOnlyWhatDeadExportsLeftInItsFolders) {
    const struct Case {
        std::string format;
        std::string output;                // in the case's folder; none: the folder itself
        std::vector<std::string> folders;  // that the export writes to, in the case's folder
    } cases[] = {{"markdown", "guide.md", {"", "images"}},
                 {"png", "", {""}},
                 {"json", "", {"", "images"}},
                 {"pdf", "report.pdf", {""}},
                 {"docx", "report.docx", {""}}};
    for (const auto& [format, output, folders] : cases) {
        const auto out = dir_ / format;
        std::vector<std::filesystem::path> left;
        for (const auto& folder : folders) {
            std::filesystem::create_directories(out / folder);
            const auto name = test::abandoned_temporary_folder(out / folder, "zentrovale-export");
            ASSERT_FALSE(name.empty()) << format;
            left.push_back(out / folder / name);
        }
        const std::string stem = "." + (output.empty() ? std::string("report.pdf") : output);
        const std::map<std::string, std::string> foreign = {{".zentrovale-export.0123456789ab.tmp/0", "the user's"},
                                                            {".mynotes.0123456789ab.tmp", "notes"},
                                                            {".backup.a1b2c3d4e5f6.tmp/notes.txt", "backup"},
                                                            {stem + ".abcdefabcdef.tmp", "idle"}};
        for (const auto& [file, text] : foreign) {
            std::filesystem::create_directories((out / file).parent_path());
            test::write_text_file(out / file, text);
        }
        const auto writing = out / (stem + ".0123456789ab.tmp");
        const test::HeldChild writer([&] {
            static util::FileDescriptor file;  // open, and not locked, until the process is killed
            file = util::FileDescriptor(::open(writing.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
            return file.get() >= 0 && util::write_all(file.get(), util::text_bytes("draft"));
        });
        ASSERT_TRUE(writer.holding()) << format;
        const auto running = util::TemporaryFolder::create(out, "zentrovale-export");
        ASSERT_TRUE(running);

        for (int i = 0; i < 2; ++i) ASSERT_TRUE(run(format, output.empty() ? out : out / output)) << format;
        for (const auto& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << format << " " << path;
        EXPECT_TRUE(std::filesystem::exists(running->path())) << format;
        for (const auto& [file, text] : foreign)
            EXPECT_EQ(test::read_text_file(out / file), text) << format << " " << file;
        EXPECT_EQ(test::read_text_file(writing), "draft") << format;
        std::set<std::string> hidden;  // the exports left nothing of their own
        for (const auto& name : names_in(out)) {
            if (name.starts_with('.')) hidden.insert(name);
        }
        EXPECT_EQ(hidden, (std::set<std::string>{".backup.a1b2c3d4e5f6.tmp", ".mynotes.0123456789ab.tmp",
                                                 ".zentrovale-export.0123456789ab.tmp", stem + ".abcdefabcdef.tmp",
                                                 writing.filename(), running->path().filename()}))
            << format;
    }
}

TEST_F(WriterFiles, MarkdownEmbeddedPicturesWriteNoFolder) {
    model::ExportOptions options;
    options.markdown_embed_base64 = true;
    ASSERT_TRUE(run("markdown", dir_ / "guide.md", options));
    const auto text = test::read_text_file(dir_ / "guide.md");
    EXPECT_NE(text.find("![ステップ 2](data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"guide.md"});
}

TEST(Markdown, MissingTextsLeaveNoLinesAndTheTitleFallsBack) {
    model::GuideDocument guide;
    guide.items = {model::GuideItem{model::SectionItem{"s", {{"en-US", "Prep"}}}},
                   model::GuideItem{model::CalloutItem{"c", "tip", {{"en-US", "Hint"}}}},
                   model::GuideItem{model::StepItem{}}};
    const auto text = render_markdown(guide, {}, std::nullopt, false, false, {});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "# 無題の手順書\n\n**ステップ 1**: \n\n");
}

}  // namespace
}  // namespace zv::exporter
