#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "image/image_codec.hpp"
#include "import_fixture.hpp"
#include "importer/picture_capture.hpp"
#include "importer/psr_archive_import.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/vault_error.hpp"
#include "support/deflated_zeros.hpp"
#include "support/file_size_limit.hpp"
#include "support/forged_zip.hpp"
#include "support/largest_allocation.hpp"
#include "support/psr_recording.hpp"
#include "support/test_pictures.hpp"
#include "util/allocator_hold.hpp"
#include "util/zip_writer.hpp"

namespace zv::importer {
namespace {

class PsrArchiveImportTest : public ImportTest {
protected:
    Result<model::GuideDocument, ImportError> import(const std::filesystem::path& path) {
        return import_psr_archive(path, "en-US", *vault_, clock_);
    }

    // A ZIP file of the given entries, each encrypted when a password is given.
    std::filesystem::path zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries,
                              const char* password = nullptr) {
        const auto secret = util::WipingBuffer::from_text(password ? password : "");
        util::MemoryZipSink archive;
        util::ZipWriter writer(archive, password ? &secret : nullptr);
        for (const auto& [entry, text] : entries) EXPECT_TRUE(writer.add(entry, std::string_view(text)));
        EXPECT_TRUE(writer.finish());
        const auto path = dir_ / name;
        write(path, archive.bytes);
        return path;
    }
    std::filesystem::path mht(const std::string& name, const std::string& text) {
        write(dir_ / name, text);
        return dir_ / name;
    }

    static std::string base64_of(const std::vector<std::uint8_t>& bytes) { return test::base64_lines(bytes); }
};

TEST_F(PsrArchiveImportTest, ARecordingGivesOneStepPerRecordedAction) {
    const std::string document = test::recorder_mht({
        {"User left click on \"OK (button)\" in \"Dialog\"", test::screenshot_jpeg(20)},
        {"User keyboard input in \"Search & Replace\" [Enter]", std::nullopt},
        {"User left click on \"Close\"", std::vector<std::uint8_t>{'n', 'o', 't'}},  // does not decode
        {"User right click on \"はい (button)\"", test::screenshot_jpeg(30)},
    });
    const auto path = zip("手順の記録.zip", {{"readme.txt", "x"}, {"rec/REPORT.MHT", document}});
    const auto guide = import(path);
    ASSERT_TRUE(guide) << guide.error().message;

    ASSERT_EQ(guide->items.size(), 4U);
    EXPECT_EQ(sentence(guide->items[0], "en-US"), "User left click on \"OK (button)\" in \"Dialog\"");
    EXPECT_EQ(sentence(guide->items[1], "en-US"), "User keyboard input in \"Search & Replace\" [Enter]");
    EXPECT_EQ(sentence(guide->items[3], "en-US"), "User right click on \"はい (button)\"");
    EXPECT_EQ(capture_of(guide->items[0]).width, 20U);
    EXPECT_TRUE(captures_of(guide->items[1]).empty());
    EXPECT_TRUE(captures_of(guide->items[2]).empty());
    EXPECT_EQ(capture_of(guide->items[3]).width, 30U);
    EXPECT_EQ(stored_pictures(), 2U);

    const auto& capture = capture_of(guide->items[0]);
    EXPECT_TRUE(capture.id.starts_with("cap-psr-"));
    EXPECT_EQ(capture.image_file, "images/" + capture.id + ".png");
    EXPECT_EQ(capture.display_id, "display-1");
    const auto stored = storage::load_capture_image(*vault_, capture.image_file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(image::decode_image(*stored)->width, 20U);

    // The guide: the ZIP file's own name, the step-recorder kind's values, one import time.
    EXPECT_EQ(guide->metadata.title, (model::LocalizedText{{"en-US", "手順の記録"}}));
    EXPECT_EQ(guide->mode, model::GuideMode::ProblemReport);
    EXPECT_EQ(guide->metadata.subtitle, (model::LocalizedText{{"en-US", "psr.exe 形式から変換"}}));
    EXPECT_EQ(guide->metadata.tags, std::vector<std::string>{"PSR取り込み"});
    EXPECT_EQ(guide->metadata.updated_at, guide->metadata.created_at);
    for (const auto& item : guide->items) {
        const auto& step = std::get<model::StepItem>(item.value);
        EXPECT_TRUE(step.id.starts_with("step-psr-"));
        EXPECT_EQ(step.action.type, "manual");
        EXPECT_EQ(step.action.timestamp, guide->metadata.created_at);
        EXPECT_FALSE(step.text.at("en-US").edited);
    }
    const auto loaded = storage::load_guide(*vault_, guide->guide_id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, *guide);

    // A second import of the same recording is a guide of its own.
    const auto again = import(path);
    ASSERT_TRUE(again);
    EXPECT_NE(again->guide_id, guide->guide_id);
}

TEST_F(PsrArchiveImportTest, WithoutTheReportTextsAndPicturesArePairedByPosition) {
    const auto picture = [](std::uint32_t width) { return test::base64_lines(test::screenshot_jpeg(width)); };
    const std::string undecodable = test::base64_lines({'n', 'o', 't'});
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::string> pictures;
        std::vector<std::string> sentences;
        std::vector<std::uint32_t> widths;  // 0: no capture
    };
    const std::vector<Case> cases = {
        {{"Step one", "Step two", "Step three"},
         {picture(16), picture(17), picture(18), picture(19), picture(20)},
         {"Step one", "Step two", "Step three", "PSR 取り込みステップ 4", "PSR 取り込みステップ 5"},
         {16, 17, 18, 19, 20}},
        {{"a1a", "b2b", "c3c", "d4d", "e5e"},
         {picture(16), picture(17)},
         {"a1a", "b2b", "c3c", "d4d", "e5e"},
         {16, 17, 0, 0, 0}},
        {{"はい", "OK", "いいえ"},
         {picture(16), undecodable, picture(18)},
         {"はい", "いいえ", "PSR 取り込みステップ 3"},
         {16, 0, 18}},
    };
    for (const auto& [texts, pictures, sentences, widths] : cases) {
        const auto guide = import(mht("rec.day1.mht", test::line_scan_mht(texts, pictures)));
        ASSERT_TRUE(guide) << guide.error().message;
        EXPECT_EQ(guide->metadata.title, (model::LocalizedText{{"en-US", "rec.day1"}}));
        ASSERT_EQ(guide->items.size(), sentences.size());
        for (std::size_t i = 0; i < sentences.size(); ++i) {
            EXPECT_EQ(sentence(guide->items[i], "en-US"), sentences[i]) << i;
            const auto& captures = captures_of(guide->items[i]);
            EXPECT_EQ(captures.empty() ? 0U : captures[0].width, widths[i]) << i;
        }
    }
}

TEST_F(PsrArchiveImportTest, StepsShowingTheSamePictureShareOneStoredCopy) {
    // 300 steps over two pictures, each written out again for every step that shows it.
    const std::string first = test::base64_lines(test::screenshot_jpeg(20));
    const std::string second = test::base64_lines(test::screenshot_jpeg(30));
    std::vector<std::string> pictures;
    for (int i = 0; i < 300; ++i) pictures.push_back(i % 3 == 2 ? second : first);
    const auto guide = import(mht("many.mht", test::line_scan_mht({}, pictures)));
    ASSERT_TRUE(guide) << guide.error().message;
    ASSERT_EQ(guide->items.size(), 300U);
    EXPECT_EQ(stored_pictures(), 2U);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < guide->items.size(); ++i) {
        const auto& capture = capture_of(guide->items[i]);
        ids.insert(capture.id);
        EXPECT_EQ(capture.image_file, capture_of(guide->items[i % 3 == 2 ? 2 : 0]).image_file) << i;
        EXPECT_EQ(capture.width, i % 3 == 2 ? 30U : 20U);
    }
    EXPECT_EQ(ids.size(), 300U);  // every step has a capture of its own over the shared picture

    // A recording of more steps than any real one is refused before a capture is made.
    std::vector<std::string> texts(5001);
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = "Step " + std::to_string(i + 1);
    EXPECT_EQ(import(mht("huge.mht", test::line_scan_mht(texts, {first}))).error(),
              ImportError::failed("ステップが多すぎます（5001 件、上限 5000 件）"));
}

TEST_F(PsrArchiveImportTest, PicturesDeclaringMoreThanAnImportDecodesAreRefused) {
    // 300 distinct screenshots whose headers each declare about 8000 x 8000 pixels (256 MB decoded,
    // within what one picture may take), 77 GB together.
    std::vector<std::string> pictures;
    for (std::uint32_t i = 0; i < 300; ++i) pictures.push_back(base64_of(test::png_declaring(8000, 8000 - i)));
    EXPECT_EQ(import(mht("large.mht", test::line_scan_mht({}, pictures))).error(),
              ImportError::failed("記録の画像が大きすぎます（展開後の画像の合計の上限 64 GiB）"));
    EXPECT_TRUE(no_guide_stored());
    EXPECT_EQ(stored_pictures(), 0U);

    // A long recording on a 4K screen is no such file: 600 different screenshots of 3840 x 2160,
    // 20 GB decoded, fit in what one import decodes, counted from their headers as the import counts.
    DecodeBudget budget;
    for (int i = 0; i < 600; ++i) EXPECT_TRUE(budget.take(test::png_declaring(3840, 2160))) << i;

    // One such picture written out for every step counts once (and, having no pixel data, leaves
    // its steps without captures).
    const std::vector<std::string> repeated(70, pictures[0]);
    const auto guide = import(mht("repeated.mht", test::line_scan_mht({}, repeated)));
    ASSERT_TRUE(guide) << guide.error().message;
    EXPECT_EQ(guide->items.size(), 70U);
}

TEST_F(PsrArchiveImportTest, TheExtensionSaysWhatTheFileIs) {
    const std::string document = test::line_scan_mht({"Step one"}, {});
    for (const char* name : {"a.ZIP", "b.Mht", "c.MHTML"}) {
        const auto path = std::string(name).ends_with("ZIP") ? zip(name, {{"r.mht", document}}) : mht(name, document);
        const auto guide = import(path);
        ASSERT_TRUE(guide) << name << ": " << guide.error().message;
        EXPECT_EQ(sentence(guide->items[0], "en-US"), "Step one");
    }
    // Refused without being read: none of these files exists.
    for (const char* name : {"page.html", "notes.txt", "recording", ".mht"}) {
        EXPECT_EQ(import(dir_ / name).error(), ImportError::unsupported_format()) << name;
    }
}

TEST_F(PsrArchiveImportTest, Failures) {
    const std::string document = test::line_scan_mht({"Step one"}, {});
    const std::string utf16("\xFF\xFE<\0p\0>\0", 8);
    // A document larger than any recording's, as a file (sparse) and as an entry that declares it.
    const auto huge = mht("huge.mht", "");
    std::filesystem::resize_file(huge, (std::uintmax_t{1} << 30) + 1);
    auto declared = test::honest_entry("rec/huge.mht", document, false);
    declared.size = (std::uint32_t{1} << 30) + 1;
    const auto huge_entry = dir_ / "huge.zip";
    write(huge_entry, test::forge_zip({declared}));
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {dir_ / "missing.zip", "No such file or directory (os error 2)"},
        {dir_ / "missing.mht", "No such file or directory (os error 2)"},
        {mht("fake.zip", "not an archive"), "invalid Zip archive: Not a zip archive"},
        {zip("page.zip", {{"main.htm", document}}), "ZIP内に .mht ファイルが見つかりません"},
        {zip("locked.zip", {{"r.mht", document}}, "secret"), "ZIP内に .mht ファイルが見つかりません"},
        {mht("utf16.mht", utf16), "stream did not contain valid UTF-8"},
        {zip("utf16.zip", {{"r.mhtml", utf16}}), "stream did not contain valid UTF-8"},
        {mht("empty.mht", "<html><body>nothing here</body></html>"), "有効なステップが見つかりませんでした"},
        {huge, "記録のファイルが大きすぎます: huge.mht（上限 1 GiB）"},
        {huge_entry, "記録のファイルが大きすぎます: rec/huge.mht（上限 1 GiB）"},
    };
    for (const auto& [path, message] : cases) EXPECT_EQ(import(path).error(), ImportError::failed(message)) << path;
    EXPECT_TRUE(no_guide_stored());
    EXPECT_EQ(stored_pictures(), 0U);

    // Of two documents the first in directory order is read.
    const auto two =
        import(zip("two.zip", {{"a.mht", document}, {"b.mht", test::line_scan_mht({"x1", "y2", "z3"}, {})}}));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->items.size(), 1U);
}

// Text that deflates about eightyfold, as a long action text of varied words might: the same 8 KiB
// of letters and spaces over and over.
std::vector<std::uint8_t> eightyfold_text(std::size_t size) {
    std::vector<std::uint8_t> pattern(8 << 10);
    std::uint32_t state = 5;
    for (auto& c : pattern) c = " etaoinshrdlucmfw"[((state = state * 1103515245 + 12345) >> 16) % 17];
    std::vector<std::uint8_t> text(size);
    for (std::size_t i = 0; i < size; ++i) text[i] = pattern[i % pattern.size()];
    return text;
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Step-recorder archives of some 1 to 8 MB whose document inflates to 100 MiB or more, at a
// thousandfold (zeros) or at some eightyfold (one action's text of 100 MiB, a picture part's Base64).
// A page is refused as soon as what the reader holds of it passes what any recording's page takes,
// and a picture as soon as it passes the largest screenshot's size, whatever the ratio; a part whose
// first bytes are no picture is read past without being held, however large. Each costs next to
// nothing.
TEST_F(PsrArchiveImportTest, CompressionBombsAreAnsweredInBoundedMemory) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    const std::string page_start = "Content-Type: text/html\r\n\r\n<p>Step 1: User left click</p>\r\n";
    const std::string recording = test::recorder_mht({{"@", test::screenshot_jpeg(20)}});
    const std::string_view description = "<Description>@</Description>";
    const auto split = recording.find(description) + description.find('@');
    const std::string before_text = recording.substr(0, split);
    const std::string after_text = recording.substr(split + 1);
    // The recording's screenshot part, its body some 600 MB of other Base64 lines or of a picture's
    // at some 78-fold.
    const auto [before_body, after_body] = test::recording_around_picture();
    const auto lines = test::seventyeightfold_base64();
    const std::string refused_page = "記録の文章が大きすぎます（1 つの部分の上限 16 MiB）";
    struct Case {
        std::string what;
        util::DeflatedEntry document;
        std::optional<std::string> refusal;  // none: imported
    };
    const std::vector<Case> cases = {
        {"zeros after a page's start", test::deflated_zeros(1024 * kMiB, bytes_of(page_start)), refused_page},
        {"zeros alone", test::deflated_zeros(1024 * kMiB), refused_page},
        {"one action's text",
         test::deflated_repeats(bytes_of(before_text), eightyfold_text(kMiB), 100, bytes_of(after_text)), refused_page},
        {"a picture of 100 MB",
         test::deflated_stretches({{bytes_of(before_body)},
                                   {bytes_of(test::kPngStartBase64)},
                                   {lines, 100 * kMiB / lines.size() + 1},
                                   {bytes_of(after_body)}}),
         "記録の画像が大きすぎます: screenshot0001.JPEG（画像 1 枚の上限 32 MiB）"},
        {"600 MB of Base64 that is no picture",
         test::deflated_repeats(bytes_of(before_body), lines, 600 * kMiB / lines.size(), bytes_of(after_body)),
         std::nullopt},
    };
    for (const auto& [what, document, refusal] : cases) {
        SCOPED_TRACE(what);
        util::MemoryZipSink archive;
        util::ZipWriter writer(archive);
        EXPECT_TRUE(writer.add("Recording/Problem.mht", document));
        EXPECT_TRUE(writer.finish());
        const auto path = dir_ / "bomb.zip";
        write(path, archive.bytes);
        EXPECT_LT(std::filesystem::file_size(path), 8 * kMiB);
        EXPECT_GE(document.size, 100 * kMiB);

        const test::HeapPeak heap;
        const auto guide = import(path);
        if constexpr (test::kCountsAllocations) {
            EXPECT_LT(heap.bytes_above_rest(), 64 * kMiB);
        }
        if (refusal) {
            EXPECT_EQ(guide.error(), ImportError::failed(*refusal));
            EXPECT_TRUE(vault_is_untouched());
        } else {
            ASSERT_TRUE(guide) << guide.error().message;
            EXPECT_EQ(guide->items.size(), 1U);
            EXPECT_TRUE(captures_of(guide->items[0]).empty());
        }
    }
    // The action's text and the picture inflate at less than the hundredfold that an archive once had
    // to stay within.
    for (const std::size_t i : {2U, 3U}) {
        EXPECT_LT(cases[i].document.size, 100 * cases[i].document.data.size());
        EXPECT_GT(cases[i].document.size, 60 * cases[i].document.data.size());
    }
}

// A part that begins as a picture and does not decode gives its room on the disk back as soon as it
// ends: a report of 25 steps, two with screenshots that are kept and 23 whose parts hold a PNG
// signature and 3 MiB that no decoder reads, imports while no file may grow past the kept
// screenshots and one and a half such parts (a write past that fails, as on a full disk). The
// recorder's picture parts end far below the 32 MiB that one part may hold.
TEST_F(PsrArchiveImportTest, PartsThatDoNotDecodeAreLetGoOnceTheyEnd) {
    const std::vector<std::vector<std::uint8_t>> kept = {test::screenshot_jpeg(1920, 1080, 40),
                                                         test::screenshot_jpeg(1920, 1080, 200)};
    const std::vector<std::string> kept_bodies = {test::base64_lines(kept[0]), test::base64_lines(kept[1])};
    const auto lines = test::seventyeightfold_base64();
    constexpr std::uint64_t kRepeats = 4;  // 3 MiB decoded
    const std::uint64_t part = 12 + kRepeats * (lines.size() / 4 * 3);
    std::vector<std::vector<test::RepeatedBytes>> bodies;
    for (std::size_t step = 0; step < 25; ++step) {
        if (step % 24 == 0) {
            bodies.push_back({{bytes_of(kept_bodies[step / 24])}});
        } else {
            bodies.push_back({{bytes_of(test::kPngStartBase64)}, {lines, kRepeats}});
        }
    }
    util::MemoryZipSink archive;
    util::ZipWriter writer(archive);
    EXPECT_TRUE(writer.add("Recording/Problem.mht", test::recording_with_bodies(bodies)));
    EXPECT_TRUE(writer.finish());
    const auto path = dir_ / "junk.zip";
    write(path, archive.bytes);

    Result<model::GuideDocument, ImportError> guide = unexpected(ImportError::unsupported_format());
    {
        test::FileSizeLimit disk(kept[0].size() + kept[1].size() + part * 3 / 2);
        guide = import(path);
    }
    ASSERT_TRUE(guide) << guide.error().message;
    ASSERT_EQ(guide->items.size(), 25U);
    for (std::size_t step = 0; step < 25; ++step) {
        EXPECT_EQ(captures_of(guide->items[step]).size(), step % 24 == 0 ? 1U : 0U) << step;
    }
    EXPECT_EQ(stored_pictures(), 2U);
}

// A recording of flat screens: its screenshots in Base64 deflate more than a hundredfold, which no
// ratio may take for a bomb. 50 screenshots of 3840 x 2160 in two colours, a document of some 9 MB.
TEST_F(PsrArchiveImportTest, ARecordingOfFlatScreensImports) {
    const std::vector<std::vector<std::uint8_t>> screens = {test::screenshot_jpeg(3840, 2160, 240),
                                                            test::screenshot_jpeg(3840, 2160, 30)};
    std::vector<test::RecordedStepSample> steps;
    for (std::size_t i = 0; i < 50; ++i) steps.push_back({"User left click on \"OK\"", screens[i / 25]});
    const std::string document = test::recorder_mht(steps);
    const auto path = zip("flat.zip", {{"flat.mht", document}});
    EXPECT_GT(document.size(), 8u << 20);
    EXPECT_GT(document.size(), 100 * std::filesystem::file_size(path));

    const auto guide = import(path);
    ASSERT_TRUE(guide) << guide.error().message;
    ASSERT_EQ(guide->items.size(), 50U);
    EXPECT_EQ(capture_of(guide->items[49]).width, 3840U);
    EXPECT_EQ(stored_pictures(), 2U);
}

// A long honest recording in the layout of a real report: 3,000 steps, each with 2.3 KB of
// description, two slides and its screenshot, make a main page of 14.6 MiB, within the page bound.
TEST_F(PsrArchiveImportTest, ALongRecordingImports) {
    const auto screenshot = test::screenshot_jpeg(24);
    std::vector<test::RecordedStepSample> steps(3000);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i] = {"User left click on \"Item " + std::to_string(i) + " (list item)\" in \"" +
                        std::string(2350, static_cast<char>('a' + i % 26)) + "\"",
                    screenshot};
    }
    const std::string document = test::recorder_mht(steps);
    const auto main_page = document.find("Content-Type: text/html");
    const double main_page_mib =
        static_cast<double>(document.find("Content-Type:", main_page + 1) - main_page) / (1 << 20);
    EXPECT_NEAR(main_page_mib, 14.6, 0.05);

    const auto guide = import(zip("long.zip", {{"long.mht", document}}));
    ASSERT_TRUE(guide) << guide.error().message;
    ASSERT_EQ(guide->items.size(), 3000U);
    EXPECT_EQ(sentence(guide->items[2999], "en-US"), steps[2999].description);
    EXPECT_EQ(capture_of(guide->items[2999]).width, 24U);
    EXPECT_EQ(stored_pictures(), 1U);
}

// A small screenshot that carries some 400 KB of metadata segments after its start, which the
// decoder passes over: as many bytes to read as a large screenshot, and little to decode.
std::vector<std::uint8_t> padded_jpeg(std::uint32_t& state) {
    auto jpeg = test::screenshot_jpeg(64);
    std::vector<std::uint8_t> segments;
    for (int i = 0; i < 6; ++i) {
        segments.insert(segments.end(), {0xFF, 0xEF, 0xFF, 0xFF});  // APP15 of the longest length
        for (int k = 0; k < 0xFFFF - 2; ++k)
            segments.push_back(static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 16));
    }
    jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());
    return jpeg;
}

// The document is read as it arrives, a part at a time, and its pictures are kept aside until their
// captures are made: a recording costs memory for a piece of its text and a picture at a time, not
// for its pictures nor its whole text. Two different screenshots, each written out for every other
// one of 60 steps: some 24 MB of pictures in a document of some 32 MB.
TEST_F(PsrArchiveImportTest, ARecordingCostsAPictureAtATime) {
    std::vector<std::string> pictures;
    std::uint64_t picture_bytes = 0;
    std::uint32_t state = 1;
    for (int screenshot = 0; screenshot < 2; ++screenshot) {
        const auto jpeg = padded_jpeg(state);
        for (int i = 0; i < 30; ++i) {
            pictures.push_back(test::base64_lines(jpeg));
            picture_bytes += jpeg.size();
        }
    }
    std::string document = test::line_scan_mht({}, pictures);
    pictures.clear();
    const auto plain = mht("recording.mht", document);
    const auto zipped = zip("recording.zip", {{"recording.mht", document}});
    document = std::string();

    // Taken first, so that the import's own hold does not free a block at once to raise the
    // allocator's thresholds: a block never touched, which would count here all the same.
    const util::AllocatorHold allocator;
    for (const auto& path : {plain, zipped}) {
        SCOPED_TRACE(path.filename());
        const test::HeapPeak heap;
        const auto guide = import(path);
        ASSERT_TRUE(guide) << guide.error().message;
        EXPECT_EQ(guide->items.size(), 60U);
        if constexpr (test::kCountsAllocations) {
            EXPECT_LT(heap.bytes_above_rest(), 8u << 20);
            EXPECT_LT(heap.bytes_above_rest(), picture_bytes / 3);
        }
    }
    EXPECT_EQ(stored_pictures(), 4U);  // two for each import
}

TEST_F(PsrArchiveImportTest, APictureThatCannotBeStoredFailsTheImport) {
    const auto path = mht("r.mht", test::recorder_mht({{"click", test::screenshot_jpeg(16)}}));
    const storage::OpenVault locked(root(), false);
    EXPECT_EQ(import_psr_archive(path, "ja-JP", locked, clock_).error(),
              ImportError::failed("まだ初期設定が完了していません"));
    std::filesystem::remove_all(root() / "captures");
    write(root() / "captures", "not a folder");
    EXPECT_EQ(import(path).error(), ImportError::failed(std::string(storage::message(storage::VaultErrorKind::Io))));
    EXPECT_TRUE(no_guide_stored());
    std::filesystem::remove(root() / "captures");
    std::filesystem::create_directories(root() / "captures");
    EXPECT_TRUE(vault_is_untouched());
}

}  // namespace
}  // namespace zv::importer
