/*
 * Fills a folder with small pictures, imports it into the fixture's vault, and checks the returned
 * guide against its stored copy, or the error against what is left in the vault. The folder is
 * read anew at each import, so one test can add, damage or remove files between calls and import
 * again. The last test needs neither folder nor vault: it calls the functions that build guides,
 * captures and steps directly, for the other kinds of import.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "image/image_codec.hpp"
#include "import_fixture.hpp"
#include "importer/image_folder_import.hpp"
#include "importer/imported_guide.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/library_index.hpp"

namespace zv::importer {
namespace {

class ImageFolderImportTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        std::filesystem::create_directories(folder());
    }

    // Beside the vault, not inside it, so the vault's own files are never taken for input.
    std::filesystem::path folder() const { return dir_ / "pictures"; }

    // One opaque colour, four bytes for each pixel: 40 x 30 gives 1,200 pixels and 4,800 bytes.
    static zv::image::RgbaImage picture(std::uint32_t width, std::uint32_t height, std::uint8_t red) {
        zv::image::RgbaImage image{width, height, {}};
        for (std::uint32_t i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {red, 20, 30, 255});
        return image;
    }

    void put(const std::string& name, const std::vector<std::uint8_t>& bytes) { write(folder() / name, bytes); }
    void put_png(const std::string& name, std::uint32_t width, std::uint32_t height) {
        put(name, *zv::image::encode_png(picture(width, height, 200)));
    }

    Result<model::GuideDocument, ImportError> import(const std::string& language = "ja-JP",
                                                     const std::string& title = "取り込み") {
        return import_image_folder(folder(), title, language, *vault_, clock_);
    }
};

TEST_F(ImageFolderImportTest, OneStepPerPictureInPathOrder) {
    // Seven entries, of which three count. The extension matches in either case, other extensions
    // are passed over, a name that is only ".png" has no extension to std::filesystem, and d.png
    // is a folder.
    put_png("b.PNG", 40, 30);
    put("a.jpeg", *zv::image::encode_jpeg(picture(20, 10, 90)));
    put("photo.png", *zv::image::encode_jpeg(picture(17, 16, 10)));  // JPEG content under a PNG name
    put("c.gif", {'G', 'I', 'F'});
    put("notes.txt", {'x'});
    put(".png", {'x'});
    std::filesystem::create_directories(folder() / "d.png");

    const auto guide = import();
    ASSERT_TRUE(guide) << guide.error().message;
    ASSERT_EQ(guide->items.size(), 3U);
    // The number is the place in sorted order, and the name is the file's without its extension.
    EXPECT_EQ(sentence(guide->items[0], "ja-JP"), "手順 1: a の画面を確認します。");
    EXPECT_EQ(sentence(guide->items[1], "ja-JP"), "手順 2: b の画面を確認します。");
    EXPECT_EQ(sentence(guide->items[2], "ja-JP"), "手順 3: photo の画面を確認します。");

    const auto& first = capture_of(guide->items[0]);
    EXPECT_EQ(first.width, 20U);
    EXPECT_EQ(first.height, 10U);
    EXPECT_EQ(first.display_id, "display-1");
    EXPECT_TRUE(first.id.starts_with("cap-imp-"));
    EXPECT_EQ(first.image_file, "images/" + first.id + ".png");
    // Reads the picture back through the vault by the name the capture records, so a capture
    // pointing at the wrong file would fail here.
    const auto stored = storage::load_capture_image(*vault_, first.image_file);
    ASSERT_TRUE(stored);
    const auto decoded = zv::image::decode_image(*stored);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 20U);

    // The guide: the image-folder kind's values, one import time everywhere, stored in the library.
    EXPECT_TRUE(guide->guide_id.starts_with("guide-"));
    EXPECT_EQ(guide->mode, model::GuideMode::HowTo);
    EXPECT_EQ(guide->metadata.title, (model::LocalizedText{{"ja-JP", "取り込み"}}));
    EXPECT_EQ(guide->metadata.author, "画像インポート");
    EXPECT_EQ(guide->metadata.tags, std::vector<std::string>{"画像取り込み"});
    EXPECT_FALSE(guide->metadata.subtitle);
    // The steps share the guide's creation time exactly, so the clock's value must be taken once
    // and reused.
    for (const auto& item : guide->items) {
        const auto& step = std::get<model::StepItem>(item.value);
        EXPECT_TRUE(step.id.starts_with("step-imp-"));
        EXPECT_EQ(step.action.type, "manual");
        EXPECT_EQ(step.action.timestamp, guide->metadata.created_at);
    }
    EXPECT_EQ(guide->metadata.updated_at, guide->metadata.created_at);
    const auto loaded = storage::load_guide(*vault_, guide->guide_id);
    ASSERT_TRUE(loaded);
    // Compares the whole document, so a field lost or changed in storing shows up even if no line
    // above checks it.
    EXPECT_EQ(*loaded, *guide);
}

TEST_F(ImageFolderImportTest, PathsSortByTheirBytes) {
    for (const char* name : {"IMG_2.png", "a.png", "IMG_10.png", "B.png"}) put_png(name, 16, 16);
    const auto guide = import("en-US");
    ASSERT_TRUE(guide);
    std::vector<std::string> sentences;
    for (const auto& item : guide->items) sentences.push_back(sentence(item, "en-US"));
    EXPECT_EQ(sentences, (std::vector<std::string>{"Step 1: Check B.", "Step 2: Check IMG_10.", "Step 3: Check IMG_2.",
                                                   "Step 4: Check a."}));
}

TEST_F(ImageFolderImportTest, SentencesAndStems) {
    // Only the last extension is cut off, so archive.old.png keeps archive.old.
    put_png("archive.old.png", 16, 16);
    put_png("b.png", 16, 16);
    put_png("login.png", 16, 16);
    const auto english = import("en-US");
    ASSERT_TRUE(english);
    EXPECT_EQ(sentence(english->items[0], "en-US"), "Step 1: Check archive.old.");
    EXPECT_EQ(sentence(english->items[2], "en-US"), "Step 3: Check login.");
    // The English sentence needs the exact spelling en-US. With en-us the sentence is the Japanese
    // one, yet it is still filed under the language as given, and an empty title is kept as it is.
    const auto lower_case = import("en-us", "");
    ASSERT_TRUE(lower_case);
    EXPECT_EQ(sentence(lower_case->items[2], "en-us"), "手順 3: login の画面を確認します。");
    EXPECT_EQ(lower_case->metadata.title, (model::LocalizedText{{"en-us", ""}}));
}

TEST_F(ImageFolderImportTest, Failures) {
    EXPECT_EQ(import().error(), ImportError::failed("フォルダ内に PNG / JPEG 画像がありません"));
    put("notes.txt", {'x'});
    EXPECT_EQ(import().error(), ImportError::failed("フォルダ内に PNG / JPEG 画像がありません"));
    // A path to a file gives the same answer as a path that does not exist.
    EXPECT_EQ(import_image_folder(folder() / "notes.txt", "t", "ja-JP", *vault_, clock_).error(),
              ImportError::failed("フォルダが見つかりません"));
    EXPECT_EQ(import_image_folder(dir_ / "absent", "t", "ja-JP", *vault_, clock_).error(),
              ImportError::failed("フォルダが見つかりません"));

    // A damaged third picture of five, or one that claims gigapixels: nothing stays in the vault.
    for (const char* name : {"1.png", "2.png", "4.png", "5.png"}) put_png(name, 16, 16);
    // Sorts after two good pictures, so an import that stores pictures as it goes must take those
    // two back when this one fails.
    put("3.png", {'n', 'o', 't'});
    EXPECT_EQ(import().error(), ImportError::failed("unrecognised picture format (neither PNG nor JPEG)"));
    EXPECT_TRUE(vault_is_untouched());
    // A small file whose header claims 3.6 billion pixels, about 13.4 GiB at four bytes each. The
    // refusal must come from the declared size, before room is made for the pixels.
    put("3.png", test::png_declaring(60000, 60000));
    EXPECT_EQ(import().error(), ImportError::failed("画像が大きすぎます（60000 × 60000 画素、展開後の上限 512 MiB）"));
    EXPECT_TRUE(vault_is_untouched());
    // One byte over the limit. The header still claims 60000 x 60000, so getting the message about
    // the file shows that its size is checked before its header.
    std::filesystem::resize_file(folder() / "3.png", (std::uintmax_t{512} << 20) + 1);  // sparse
    EXPECT_EQ(import().error(), ImportError::failed("画像ファイルが大きすぎます: 3.png（上限 512 MiB）"));
    EXPECT_TRUE(vault_is_untouched());

    // A locked vault stores nothing and says why.
    std::filesystem::remove(folder() / "3.png");
    const storage::OpenVault locked(root(), false);
    EXPECT_EQ(import_image_folder(folder(), "t", "ja-JP", locked, clock_).error(),
              ImportError::failed("まだ初期設定が完了していません"));
}

// A plain test without the fixture, as these functions are given no vault. It pins the values in
// which the kinds differ, such as the author, which is empty for video.
TEST(ImportedGuideTest, EachKindFillsItsOwnValues) {
    const auto psr = new_imported_guide(step_recorder_import(), "en-US", "rec", "T");
    EXPECT_EQ(psr.mode, model::GuideMode::ProblemReport);
    EXPECT_EQ(psr.metadata.subtitle, (model::LocalizedText{{"en-US", "psr.exe 形式から変換"}}));
    EXPECT_EQ(psr.metadata.author, "PSRインポート");
    EXPECT_EQ(psr.metadata.brand_color, "#2563EB");
    EXPECT_EQ(psr.system_context, (model::SystemContext{"Windows 11", "x64", 8.0, {}}));

    const auto video = new_imported_guide(video_frame_import(), "ja-JP", "", "T");
    EXPECT_EQ(video.metadata.author, "");
    EXPECT_EQ(video.metadata.tags, std::vector<std::string>{"video-import"});
    EXPECT_EQ(video.system_context, (model::SystemContext{"Windows", "x64", 0.0, {}}));
    EXPECT_EQ(video.languages, std::vector<std::string>{"ja-JP"});

    // A video frame's picture is named by a UUID of its own, not by the capture id.
    const auto frame = new_imported_capture(video_frame_import(), "hash", 4, 3);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->id.starts_with("cap-"));
    EXPECT_EQ(frame->display_id, "video-import");
    // Not found anywhere in the file name, in contrast to the folder import, where the name is
    // made from the capture id.
    EXPECT_EQ(frame->image_file.find(frame->id), std::string::npos);
    EXPECT_TRUE(frame->image_file.starts_with("images/") && frame->image_file.ends_with(".png"));
    const auto step = new_imported_step(video_frame_import(), "ja-JP", "s", "T", std::nullopt);
    ASSERT_TRUE(step);
    // The second check is needed because an id starting with step-psr- also starts with step-.
    EXPECT_TRUE(step->id.starts_with("step-") && !step->id.starts_with("step-psr-"));
    // Passing no capture still gives a valid step, one with an empty list.
    EXPECT_TRUE(step->captures.empty());
}

}  // namespace
}  // namespace zv::importer
