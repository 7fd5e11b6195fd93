/*
 * Checks what write_zip_package puts into its two kinds of package, the shared one and the problem
 * report: entry names and order, contents, encryption, names for pictures drawn differently, and
 * what a failure leaves behind. The ZipPackage fixture holds the guide, the pictures and the
 * output path, and tests change these before calling write. The result is then read back through
 * ZipReader or listed and tested by zipinfo and 7zz. SharedPictures adds copied steps that name
 * the same picture files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "exporter/export_runner.hpp"
#include "exporter/output_files.hpp"
#include "exporter/packages/json_folder.hpp"
#include "exporter/packages/zip_package.hpp"
#include "image/image_codec.hpp"
#include "picture_fixture.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"
#include "util/zip_reader.hpp"

namespace zv::exporter {
namespace {

using model::ExportOptions;

// The size limit given to each read in entry_text, 67,108,864 bytes.
constexpr std::uint64_t kMaxEntry = 1 << 26;
// Written with single blanks, since it is searched for in squeezed output.
constexpr std::string_view kEncryptedEntry = "file security status: encrypted";

// Sets the password even when the text is empty. A case that wants none at all uses a plain
// ExportOptions{} instead.
ExportOptions with_password(std::string_view password) {
    ExportOptions options;
    options.password = util::WipingBuffer::from_text(password);
    return options;
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Tool output with every run of blanks as one blank, so that column alignment does not matter.
std::string squeezed(const std::string& text) {
    // Only spaces are merged and line breaks stay, so an indented line keeps one leading blank.
    // The empty check comes first because back() needs at least one character.
    std::string out;
    for (const char c : text) {
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    }
    return out;
}

std::size_t count_of(const std::string& text, std::string_view needle) {
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping hits count too: aa is found
    // twice in aaa.
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

class ZipPackage : public test::TempFolderTest {
protected:
    void SetUp() override {
        // The base goes first, because output is built from the folder it provides.
        TempFolderTest::SetUp();
        output = dir_ / "out.zvale";
    }
    // Reads the members at the time of the call, so changes made before it take effect. The page
    // is a fixed text and no captions are passed; a test that needs captions calls
    // write_zip_package itself.
    Result<std::uint64_t, ExportError> write(PackageMode mode, const ExportOptions& options = {}) {
        return write_zip_package(guide, pictures, output.string(), "<html>page</html>", mode, options, {});
    }
    // Opens the file anew on each call, so the reader sees the latest write.
    util::ZipReader open() {
        auto reader = util::ZipReader::open(output);
        EXPECT_TRUE(reader) << reader.error();
        return std::move(reader).value();
    }
    // A null password reads the entry as plain, while an empty text still counts as a password. A
    // failed read is recorded as a test failure and gives an empty text, so the caller's
    // comparison still runs.
    std::string entry_text(std::string_view name, const char* password = nullptr) {
        const auto secret = util::WipingBuffer::from_text(password ? password : "");
        auto bytes = open().read(name, password ? &secret : nullptr, kMaxEntry);
        EXPECT_TRUE(bytes) << name << ": " << bytes.error();
        return bytes ? as_text(*bytes) : std::string();
    }
    // The quoted path is appended last, so the command must already hold its options. Returns the
    // exit status and the output.
    std::pair<int, std::string> tool(const std::string& command) {
        return test::run_tool(command + " '" + output.string() + "'");
    }

    // A new fixture is built for each test, so changes to the guide or the pictures never carry
    // over.
    model::GuideDocument guide = fixtures::make_mixed_guide();
    PictureMap pictures = pictures_for(fixtures::mixed_guide_image_files());
    std::filesystem::path output;
};

TEST_F(ZipPackage, SharedPackageHoldsTheGuidePageAndTopLevelStepPicturesAsStored) {
    pictures["images/cap-1b.png"] = {1, 2, 3};  // stored bytes go in unchecked
    const auto size = write(PackageMode::SharedPackage);
    ASSERT_TRUE(size) << message(size.error());
    EXPECT_EQ(*size, std::filesystem::file_size(output));
    // The order is part of the check: the guide, the page, then the pictures as the guide names
    // them.
    EXPECT_EQ(open().entry_names(), (std::vector<std::string>{"guide.json", "index.html", "images/cap-1a.png",
                                                              "images/cap-1b.png", "images/cap-last.png"}));
    EXPECT_EQ(entry_text("guide.json"), format_guide_json(guide));
    EXPECT_EQ(entry_text("index.html"), "<html>page</html>");
    EXPECT_EQ(entry_text("images/cap-1b.png"), "\x01\x02\x03");
    EXPECT_EQ(entry_text("images/cap-last.png"), as_text(pictures["images/cap-last.png"]));

    // Pictures without bytes are left out and the export still succeeds, even though the guide
    // goes on naming them.
    pictures.clear();
    ASSERT_TRUE(write(PackageMode::SharedPackage));
    EXPECT_EQ(open().entry_names(), (std::vector<std::string>{"guide.json", "index.html"}));
}

TEST_F(ZipPackage, ProblemReportAddsTheReportAndRenderedPictures) {
    guide.system_context.displays = {model::DisplayInfo{"display-1", -1920, 0, 1920, 1080, 1.25, true}};
    pictures["images/cap-last.png"] = {9, 9};  // cannot be rendered: goes in as stored
    // The crop makes rendering visible in the result: the decoded entry has to be 20 pixels wide.
    std::get<model::StepItem>(guide.items[1].value).captures[0].crop = model::Rect{0, 0, 20, 10};
    ASSERT_TRUE(write(PackageMode::ProblemReport));
    EXPECT_EQ(open().entry_names(),
              (std::vector<std::string>{"guide.json", "index.html", "problem_report.json", "images/cap-1a.png",
                                        "images/cap-1b.png", "images/cap-last.png"}));
    // The object keys come out in alphabetical order, and a ticket number or description that was
    // not set is written as null.
    EXPECT_EQ(entry_text("problem_report.json"),
              "{\n  \"problemDescription\": null,\n  \"systemContext\": {\n    \"cpu\": \"x64\",\n"
              "    \"displays\": [\n      {\n        \"height\": 1080,\n        \"id\": \"display-1\",\n"
              "        \"primary\": true,\n        \"scale\": 1.25,\n        \"width\": 1920,\n        \"x\": -1920,\n"
              "        \"y\": 0\n      }\n    ],\n    \"osVersion\": \"Windows 11\",\n    \"ramGb\": 8.0\n  },\n"
              "  \"ticketNumber\": null\n}");
    const auto rendered = entry_text("images/cap-1a.png");
    EXPECT_NE(rendered, as_text(pictures["images/cap-1a.png"]));
    const auto decoded = image::decode_image(std::vector<std::uint8_t>(rendered.begin(), rendered.end()));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->width, 20u);  // cropped as the exports show it
    // The two stored bytes of value 9 are two tab characters.
    EXPECT_EQ(entry_text("images/cap-last.png"), "\t\t");

    // An empty password leaves the package unencrypted, which is why the report can be read below
    // without one. The empty description is written as an empty string, not as null.
    auto options = with_password("");
    options.ticket_number = "INC-1 \"x\"";
    options.problem_description = "";
    guide.metadata.ticket_number = "from the guide";  // not the report's
    ASSERT_TRUE(write(PackageMode::ProblemReport, options));
    const auto report = entry_text("problem_report.json");
    EXPECT_TRUE(report.starts_with("{\n  \"problemDescription\": \"\",\n")) << report;
    EXPECT_TRUE(report.ends_with("  \"ticketNumber\": \"INC-1 \\\"x\\\"\"\n}")) << report;
}

TEST_F(ZipPackage, EventLogsOnlyWhenAskedForAndGiven) {
    // The keys are given out of order on purpose of the comparison below, where they come out as
    // channel, eventId, summary.
    const json::Value entry = json::Object{{"summary", "s"}, {"channel", "System"}, {"eventId", std::uint64_t{7}}};
    struct Case {
        std::optional<bool> include;
        std::optional<std::vector<json::Value>> logs;
        std::optional<std::string> written;
    };
    // The entry is written only when the flag is true and a list is present. An unset flag counts
    // as not asked, and an empty list still gives an entry holding [].
    const std::vector<Case> cases = {
        {true, std::nullopt, std::nullopt},
        {false, std::vector<json::Value>{entry}, std::nullopt},
        {std::nullopt, std::vector<json::Value>{entry}, std::nullopt},
        {true, std::vector<json::Value>{}, "[]"},
        {true, std::vector<json::Value>{entry, "free text"},
         "[\n  {\n    \"channel\": \"System\",\n    \"eventId\": 7,\n    \"summary\": \"s\"\n  },\n  \"free text\"\n]"},
    };
    // Without pictures the counts are easy to read: the guide, the page and the report make 3, and
    // the event logs make 4.
    pictures.clear();
    for (const auto& c : cases) {
        ExportOptions options;
        options.include_event_logs = c.include;
        options.event_logs = c.logs;
        ASSERT_TRUE(write(PackageMode::ProblemReport, options));
        const auto names = open().entry_names();
        ASSERT_EQ(names.size(), c.written ? 4u : 3u) << c.written.value_or("none");
        if (c.written) {
            EXPECT_EQ(entry_text("event_logs.json"), *c.written);
        }
    }
    ExportOptions asked;
    asked.include_event_logs = true;
    asked.event_logs = std::vector<json::Value>{entry};
    ASSERT_TRUE(write(PackageMode::SharedPackage, asked));
    EXPECT_EQ(open().entry_names().size(), 2u);  // a shared package carries no report
}

TEST_F(ZipPackage, EncryptionDependsOnThePasswordAlone) {
    struct Case {
        std::optional<std::string> password;
        std::optional<bool> encrypt_zvale;
        bool encrypted;
    };
    // The flag contradicts the password in two rows: set without a password it encrypts nothing,
    // and cleared with one it prevents nothing. A password of blanks alone, here a space, a tab
    // and the wide space U+3000, counts as none.
    const std::vector<Case> cases = {
        {std::nullopt, true, false},
        {" \t\u3000", std::nullopt, false},
        {"secret", false, true},
    };
    for (const auto& c : cases) {
        ExportOptions options = c.password ? with_password(*c.password) : ExportOptions{};
        options.encrypt_zvale = c.encrypt_zvale;
        ASSERT_TRUE(write(PackageMode::SharedPackage, options));
        const auto listing = squeezed(tool("zipinfo -v").second);
        EXPECT_EQ(listing.find(kEncryptedEntry) != std::string::npos, c.encrypted) << listing;
    }
}

// The blanks at both ends belong to the password. They are trimmed only to decide whether there is
// one, not when the entries are encrypted.
TEST_F(ZipPackage, EncryptedPackagePassesRealReadersWithTheUntrimmedPassword) {
    ASSERT_TRUE(write(PackageMode::ProblemReport, with_password(" pass word ")));
    const auto [status, raw] = tool("zipinfo -v");
    ASSERT_EQ(status, 0) << raw;
    const auto listing = squeezed(raw);
    // Three documents and three pictures. Each needle below has to occur once per entry, so no
    // entry may stay plain.
    constexpr std::size_t kEntries = 6;
    EXPECT_EQ(count_of(listing, kEncryptedEntry), kEntries) << listing;
    EXPECT_EQ(count_of(listing, "compression method: unknown (99)"), kEntries) << listing;  // WinZip AES
    // The AES extra field: vendor version AE-2, vendor "AE", strength 3 (256 bits), real method 8 (DEFLATE).
    EXPECT_EQ(count_of(listing, "ID 0x9901 (unknown) and 7 data bytes:\n 02 00 41 45 03 08 00."), kEntries);
    // Entries carry a fixed date, the earliest a DOS date can hold, so the time of the export does
    // not show in the listing.
    EXPECT_EQ(count_of(listing, "file last modified on (DOS date/time): 1980 Jan 1 00:00:00"), kEntries) << listing;

    // The quotes take in the option as well, so the shell hands both outer blanks to 7zz. A wrong
    // password shows only in the exit status.
    EXPECT_EQ(tool("7zz t '-p pass word '").first, 0);
    EXPECT_NE(tool("7zz t -ppass\\ word").first, 0);  // trimmed: wrong
    const auto [listed, technical] = tool("7zz l -slt '-p pass word '");
    EXPECT_NE(technical.find("Method = AES-256 Deflate"), std::string::npos) << technical;
    EXPECT_EQ(entry_text("index.html", " pass word "), "<html>page</html>");
}

// Five entries: the guide, the page and three pictures. The line break at the end of the date
// needle rules out anything after the seconds.
TEST_F(ZipPackage, PlainEntriesAreDeflatedAndDatedTheSame) {
    ASSERT_TRUE(write(PackageMode::SharedPackage));
    const auto [status, technical] = tool("7zz l -slt");
    ASSERT_EQ(status, 0) << technical;
    EXPECT_EQ(count_of(technical, "Method = Deflate"), 5u) << technical;
    EXPECT_EQ(count_of(technical, "Modified = 1980-01-01 00:00:00\n"), 5u) << technical;
}

// Both slashes and backslashes separate components, so C:\Users\a\evil.png becomes
// images/evil.png. The picture map is still looked up by the full name; only the entry's name is
// shortened.
TEST_F(ZipPackage, PictureNamesKeepOnlyTheirLastComponent) {
    guide.items.resize(2);  // section, first step
    auto& step = std::get<model::StepItem>(guide.items[1].value);
    step.captures[0].image_file = "../../x";
    step.captures[1].image_file = "C:\\Users\\a\\evil.png";
    pictures = {{"../../x", small_png()}, {"C:\\Users\\a\\evil.png", small_png()}};
    ASSERT_TRUE(write(PackageMode::SharedPackage));
    EXPECT_EQ(open().entry_names(),
              (std::vector<std::string>{"guide.json", "index.html", "images/x", "images/evil.png"}));
}

// A box of 16 by 12 with its corner at x, y. The tests later probe the pixel at that corner, where
// the outline is drawn.
model::AnnotationItem box_at(double x, double y, std::string color) {
    model::AnnotationItem box;
    box.kind = "box";
    box.geometry.shape = model::RectShape{x, y, 16, 12};
    box.style.color = std::move(color);
    return box;
}

// Bytes that cannot be decoded fail the test and give an empty image, so the pixel checks after it
// still run without reading outside the buffer.
image::RgbaImage decoded_entry(const std::string& bytes) {
    auto decoded = image::decode_image(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(decoded) << decoded.error();
    return decoded ? std::move(decoded).value() : image::RgbaImage{};
}

// Pixels take four bytes each and the fourth is left out. In an image 64 wide, (36, 24) starts at
// byte (24 × 64 + 36) × 4 = 6288. A point outside gives three zeros, which match none of the
// colours below.
std::array<std::uint8_t, 3> rgb_at(const image::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    if (x >= image.width || y >= image.height) return {};
    const auto* p = image.pixels.data() + (std::size_t{y} * image.width + x) * 4;
    return {p[0], p[1], p[2]};
}

// Red and green are the same values as the #EF4444 and #22C55E given to box_at. Grey is what the
// fixture's pictures show where nothing is drawn.
constexpr std::array<std::uint8_t, 3> kRed{0xEF, 0x44, 0x44}, kGreen{0x22, 0xC5, 0x5E}, kGrey{200, 200, 200};

// The editor's duplicate of a step names its original's picture files under new ids, and two names
// can come down to one entry. Here the first step boxes cap-1a in red; its copy moves the box and
// makes it green, leaving cap-1b as it was; a copy of the copy draws what the copy draws, and names
// as its second picture a file that takes the name the copy's own entry would have taken.
class SharedPictures : public ZipPackage {
protected:
    void SetUp() override {
        ZipPackage::SetUp();
        guide.items.resize(2);  // section, first step (cap-1a, cap-1b)
        // This reference is used only before the push_back calls below, which may move the items
        // and leave it dangling.
        auto& first = std::get<model::StepItem>(guide.items[1].value);
        first.captures[0].annotations = {box_at(4, 4, "#EF4444")};
        auto copy = first;
        copy.id = "step-copy";
        copy.captures[0].id = "cap-copy";
        copy.captures[0].annotations = {box_at(36, 24, "#22C55E")};
        copy.captures[1].image_file = "elsewhere/cap-1b.png";  // the same entry as images/cap-1b.png
        // Taken after the copy has its green box, so both draw cap-1a alike and can share one
        // entry.
        auto copy_of_copy = copy;
        copy_of_copy.id = "step-copy-2";
        copy_of_copy.captures[1].image_file = "images/cap-1a_2.png";
        guide.items.push_back({copy});
        guide.items.push_back({copy_of_copy});
        pictures["images/cap-1a_2.png"] = small_png();
        pictures["elsewhere/cap-1b.png"] = pictures["images/cap-1b.png"];  // the vault reads its last component
    }
    // Keeps the order of the archive, which the tests compare along with the names.
    std::vector<std::string> picture_entries() {
        auto names = open().entry_names();
        std::erase_if(names, [](const std::string& name) { return !name.starts_with("images/"); });
        return names;
    }
};

// Six captures come down to three entries. cap-1a is named three times but stored once, and the
// two paths ending in cap-1b.png share an entry. The boxes do not matter here, because stored
// bytes go in without any drawing.
TEST_F(SharedPictures, ASharedPackageHoldsEachPictureFileOnceAsStored) {
    const auto size = write(PackageMode::SharedPackage);
    ASSERT_TRUE(size) << message(size.error());
    EXPECT_EQ(picture_entries(),
              (std::vector<std::string>{"images/cap-1a.png", "images/cap-1b.png", "images/cap-1a_2.png"}));
    EXPECT_EQ(entry_text("guide.json"), format_guide_json(guide));
    EXPECT_EQ(entry_text("images/cap-1a.png"), as_text(pictures["images/cap-1a.png"]));
}

TEST_F(SharedPictures, AReportShowsEachCapturesOwnDrawingAndSharesWhatIsDrawnAlike) {
    const auto size = write(PackageMode::ProblemReport);
    ASSERT_TRUE(size) << message(size.error());
    // The copy's green drawing cannot be named cap-1a.png, which holds the red one. The next name,
    // cap-1a_2.png, belongs to a file that the guide names only later, so it moves on to
    // cap-1a_3.png. Names in the guide therefore have to be known before new ones are given out.
    EXPECT_EQ(picture_entries(), (std::vector<std::string>{"images/cap-1a.png", "images/cap-1b.png",
                                                           "images/cap-1a_3.png", "images/cap-1a_2.png"}));
    const auto original = decoded_entry(entry_text("images/cap-1a.png"));
    // Each picture is probed at both corners, so a box drawn into the wrong entry or both boxes in
    // one entry would show.
    EXPECT_EQ(rgb_at(original, 4, 4), kRed);
    EXPECT_EQ(rgb_at(original, 36, 24), kGrey);
    const auto copied = decoded_entry(entry_text("images/cap-1a_3.png"));
    EXPECT_EQ(rgb_at(copied, 4, 4), kGrey);
    EXPECT_EQ(rgb_at(copied, 36, 24), kGreen);

    // The report's guide names each capture's own entry; the other names stay as they were.
    auto expected = guide;
    // Items 2 and 3 are the copy and the copy of the copy. Both draw the same green box, so both
    // are sent to the same entry.
    std::get<model::StepItem>(expected.items[2].value).captures[0].image_file = "images/cap-1a_3.png";
    std::get<model::StepItem>(expected.items[3].value).captures[0].image_file = "images/cap-1a_3.png";
    EXPECT_EQ(entry_text("guide.json"), format_guide_json(expected));
}

// Everything a picture's finished form depends on keeps two captures of one file apart.
TEST_F(SharedPictures, AnythingDrawnDifferentlyGetsAnEntryOfItsOwn) {
    // A reference into the guide itself, so the changes below reach the next write. Before any
    // change the report has four pictures, and a fifth means this capture has stopped sharing.
    auto& copy = std::get<model::StepItem>(guide.items[2].value).captures[1];  // drawn as cap-1b so far
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"crop",
         [&] {
             copy.crop = model::Rect{0, 0, 20, 10};
         }},
        {"cut band", [&] { copy.cutouts = {model::CutoutItem{.direction = "horizontal", .start = 5, .end = 30}}; }},
        {"frame", [&] { copy.frame_style = model::FrameStyle{"clean_shadow"}; }},
        {"annotation", [&] { copy.annotations = {box_at(4, 4, "#EF4444")}; }},
    };
    // One change at a time: the capture is restored after each round, so the fifth entry is due to
    // that round's change alone.
    for (const auto& [what, change] : changes) {
        const auto kept = copy;
        change();
        ASSERT_TRUE(write(PackageMode::ProblemReport));
        EXPECT_EQ(picture_entries().size(), 5u) << what;
        copy = kept;
    }
    // Captions are keyed by the address of the capture, so the key has to point into the same
    // guide that is passed to the export.
    const CaptionMap captions = {{&copy, "もう一度開きます"}};
    ASSERT_TRUE(write_zip_package(guide, pictures, output.string(), "", PackageMode::ProblemReport, {}, {&captions}));
    EXPECT_EQ(picture_entries().size(), 5u) << "caption";

    // Ids, sources and texts that are not drawn leave it sharing.
    auto& original = std::get<model::StepItem>(guide.items[1].value).captures[1];
    // Both captures get the same box, and then only fields that leave no mark on the picture are
    // changed. The count stays at four.
    original.annotations = {box_at(4, 4, "#EF4444")};
    copy.annotations = original.annotations;
    copy.annotations[0].id = "ann-copy";
    copy.annotations[0].source = "auto_uia";
    copy.annotations[0].text = "not drawn";
    ASSERT_TRUE(write(PackageMode::ProblemReport));
    EXPECT_EQ(picture_entries().size(), 4u);
}

// A package whose archive fails part-way leaves the earlier file at its name as it was, and
// nothing beside it.
TEST_F(ZipPackage, AFailedArchiveLeavesTheEarlierFileAndNothingElse) {
    ASSERT_TRUE(write(PackageMode::SharedPackage));
    // Taken before the failing runs, so the file's contents are compared as well as its name.
    const auto earlier = test::contents_in(dir_);
    // Adds an entry before failing, so the archive has already been started when the error comes.
    const auto failing = [](util::ZipWriter& zip) -> Result<void, ExportError> {
        if (auto added = zip.add("guide.json", std::string_view("{}")); !added) {
            return unexpected(ExportError::output_failed(added.error()));
        }
        return unexpected(ExportError::output_failed("stopped"));
    };
    // One path already has a file, which must survive, and the other has none, so no fresh.zvale
    // may appear.
    for (const auto& path : {output, dir_ / "fresh.zvale"}) {
        EXPECT_EQ(message(write_zip_output(path, failing).error()), "ファイルの出力に失敗しました: stopped");
        EXPECT_EQ(test::names_in(dir_), std::vector<std::string>{"out.zvale"});
        EXPECT_EQ(test::contents_in(dir_), earlier);
    }
}

TEST_F(ZipPackage, FormatsRunThroughTheDispatcherWithTheGuidesPage) {
    // The options are left at their defaults, and the token entry matches the token text and the
    // guide's id.
    const auto run = [&](std::string_view format) {
        return run_export(guide, pictures, format, output.string(), {}, "t", PrivacyTokenEntry{"t", guide.guide_id, 0},
                          0);
    };
    const auto shared = run("zvale");
    // The dispatcher makes this check. write_zip_package called directly with no password writes a
    // plain package instead, whatever the flag says.
    EXPECT_EQ(shared.error().kind, ExportErrorKind::PackagePasswordMissing);  // asked to encrypt by default
    const auto report = run("problem_report_zip");
    ASSERT_TRUE(report) << message(report.error());
    EXPECT_EQ(report->file_size_bytes, std::filesystem::file_size(output));
    // The dispatcher builds the page from the guide, so it holds the title, unlike the fixed page
    // that write passes.
    EXPECT_NE(entry_text("index.html").find("経費精算の手順"), std::string::npos);

    // Called directly, the writer does not create the missing folder and reports the system's text
    // for it.
    const auto failed =
        write_zip_package(guide, pictures, (dir_ / "none" / "x.zip").string(), "", PackageMode::SharedPackage, {}, {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(message(failed.error()), "ファイルの出力に失敗しました: No such file or directory");
}

}  // namespace
}  // namespace zv::exporter
