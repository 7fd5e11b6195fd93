/*
 * Runs whole exports of a mixed guide and reads the written files back, then tests the caption
 * sentences on their own. The fixture's token is valid, so run goes straight to the writer for the
 * format, and the output lands under one folder named out. The caption tests skip the runner: they
 * fill a map from the guide's items and look at which capture got which sentence. That map refers
 * to captures inside the guide, so the guide has to stay alive and unmoved while the map is in
 * use.
 */
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "exporter/export_runner.hpp"
#include "exporter/exported_captures.hpp"
#include "exporter/packages/json_folder.hpp"
#include "exporter/picture/caption_texts.hpp"
#include "exporter/picture/render.hpp"
#include "image/image_codec.hpp"
#include "picture_fixture.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"

namespace zv::exporter {
namespace {

// Serves as both the token's expiry and the current time, so the runs happen in the last accepted
// second.
constexpr std::int64_t kNow = 1'000;

using test::read_text_file;

class ExportRunner : public test::TempFolderTest {
protected:
    Result<model::ExportResult, ExportError> run(std::string_view format, const model::ExportOptions& options = {}) {
        // The entry takes the guide's id at the time of the call, so the token matches whatever a
        // test has done to the guide. Runs within one test share the path and write over each
        // other's files.
        return run_export(guide, pictures, format, (dir_ / "out").string(), options, "prv-1",
                          PrivacyTokenEntry{"prv-1", guide.guide_id, kNow}, kNow);
    }

    model::GuideDocument guide = fixtures::make_mixed_guide();
    PictureMap pictures;
};

TEST_F(ExportRunner, JsonFolderHoldsTheGuideAndTheStoredPicturesUnchanged) {
    // These bytes are no real PNG data, which works because this format copies pictures without
    // decoding them.
    pictures = {{"images/cap-1a.png", {1, 2, 3}}, {"images/cap-last.png", {4, 5}}, {"images/not-shown.png", {6}}};
    const auto result = run("json");
    ASSERT_TRUE(result) << message(result.error());
    EXPECT_EQ(result->output_path, (dir_ / "out" / "guide.json").string());
    const auto text = read_text_file(dir_ / "out" / "guide.json");
    EXPECT_EQ(text, format_guide_json(guide));
    // The size adds up what was written: the JSON text plus 3 and 2 picture bytes. The single byte
    // of not-shown.png is not part of it.
    EXPECT_EQ(result->file_size_bytes, text.size() + 5);
    EXPECT_EQ(read_text_file(dir_ / "out" / "images" / "cap-1a.png"), std::string("\1\2\3"));
    EXPECT_EQ(read_text_file(dir_ / "out" / "images" / "cap-last.png"), std::string("\4\5"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "images" / "not-shown.png"));  // no capture shows it
}

TEST_F(ExportRunner, JsonFolderPictureNamesNeverLeaveTheImagesFolder) {
    // In turn: climbing with slashes, a last part that is just dots, climbing with backslashes,
    // and a byte that is not valid UTF-8.
    const std::vector<std::string> names = {"../../escape.png", "images/..", "images\\..\\win.png", "bad\xff"};
    std::size_t next = 0;
    for_each_exported_capture(guide.items, [&](model::CaptureItem& capture) {
        // Captures after the fourth keep their own names, for which no picture is loaded, so they
        // add no file.
        if (next < names.size()) capture.image_file = names[next++];
    });
    for (std::size_t i = 0; i < names.size(); ++i) pictures[names[i]] = {static_cast<std::uint8_t>(i + 1)};
    ASSERT_TRUE(run("json"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "escape.png"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "images" / "escape.png"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "images" / "win.png"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "images" / "image.png"));
    // The climbing names keep their last part, and image.png is the fallback for a name that
    // leaves nothing usable. Three entries from four names mean that nothing was written under a
    // further name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "out" / "images"), {}), 3);
}

TEST_F(ExportRunner, AuthorOverrideIsTrimmedAndNeverChangesTheCallersGuide) {
    const auto author_in_export = [&](std::optional<std::string> author) {
        model::ExportOptions options;
        options.author = std::move(author);
        EXPECT_TRUE(run("json", options));
        // The closing quote is part of the search, so an author still carrying its blanks would
        // not match.
        return read_text_file(dir_ / "out" / "guide.json").find("\"author\": \"" + std::string("佐藤") + "\"") !=
               std::string::npos;
    };
    EXPECT_TRUE(author_in_export("  佐藤\u3000"));
    // Each run rewrites guide.json, so the name from the run before can turn up again only if it
    // had been kept somewhere.
    EXPECT_FALSE(author_in_export("   "));
    EXPECT_FALSE(author_in_export(std::nullopt));
    EXPECT_EQ(guide.metadata.author, "山田");
}

TEST_F(ExportRunner, FormatIdsAreExactAndUnknownOnesAreNamed) {
    for (const std::string format : {"PNG", "Json", "", "xyz"}) {
        // Case alone separates PNG and Json from ids that work, and the error carries the id as it
        // was asked for.
        const auto refused = run(format);
        ASSERT_FALSE(refused) << format;
        EXPECT_EQ(refused.error(), ExportError::unsupported_format(format));
    }
}

TEST_F(ExportRunner, CaptionBandsReachThePicturesRenderedAhead) {
    // The picture set renders on the queue's threads: the runner's caption map has to get there.
    pictures = pictures_for(fixtures::mixed_guide_image_files());
    const auto bottom_left_red = [&](std::optional<std::string> caption_style) {
        model::ExportOptions options;
        options.caption_style = std::move(caption_style);
        EXPECT_TRUE(run("png", options));
        const auto bytes = read_text_file(dir_ / "out" / "step_001_1.png");
        const auto picture =
            image::decode_image(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_TRUE(picture);
        // The last row's first pixel starts at (height - 1) * width * 4, and its first byte is
        // red. The cast makes the whole product a size_t. A failed decode has already been
        // reported above and yields 0.
        return picture ? picture->pixels[(std::size_t{picture->height} - 1) * picture->width * 4] : 0;
    };
    // Without a caption style the picture's own red of 200 shows in the corner; the telop band
    // covers it with something darker.
    EXPECT_EQ(bottom_left_red(std::nullopt), 200);
    EXPECT_LT(bottom_left_red("telop"), 200);
}

TEST_F(ExportRunner, TheExportingThreadKeepsNoPicturesMemoryAfterwards) {
    // The problem report renders its pictures on the exporting thread itself, which then lives on.
    pictures = pictures_for(fixtures::mixed_guide_image_files());
    ASSERT_TRUE(run("problem_report_zip"));
    EXPECT_EQ(spare_pixel_bytes(), 0u);
}

// The caption map's sentences by the picture file of their capture, for a guide whose captures each
// show a picture of their own.
std::map<std::string, std::string> captions_by_file(const model::GuideDocument& guide) {
    // The keys are addresses of captures inside the guide, so the sentences are copied out under
    // file names that stay valid without it.
    CaptionMap captions;
    collect_caption_texts(guide.items, guide.source_language, captions);
    std::map<std::string, std::string> by_file;
    // emplace keeps the first sentence when a file name comes up twice, hence the need for
    // separate pictures.
    for (const auto& [capture, sentence] : captions) by_file.emplace(capture->image_file, sentence);
    return by_file;
}

TEST(CaptionTexts, EveryExportedCaptureGetsItsStepsSentence) {
    auto guide = fixtures::make_mixed_guide();
    const std::map<std::string, std::string> expected = {
        {"images/cap-1a.png", "設定を開きます"},
        {"images/cap-1b.png", "設定を開きます"},
        {"images/cap-sub1.png", "メニューを選びます"},
        // A sub-step without a sentence in the guide's language takes its first language's.
        {"images/cap-sub2.png", "Pick the entry"},
        {"images/cap-b1.png", "完了を確認"},
        {"images/cap-inner.png", "内側の手順"},
        {"images/cap-last.png", "閉じます"},
    };
    EXPECT_EQ(captions_by_file(guide), expected);

    // Blank sentences: the sub-step carries its parent's, a step without any maps nothing.
    auto& first = std::get<model::StepItem>(guide.items[1].value);
    // One blank entry leaves no other language to fall back on, so the parent's sentence is next
    // in line.
    first.sub_steps[1].text = {{"ja-JP", {.instruction = " \t"}}};
    // A top-level step has no parent to borrow from, so its capture gets no entry at all.
    std::get<model::StepItem>(guide.items[4].value).text.clear();
    const auto blanks = captions_by_file(guide);
    EXPECT_EQ(blanks.at("images/cap-sub2.png"), "設定を開きます");
    EXPECT_FALSE(blanks.contains("images/cap-last.png"));
}

// A duplicated step shows its original's picture under a sentence of its own.
TEST(CaptionTexts, CapturesOfOnePictureKeepTheirOwnStepsSentence) {
    auto guide = fixtures::make_mixed_guide();
    auto copy = std::get<model::StepItem>(guide.items[1].value);
    copy.text = {{"ja-JP", {.instruction = "もう一度開きます"}}};
    // This has to come before collecting: the map's keys are addresses, and an insert can move the
    // items.
    guide.items.insert(guide.items.begin() + 2, model::GuideItem{copy});
    CaptionMap captions;
    collect_caption_texts(guide.items, guide.source_language, captions);
    const auto& original = std::get<model::StepItem>(guide.items[1].value).captures[0];
    const auto& copied = std::get<model::StepItem>(guide.items[2].value).captures[0];
    // Both captures name one file, so a map by file name could hold just one of the two sentences;
    // keys by address keep them apart.
    ASSERT_EQ(original.image_file, copied.image_file);
    EXPECT_EQ(captions.at(&original), "設定を開きます");
    EXPECT_EQ(captions.at(&copied), "もう一度開きます");
}

}  // namespace
}  // namespace zv::exporter
