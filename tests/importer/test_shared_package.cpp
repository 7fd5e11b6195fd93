/*
 * Builds package files on disk, imports them into the fixture's vault and checks both the returned
 * guide and what the vault then holds. Entries go into a package either through the real ZIP
 * writer, through external archivers, or through a forging helper that lets sizes, checksums and
 * shared data disagree with the contents. One sample guide with three captures underlies the
 * tests, and its pictures differ in width so that stored bytes reveal which entry a capture
 * received. Refusals are compared by their full error text where that text is fixed, and the tests
 * of limits and forged contents also check that the vault was left untouched.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "import_fixture.hpp"
#include "importer/shared_package.hpp"
#include "model/annotation_limit.hpp"
#include "model/capture_walk.hpp"
#include "storage/capture_images.hpp"
#include "storage/guides.hpp"
#include "storage/open_vault.hpp"
#include "support/deflated_zeros.hpp"
#include "support/external_tool.hpp"
#include "support/fake_clock.hpp"
#include "support/forged_zip.hpp"
#include "support/largest_allocation.hpp"
#include "support/temp_folder.hpp"
#include "util/zip_reader.hpp"
#include "util/zip_writer.hpp"

namespace zv::importer {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Adds package building and vault reading to the import fixture. A test usually calls
// write_package or write_forged, hands the path to import, then resolves the names from
// image_files through stored_picture. Those names have to be read from the imported guide, because
// an import gives the pictures new names.
class SharedPackageTest : public ImportTest {
protected:
    const storage::OpenVault& vault() const { return *vault_; }

    // A guide with a step of two captures and a branch whose case holds a step with one more.
    static model::GuideDocument package_guide() {
        // The captures are met in the order cap-1, cap-2, cap-3, and several tests index by that
        // order. The third sits inside a branch case, so a walk that covers top-level steps alone
        // would miss it.
        model::GuideDocument g;
        g.guide_id = "guide-original";
        g.metadata.title = {{"ja-JP", "共有"}};
        g.metadata.created_at = "2025-01-01T00:00:00+00:00";
        g.metadata.updated_at = "2025-01-02T00:00:00+00:00";
        model::StepItem step{.id = "step-1"};
        step.captures.push_back({.id = "cap-1", .image_file = "images/cap-1.png"});
        // This name has no exact entry in full_package, which holds "images/sub/pic.png" instead,
        // so the import has to match it by its file name.
        step.captures.push_back({.id = "cap-2", .image_file = "images/pic.png"});
        model::StepItem inner{.id = "step-2"};
        inner.captures.push_back({.id = "cap-3", .image_file = "images/cap-3.png"});
        model::BranchItem branch;
        branch.id = "branch-1";
        branch.cases.push_back({.id = "case-1", .items = {{inner}}});
        g.items = {{step}, {branch}};
        return g;
    }

    // Some tests search this text for literal keys such as "guideId" and replace them, so they
    // depend on how the guide writer spells its keys.
    static std::string json_of(const model::GuideDocument& guide) {
        std::string text;
        model::write_guide_json_pretty(guide, text);
        return text;
    }

    // Entries keep the given order, and a null password writes a plain archive. The archive is
    // built in memory first; the stream that writes it out is a temporary, closed at the end of
    // its statement, so the file is complete when the path is returned.
    std::filesystem::path write_package(const Entries& entries, const util::WipingBuffer* password = nullptr) {
        util::MemoryZipSink archive;
        util::ZipWriter writer(archive, password);
        for (const auto& [name, text] : entries) EXPECT_TRUE(writer.add(name, std::string_view(text)));
        EXPECT_TRUE(writer.finish());
        const auto& bytes = archive.bytes;
        const auto path = dir_ / ("package-" + std::to_string(++packages_) + ".zvale");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Pictures told apart by their size.
    static std::string png_text(std::uint32_t width) {
        // The height is fixed at 2 and only the width varies, so png_text(1) and png_text(2) are
        // different byte strings and a mixed-up picture fails a plain comparison.
        const auto png = test::png_picture(width, 2);
        return {png.begin(), png.end()};
    }

    // The guide must stay the first entry, since the annotation test replaces entries[0]. Of the
    // six other entries three belong to captures; the rest are a page, a name in the wrong case
    // and a picture nobody refers to, the last two with bytes that are no picture at all.
    Entries full_package() const {
        return {{"guide.json", json_of(package_guide())},
                {"index.html", "<html></html>"},
                {"images/cap-1.png", png_text(1)},
                {"images/sub/pic.png", png_text(2)},
                {"Images/cap-3.png", "wrong case"},
                {"images/cap-3.png", png_text(3)},
                {"images/unused.png", "no capture names this"}};
    }

    // Takes entries whose declared size, checksum or data may contradict each other, which the ZIP
    // writer used by write_package would not produce.
    std::filesystem::path write_forged(const std::vector<test::ForgedEntry>& entries) {
        const auto path = dir_ / ("forged-" + std::to_string(++packages_) + ".zvale");
        write(path, test::forge_zip(entries));
        return path;
    }

    // A failed load becomes a text that equals no picture, so a comparison fails with a readable
    // value instead of reading an empty result.
    std::string stored_picture(const std::string& image_file) const {
        auto bytes = storage::load_capture_image(vault(), image_file);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }

    // Names come in the order of the capture walk, so index i here is the i-th capture of
    // package_guide, whose picture is png_text(i + 1).
    std::vector<std::string> image_files(const model::GuideDocument& guide) const {
        std::vector<std::string> files;
        model::for_each_capture(guide.items, [&](const model::CaptureItem& c) { files.push_back(c.image_file); });
        return files;
    }

    // An absent password reaches the importer as no buffer, an empty one as an empty buffer;
    // keeping the two apart lets a test cover both. The vault is always the fixture's, so a test
    // with another vault calls import_shared_package itself.
    Result<model::GuideDocument, ImportError> import(const std::filesystem::path& path,
                                                     std::optional<std::string> password = std::nullopt) {
        std::optional<util::WipingBuffer> secret;
        if (password) secret = util::WipingBuffer::from_text(*password);
        return import_shared_package(path, secret, vault(), clock_);
    }

    // Counts the packages of one test across write_package, write_forged and the bomb builder, so
    // a test that writes many files never overwrites an earlier one.
    int packages_ = 0;
};

// Covers the whole path once: a fresh id, pictures matched to captures, the rest of the guide
// carried over, and the same guide found in storage.
TEST_F(SharedPackageTest, ImportsTheGuideUnderANewIdWithItsPictures) {
    const auto imported = import(write_package(full_package()));
    ASSERT_TRUE(imported) << imported.error().message;

    EXPECT_TRUE(imported->guide_id.starts_with("guide-"));
    EXPECT_NE(imported->guide_id, "guide-original");
    // The update time is replaced while the creation time stays that of the package.
    EXPECT_EQ(imported->metadata.updated_at, "2026-03-01T09:00:00.000+00:00");
    EXPECT_EQ(imported->metadata.created_at, "2025-01-01T00:00:00+00:00");

    // Each capture reads the package's picture of its name: "images/sub/pic.png" stands in for
    // "images/pic.png", and the entry spelled "Images/" is not a picture of the package.
    const auto files = image_files(*imported);
    ASSERT_EQ(files.size(), 3U);
    EXPECT_EQ(stored_picture(files[0]), png_text(1));
    EXPECT_EQ(stored_picture(files[1]), png_text(2));
    EXPECT_EQ(stored_picture(files[2]), png_text(3));
    EXPECT_EQ(stored_pictures(), 3U);  // an entry no capture names is not stored

    // Apart from the id, the update time and the picture names, the guide is the package's.
    auto expected = package_guide();
    expected.guide_id = imported->guide_id;
    expected.metadata.updated_at = imported->metadata.updated_at;
    auto renamed = *imported;
    auto original_files = image_files(expected);
    std::size_t i = 0;
    // Puts the package's names back before the comparison. This works because both walks visit the
    // captures in the same order, so i pairs each new name with its original.
    model::for_each_capture(renamed.items, [&](model::CaptureItem& c) { c.image_file = original_files[i++]; });
    EXPECT_EQ(renamed, expected);

    // The guide handed back must be the one that was saved, new picture names included.
    const auto stored = storage::load_guide(vault(), imported->guide_id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, *imported);
}

TEST_F(SharedPackageTest, PicturesAlreadyInTheVaultAreNeverReplaced) {
    // Occupies the very name the package uses for its first picture, with bytes that cannot be
    // mistaken for the package's.
    ASSERT_TRUE(storage::store_capture_image(vault(), "images/cap-1.png", std::vector<std::uint8_t>{'o', 'w', 'n'}));
    const auto package = write_package(full_package());
    const auto first = import(package);
    // The same file is imported twice, so both the guide id and the picture names have to be fresh
    // per import, not derived from the package alone.
    const auto second = import(package);
    ASSERT_TRUE(first && second);

    EXPECT_EQ(stored_picture("images/cap-1.png"), "own");
    EXPECT_NE(first->guide_id, second->guide_id);
    EXPECT_NE(image_files(*first)[0], image_files(*second)[0]);
    EXPECT_EQ(stored_picture(image_files(*second)[0]), png_text(1));
}

TEST_F(SharedPackageTest, EncryptedPackagesNeedTheirPasswordAsTyped) {
    // The blanks belong to the password: " pw " opens the package and "pw" further down does not,
    // so nothing on the way may trim it.
    const auto password = util::WipingBuffer::from_text(" pw ");
    const auto package = write_package(full_package(), &password);

    const auto imported = import(package, " pw ");
    ASSERT_TRUE(imported) << imported.error().message;
    EXPECT_EQ(stored_picture(image_files(*imported)[2]), png_text(3));

    // No password and an empty one must give the same message, which tells the user that one is
    // needed.
    for (const auto& missing : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        EXPECT_EQ(import(package, missing).error(),
                  ImportError::failed("unsupported Zip archive: Password required to decrypt file"));
    }
    EXPECT_FALSE(import(package, "pw"));

    // A plain package imports the same with a password given.
    EXPECT_TRUE(import(write_package(full_package()), "unused"));
}

// Needs the 7zz and zip commands on the machine, and checks that packages not written by the
// program's own ZIP writer can be read, with both AES and the older ZIP encryption.
TEST_F(SharedPackageTest, PackagesOfOtherToolsAreRead) {
    const auto folder = dir_ / "content";
    std::filesystem::create_directories(folder / "images" / "sub");
    write(folder / "guide.json", json_of(package_guide()));
    write(folder / "images" / "cap-1.png", png_text(1));
    write(folder / "images" / "sub" / "pic.png", png_text(2));
    write(folder / "images" / "cap-3.png", png_text(3));
    const std::string files = " guide.json images/cap-1.png images/sub/pic.png images/cap-3.png";
    // 7-Zip stores pictures (which do not compress) inside the encryption even at its default
    // level, and every entry with -mx=0; mixed stored and deflated entries in one package.
    for (const auto& [name, command] : std::vector<std::pair<std::string, std::string>>{
             {"aes.zvale", "7zz a -tzip -mem=AES256 -p'secret' ../aes.zvale" + files},
             {"stored.zvale", "7zz a -tzip -mx=0 -mem=AES256 -p'secret' ../stored.zvale" + files},
             {"plain.zvale", "7zz a -tzip -mx=0 ../plain.zvale" + files},
             {"legacy.zip", "zip -q -P secret ../legacy.zip" + files}}) {
        // Runs inside the content folder so that entry names are relative, as "images/cap-1.png";
        // the "../" in each command puts the archive into dir_, where the import looks for it.
        const auto [status, output] = test::run_tool("cd " + folder.string() + " && " + command);
        ASSERT_EQ(status, 0) << output;
        const auto imported = import(dir_ / name, "secret");
        ASSERT_TRUE(imported) << name << ": " << imported.error().message;
        const auto names = image_files(*imported);
        // Captures 0, 1 and 2 must hold the pictures of width 1, 2 and 3; the second again comes
        // from the "sub" folder.
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(stored_picture(names[i]), png_text(static_cast<std::uint32_t>(i + 1))) << name;
    }
}

TEST_F(SharedPackageTest, Failures) {
    auto other_version = package_guide();
    other_version.schema_version = "2.0.0";
    std::string without_id = json_of(other_version);
    // Both spellings are 9 characters with their quotes. The text also still carries version
    // 2.0.0, so the expectation below shows that a missing id is reported ahead of an unsupported
    // version.
    without_id.replace(without_id.find("\"guideId\""), 9, "\"guideID\"");

    EXPECT_EQ(import(write_package({{"guide.json", json_of(other_version)}})).error(),
              ImportError::unsupported_format());
    EXPECT_EQ(import(write_package({{"index.html", "x"}})).error(),
              ImportError::failed("specified file not found in archive"));
    EXPECT_EQ(import(dir_ / "absent.zvale").error(), ImportError::failed("No such file or directory (os error 2)"));

    const auto missing_key = import(write_package({{"guide.json", without_id}}));
    ASSERT_FALSE(missing_key);
    // The wording around the key is left open; the test pins only the kind of error and that the
    // message names the key.
    EXPECT_EQ(missing_key.error().kind, ImportErrorKind::Failed);
    EXPECT_NE(missing_key.error().message.find("guideId"), std::string::npos) << missing_key.error().message;

    std::ofstream(dir_ / "text.zvale") << "not a package";
    EXPECT_TRUE(import(dir_ / "text.zvale").error().message.starts_with("invalid Zip archive: "));

    // A locked vault stores nothing and says why.
    const storage::OpenVault locked(root(), false);
    // Calls the importer directly because the import helper would use the fixture's own vault.
    EXPECT_EQ(import_shared_package(write_package(full_package()), std::nullopt, locked, clock_).error(),
              ImportError::failed("まだ初期設定が完了していません"));
}

// A guide of up to 32 MiB imports, whatever it compresses to; one byte more is refused with a text
// that names the entry and its limit.
TEST_F(SharedPackageTest, AGuidePastItsLimitIsRefusedByName) {
    std::string guide = json_of(package_guide());
    // Pads to exactly 33,554,432 bytes, the largest size accepted. The package holds no pictures
    // although the guide names three, so this import also shows that captures without an entry do
    // not stop it.
    guide.resize(std::size_t{32} << 20, ' ');  // white space may follow the guide's value
    const auto imported = import(write_package({{"guide.json", guide}}));
    ASSERT_TRUE(imported) << imported.error().message;
    EXPECT_EQ(imported->metadata.title, package_guide().metadata.title);

    guide += ' ';
    EXPECT_EQ(import(write_package({{"guide.json", guide}})).error(),
              ImportError::failed("パッケージが大きすぎます: guide.json（上限 32 MiB）"));
}

// A capture may carry as many annotations as the editor holds, wherever its step lies; one more and
// the package is refused with a text that names the limit, before any picture is stored.
TEST_F(SharedPackageTest, ACaptureBeyondTheAnnotationLimitIsRefused) {
    // Changes the capture inside the branch case, so a check that looks at top-level steps alone
    // would let the excess through. The annotations are identical copies; only their number
    // matters here.
    const auto with_annotations = [](std::size_t count) {
        auto guide = package_guide();
        auto& branch = std::get<model::BranchItem>(guide.items[1].value);
        auto& capture = std::get<model::StepItem>(branch.cases[0].items[0].value).captures[0];
        model::AnnotationItem magnifier{.id = "ann", .kind = "magnifier"};
        magnifier.geometry.shape = model::RectShape{0, 0, 1920, 1080};
        capture.annotations.assign(count, magnifier);
        return guide;
    };
    auto entries = full_package();
    entries[0].second = json_of(with_annotations(model::kMostAnnotationsPerCapture + 1));
    EXPECT_EQ(import(write_package(entries)).error(),
              ImportError::failed("画像 1 枚の注釈が多すぎます（201 件、上限 200 件）"));
    // Has to come before the successful import below, which stores a guide and pictures.
    EXPECT_TRUE(vault_is_untouched());

    entries[0].second = json_of(with_annotations(model::kMostAnnotationsPerCapture));
    const auto imported = import(write_package(entries));
    ASSERT_TRUE(imported) << imported.error().message;
    const auto& branch = std::get<model::BranchItem>(imported->items[1].value);
    EXPECT_EQ(std::get<model::StepItem>(branch.cases[0].items[0].value).captures[0].annotations.size(), 200u);
}

// Each forged package breaks one rule, and the exact message proves that this rule refused it and
// not another one on the way.
TEST_F(SharedPackageTest, HostilePackagesAreRefusedAndLeaveNothingBehind) {
    const std::string guide = json_of(package_guide());
    const auto honest = [](const std::string& name, const std::string& text) { return test::honest_entry(name, text); };
    // Entries of sizes the directory declares and the data does not hold: refused on what they
    // declare, so the data can be a few bytes.
    const auto declaring = [](const std::string& name, std::uint32_t size) {
        // Only the declared size is changed; the data stays a single byte, so the test needs no
        // large file.
        auto entry = test::honest_entry(name, "x", false);
        entry.size = size;
        return entry;
    };
    // Begins with the PNG signature to get past the picture check, then yields 100,008 bytes where
    // 1,000 are declared.
    auto inflating = test::honest_entry("images/cap-1.png", "\x89PNG\r\n\x1A\n" + std::string(100000, '\0'));
    inflating.size = 1000;
    auto wrong_crc = test::honest_entry("images/cap-1.png", png_text(1), false);
    // Flips one bit of the checksum and leaves data and size right, so nothing but the checksum
    // can be at fault.
    wrong_crc.crc ^= 1;
    std::vector<test::ForgedEntry> overlapping = {honest("guide.json", guide), honest("images/cap-1.png", png_text(1))};
    for (int i = 0; i < 40; ++i) {
        auto copy = overlapping[1];
        copy.name = "images/copy-" + std::to_string(i) + ".png";
        // Index 1 is "images/cap-1.png": the 40 copies point at its data instead of carrying their
        // own, so 41 entries claim the same bytes.
        copy.shares_data_of = 1;
        overlapping.push_back(copy);
    }
    std::vector<test::ForgedEntry> crowded = {honest("guide.json", guide)};
    // The guide is already in the list, so the maximum number of further entries makes 10,001, one
    // above the limit of 10,000.
    for (std::size_t i = 0; i < util::kMaxArchiveEntries; ++i)
        crowded.push_back(honest("images/" + std::to_string(i), ""));
    // Every capture names a picture of 500 MB (as declared): more than the import inflates in all.
    model::GuideDocument many = package_guide();
    std::vector<test::ForgedEntry> big = {};
    // Each picture stays under the 512 MiB allowed for one entry, but eight of 500 MiB declare
    // 4,000 MiB against the 2,048 MiB allowed together. Naming them in captures matters, since the
    // total covers the guide and the pictures it uses.
    for (int i = 0; i < 8; ++i) {
        std::get<model::StepItem>(many.items[0].value)
            .captures.push_back(
                {.id = "cap-big-" + std::to_string(i), .image_file = "images/big-" + std::to_string(i) + ".png"});
        big.push_back(declaring("images/big-" + std::to_string(i) + ".png", 500u << 20));
    }
    // The guide can be written only now that the loop has added its captures, and it is put in
    // front of the pictures.
    big.insert(big.begin(), honest("guide.json", json_of(many)));
    // 60,000 × 60,000 is 3.6 billion pixels, far over 512 MiB even at one byte each, while the
    // file itself stays small.
    const auto bomb_bytes = test::png_declaring(60000, 60000);
    const std::string bomb(bomb_bytes.begin(), bomb_bytes.end());
    std::string long_mode = guide;
    // Swaps the mode for one of 1 MiB, which stays well within the guide's size limit, so the
    // guide is parsed and the unknown value ends up in the message.
    long_mode.replace(long_mode.find("\"how_to\""), 8, "\"" + std::string(1 << 20, 'm') + "\"");

    const std::vector<std::pair<std::vector<test::ForgedEntry>, std::string>> cases = {
        {{honest("guide.json", guide), honest("images/cap-1.png", "not a picture")},
         "images/cap-1.png: unrecognised picture format (neither PNG nor JPEG)"},
        {{honest("guide.json", guide), honest("images/cap-1.png", bomb)},
         "images/cap-1.png: 画像が大きすぎます（60000 × 60000 画素、展開後の上限 512 MiB）"},
        {{honest("guide.json", guide), wrong_crc}, "images/cap-1.png: CRC error"},
        {{honest("guide.json", guide), inflating}, "images/cap-1.png: entry is longer than its declared size"},
        {{declaring("guide.json", 500u << 20)}, "パッケージが大きすぎます: guide.json（上限 32 MiB）"},
        {{honest("guide.json", guide), declaring("images/cap-1.png", (512u << 20) + 1)},
         "images/cap-1.png: ZIP 内のファイルが大きすぎます（上限 512 MiB）"},
        {big, "パッケージが大きすぎます（guide.json と画像の合計の上限 2 GiB）"},
        {overlapping, "invalid Zip archive: entries overlap"},
        {crowded, "ZIP 内のファイルが多すぎます（上限 10000 個）"},
    };
    for (const auto& [entries, message] : cases) {
        // The vault is checked after each package, so anything left behind is reported with the
        // case that left it.
        EXPECT_EQ(import(write_forged(entries)).error(), ImportError::failed(message)) << message;
        EXPECT_TRUE(vault_is_untouched()) << message;
    }

    // A value quoted by the guide reader's message is cut short.
    const auto quoted = import(write_forged({honest("guide.json", long_mode)}));
    ASSERT_FALSE(quoted);
    EXPECT_TRUE(quoted.error().message.starts_with("unknown variant `mmm")) << quoted.error().message.substr(0, 100);
    // The bound is far below the 1,048,576 letters of the value, so the message cannot have quoted
    // it whole.
    EXPECT_LT(quoted.error().message.size(), 300U);
}

// Compression bombs, written as any package is: entries of 500 MiB of zeros, which deflate a
// thousandfold. Each is refused before it inflates, at a cost of next to nothing; below the size
// where the ratio counts, an entry that does not begin as a picture is refused at its first bytes.
TEST_F(SharedPackageTest, CompressionBombsAreRefusedBeforeTheyInflate) {
    // Stays under the 512 MiB limit for one entry, so the compression ratio has to be what refuses
    // it.
    constexpr std::uint64_t kBomb = std::uint64_t{500} << 20;
    // The size up to which the ratio is not held against an entry. Zeros of this size compress
    // just as strongly, yet the last case expects the picture check to refuse them.
    constexpr std::uint64_t kGrace = std::uint64_t{8} << 20;
    const std::vector<std::uint8_t> png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto zeros = test::deflated_zeros(kBomb);
    const auto png_zeros = test::deflated_zeros(kBomb, png_signature);
    const auto few_zeros = test::deflated_zeros(kGrace);
    // Adds data that is already deflated, so eight entries can share one compressed block and no
    // package needs 500 MiB of zeros in memory. The pointers refer to the blocks above, which
    // outlive the calls.
    const auto package = [&](const std::vector<std::pair<std::string, const util::DeflatedEntry*>>& pictures) {
        util::MemoryZipSink archive;
        util::ZipWriter writer(archive);
        EXPECT_TRUE(writer.add("guide.json", std::string_view(json_of(package_guide()))));
        for (const auto& [name, entry] : pictures) EXPECT_TRUE(writer.add(name, *entry));
        EXPECT_TRUE(writer.finish());
        const auto path = dir_ / ("bomb-" + std::to_string(++packages_) + ".zvale");
        write(path, archive.bytes);
        return path;
    };
    // Eight in some 4 MB, three of them named by captures.
    std::vector<std::pair<std::string, const util::DeflatedEntry*>> eight = {
        {"images/cap-1.png", &zeros}, {"images/pic.png", &zeros}, {"images/cap-3.png", &zeros}};
    for (int i = 4; i <= 8; ++i) eight.emplace_back("images/other-" + std::to_string(i) + ".png", &zeros);

    const std::string bomb = "images/cap-1.png: 展開後のサイズが圧縮サイズの 100 倍を超えています";
    struct Case {
        std::string what;
        std::filesystem::path package;
        std::string message;
        // The most heap the import may take beyond what was in use before it.
        std::size_t most_bytes;
    };
    // The packages are written while this list is built, before measuring starts, so their cost
    // does not count. The bounds lie well under the inflated sizes: 64 MiB against 500 MiB, and 1
    // MiB against 8 MiB, so inflating an entry whole into memory would exceed them.
    const std::vector<Case> cases = {
        {"zeros", package({{"images/cap-1.png", &zeros}}), bomb, 64u << 20},
        {"a PNG signature, then zeros", package({{"images/cap-1.png", &png_zeros}}), bomb, 64u << 20},
        {"eight of them", package(eight), bomb, 64u << 20},
        {"8 MiB of zeros", package({{"images/cap-1.png", &few_zeros}}),
         "images/cap-1.png: unrecognised picture format (neither PNG nor JPEG)", 1u << 20},
    };
    for (const auto& [what, path, message, most_bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_LT(std::filesystem::file_size(path), 4u << 20);
        // Created right before the import so that the peak covers little else.
        const test::HeapPeak heap;
        EXPECT_EQ(import(path).error(), ImportError::failed(message));
        // The bound is checked only in builds that count allocations; the message and the
        // untouched vault are checked in all of them.
        if constexpr (test::kCountsAllocations) {
            EXPECT_LT(heap.bytes_above_rest(), most_bytes);
        }
        EXPECT_TRUE(vault_is_untouched());
    }
}

}  // namespace
}  // namespace zv::importer
