/*
 * Runs the ZIP writer and reader against each other and against zipinfo, cmp, zip, 7zz and libzip.
 * Archives come from a ZipWriter collecting in memory, from a command run in the test's temporary
 * folder, or from forged entries and patched header bytes that contradict the data. The reader
 * opens the saved file, and text_of turns a read into its content or into "error: " and the
 * message, so one comparison covers both outcomes. Some tests also watch the largest allocation,
 * to show that refused entries cost little memory and that a whole read fills one buffer.
 */
#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/external_tool.hpp"
#include "support/forged_zip.hpp"
#include "support/largest_allocation.hpp"
#include "support/temp_folder.hpp"
#include "util/size_text.hpp"
#include "util/zip_reader.hpp"
#include "util/zip_writer.hpp"

namespace zv::util {
namespace {

class ZipTest : public test::TempFolderTest {
protected:
    // Adds the entries in the given order, encrypted when password is not null, and returns the
    // path of the saved file. Failures are recorded with EXPECT because ASSERT cannot be used in a
    // function that returns a value, so the path comes back even then.
    std::filesystem::path write_archive(const std::string& file, const WipingBuffer* password,
                                        const std::vector<std::pair<std::string, std::string>>& entries) {
        MemoryZipSink archive;
        ZipWriter writer(archive, password);
        for (const auto& [name, text] : entries) EXPECT_TRUE(writer.add(name, std::string_view(text)));
        const auto finished = writer.finish();
        EXPECT_TRUE(finished) << finished.error();
        const auto path = dir_ / file;
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a reader or tool opens the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.bytes.data()),
                   static_cast<std::streamsize>(archive.bytes.size()));
        return path;
    }

    // Runs a shell command; its exit status and what it printed.
    static std::pair<int, std::string> run(const std::string& command) {
        std::string output;
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        char chunk[4096];
        while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
        // pclose waits for the command and gives its wait status, in which an exit code of 1
        // appears as 256 on Linux. The tests therefore compare it with 0 and with no other value.
        return {pclose(pipe), output};
    }

    static std::string text_of(const Result<std::vector<std::uint8_t>, std::string>& bytes) {
        return bytes ? std::string(bytes->begin(), bytes->end()) : "error: " + bytes.error();
    }
};

TEST_F(ZipTest, EntriesKeepTheirOrderAndContentAndAreDeflatedWithTheFixedDate) {
    const auto path = write_archive(
        "plain.zip", nullptr,
        {{"guide.json", "{\"a\": 1}"}, {"index.html", "<p>x</p>"}, {"images/cap-1.png", std::string(5000, 'z')}});
    auto reader = ZipReader::open(path);
    ASSERT_TRUE(reader) << reader.error();
    EXPECT_EQ(reader->entry_names(), (std::vector<std::string>{"guide.json", "index.html", "images/cap-1.png"}));
    EXPECT_EQ(text_of(reader->read("index.html", nullptr, 1 << 20)), "<p>x</p>");
    EXPECT_EQ(text_of(reader->read("images/cap-1.png", nullptr, 1 << 20)), std::string(5000, 'z'));

    const auto [status, listing] = run("zipinfo -v " + path.string());
    ASSERT_EQ(status, 0) << listing;
    EXPECT_EQ(listing.find("compression method:                             stored"), std::string::npos);
    // The verbose listing names the method and the date once for each entry, so three entries must
    // give three hits of both. Moving one past each hit keeps find from returning the same one
    // again.
    std::size_t deflated = 0, dated = 0;
    for (std::size_t at = 0; (at = listing.find("deflated", at)) != std::string::npos; ++at) ++deflated;
    for (std::size_t at = 0; (at = listing.find("1980 Jan 1 00:00:00", at)) != std::string::npos; ++at) ++dated;
    EXPECT_EQ(deflated, 3u) << listing;
    EXPECT_EQ(dated, 3u) << listing;
}

TEST_F(ZipTest, SameContentGivesTheSameArchive) {
    const auto a = write_archive("a.zip", nullptr, {{"x.txt", "one"}, {"y.txt", "two"}});
    const auto b = write_archive("b.zip", nullptr, {{"x.txt", "one"}, {"y.txt", "two"}});
    // cmp exits with 0 only when the files are identical, so a current time or a random value in
    // the headers would show here.
    EXPECT_EQ(run("cmp " + a.string() + " " + b.string()).first, 0);
}

TEST_F(ZipTest, EncryptedEntriesNeedTheirPassword) {
    const auto password = WipingBuffer::from_text(" pw ");
    const auto path = write_archive("secret.zip", &password, {{"guide.json", "{}"}, {"images/a.png", "PNG"}});
    auto reader = ZipReader::open(path);
    ASSERT_TRUE(reader);

    EXPECT_EQ(text_of(reader->read("guide.json", &password, 100)), "{}");
    EXPECT_EQ(text_of(reader->read("guide.json", nullptr, 100)),
              "error: unsupported Zip archive: Password required to decrypt file");
    // An empty password counts as none: the error is the one for a null password, not the one for
    // a wrong password.
    const auto empty = WipingBuffer::from_text("");
    EXPECT_EQ(text_of(reader->read("guide.json", &empty, 100)),
              "error: unsupported Zip archive: Password required to decrypt file");
    const auto trimmed = WipingBuffer::from_text("pw");
    const auto wrong = reader->read("guide.json", &trimmed, 100);
    ASSERT_FALSE(wrong);  // the blanks are part of the password

    // Every entry carries the AES extra field, and an independent tool agrees on the password.
    const auto [status, listing] = run("zipinfo -v " + path.string());
    // 0x9901 is the ID of the AES extra field; the archive has two entries, so the listing must
    // show it twice.
    std::size_t aes = 0;
    for (std::size_t at = 0; (at = listing.find("0x9901", at)) != std::string::npos; ++at) ++aes;
    EXPECT_EQ(aes, 2u) << listing;
    // The quotes carry both blanks through the shell, so 7zz gets the same four characters the
    // archive was written with.
    EXPECT_EQ(run("7zz t '-p pw ' " + path.string()).first, 0);
    EXPECT_NE(run("7zz t -pwrong " + path.string()).first, 0);
}

TEST_F(ZipTest, TraditionallyEncryptedArchivesOfOtherToolsAreRead) {
    std::ofstream(dir_ / "note.txt") << "hello";
    // zip -P uses the older ZIP encryption instead of AES. The reader is called just as for AES
    // entries and has to tell the two apart itself.
    ASSERT_EQ(run("cd " + dir_.string() + " && zip -q -P secret legacy.zip note.txt").first, 0);
    auto reader = ZipReader::open(dir_ / "legacy.zip");
    ASSERT_TRUE(reader);
    const auto password = WipingBuffer::from_text("secret");
    EXPECT_EQ(text_of(reader->read("note.txt", &password, 100)), "hello");
    EXPECT_EQ(text_of(reader->read("note.txt", nullptr, 100)),
              "error: unsupported Zip archive: Password required to decrypt file");
}

TEST_F(ZipTest, ReadFailures) {
    const auto path = write_archive("plain.zip", nullptr, {{"big.bin", std::string(1000, 'b')}});
    auto reader = ZipReader::open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(text_of(reader->read("missing.json", nullptr, 100)), "error: specified file not found in archive");
    // Names are matched with their case. The generous limit rules out the entry's size as the
    // cause of the error.
    EXPECT_EQ(text_of(reader->read("BIG.bin", nullptr, 100000)), "error: specified file not found in archive");
    // The entry holds 1000 bytes, one more than the limit allows.
    EXPECT_EQ(text_of(reader->read("big.bin", nullptr, 999)),
              "error: ZIP 内のファイルが大きすぎます（上限 999 バイト）");

    std::ofstream(dir_ / "not.zip") << "this is not an archive at all";
    auto not_zip = ZipReader::open(dir_ / "not.zip");
    ASSERT_FALSE(not_zip);
    // rfind starting at 0 can match only at the very beginning, so this checks the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(not_zip.error().rfind("invalid Zip archive: ", 0), 0u) << not_zip.error();

    // Neither a folder nor a FIFO (which would block a plain open) is taken for an archive.
    EXPECT_FALSE(ZipReader::open(dir_));
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ZipReader::open(dir_ / "fifo"));
    EXPECT_FALSE(ZipReader::open(dir_ / "absent.zip"));
}

TEST_F(ZipTest, AesArchivesOfSevenZipWithStoredAndCompressedEntries) {
    // Random bytes do not compress, so 7-Zip stores them inside the encryption even at its default
    // level; -mx=0 stores every entry.
    std::string noise(70000, '\0');
    // A fixed seed gives the same noise in every run. The top byte of the state is used because
    // the low bits of such a generator repeat after short periods. The first step from 12345 gives
    // 0xD3DC167E, so the first byte is D3.
    std::uint32_t state = 12345;
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
    const std::string text(5000, 't');
    std::ofstream(dir_ / "noise.bin", std::ios::binary) << noise;
    std::ofstream(dir_ / "text.txt", std::ios::binary) << text;
    std::ofstream(dir_ / "tiny.txt", std::ios::binary) << "{}";
    const auto password = WipingBuffer::from_text("PW");
    for (const std::string options : {"-mem=AES256", "-mem=AES256 -mx=0", "-mem=AES128", "-mem=AES192 -mx=0"}) {
        SCOPED_TRACE(options);
        const auto archive = dir_ / "7z.zip";
        // The command 7zz a adds to an archive that already exists, so the file of the previous
        // round has to go first.
        std::filesystem::remove(archive);
        const auto [status, output] =
            run("cd " + dir_.string() + " && 7zz a -tzip " + options + " -pPW 7z.zip noise.bin text.txt tiny.txt");
        ASSERT_EQ(status, 0) << output;
        auto reader = ZipReader::open(archive);
        ASSERT_TRUE(reader) << reader.error();
        EXPECT_EQ(text_of(reader->read("noise.bin", &password, 1 << 20)), noise);
        EXPECT_EQ(text_of(reader->read("text.txt", &password, 1 << 20)), text);
        EXPECT_EQ(text_of(reader->read("tiny.txt", &password, 1 << 20)), "{}");
        // The same letters in lower case: passwords are compared with their case.
        const auto wrong = WipingBuffer::from_text("pw");
        EXPECT_EQ(text_of(reader->read("noise.bin", &wrong, 1 << 20)), "error: provided password is incorrect");
        EXPECT_EQ(text_of(reader->read("noise.bin", nullptr, 1 << 20)),
                  "error: unsupported Zip archive: Password required to decrypt file");
    }

    // A changed byte of the encrypted data fails its authentication code.
    std::string bytes = test::read_text_file(dir_ / "7z.zip");
    // The file is the one left by the last round. With noise.bin as its first entry, byte 200 lies
    // past the header, salt and password check and well inside the 70000 encrypted bytes. The
    // password is therefore still accepted, and it is the authentication code that fails.
    bytes[200] = static_cast<char>(bytes[200] ^ 1);
    std::ofstream(dir_ / "7z.zip", std::ios::binary | std::ios::trunc) << bytes;
    auto damaged = ZipReader::open(dir_ / "7z.zip");
    ASSERT_TRUE(damaged);
    EXPECT_EQ(text_of(damaged->read("noise.bin", &password, 1 << 20)), "error: entry failed its authentication check");
}

TEST_F(ZipTest, DirectoriesThatDoNotMatchTheDataAreRefused) {
    const std::string zeros(100000, '\0');
    // Saves the forged archive and returns the result of opening it, so a test can expect a
    // failure at opening or go on to read entries.
    const auto forged = [&](const std::string& file, const std::vector<test::ForgedEntry>& entries) {
        const auto bytes = test::forge_zip(entries);
        std::ofstream(dir_ / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return ZipReader::open(dir_ / file);
    };

    // Entries whose data holds more or other than their headers say.
    auto longer = test::honest_entry("longer.bin", zeros);
    // The data inflates to 100000 bytes but 1000 are declared; the reader must stop with an error
    // instead of returning the first 1000.
    longer.size = 1000;
    auto shorter = test::honest_entry("shorter.bin", "abc", false);
    shorter.size = 10;
    auto wrong_crc = test::honest_entry("crc.bin", "abc", false);
    wrong_crc.crc ^= 1;
    auto reader = forged("lies.zip", {longer, shorter, wrong_crc, test::honest_entry("fine.bin", zeros)});
    // Opening succeeds, because these lies concern single entries and come out when the entry is
    // read.
    ASSERT_TRUE(reader) << reader.error();
    EXPECT_EQ(text_of(reader->read("longer.bin", nullptr, 1 << 20)), "error: entry is longer than its declared size");
    EXPECT_TRUE(text_of(reader->read("shorter.bin", nullptr, 1 << 20)).starts_with("error: ")) << "shorter";
    EXPECT_EQ(text_of(reader->read("crc.bin", nullptr, 1 << 20)), "error: CRC error");
    // An honest entry beside the damaged ones still reads in full.
    EXPECT_EQ(text_of(reader->read("fine.bin", nullptr, 1 << 20)), zeros);

    // Forty directory records over the data of one entry.
    std::vector<test::ForgedEntry> shared = {test::honest_entry("images/0.png", zeros)};
    for (std::size_t i = 1; i <= 40; ++i) {
        auto copy = shared[0];
        copy.name = "images/" + std::to_string(i) + ".png";
        // Points the record at the data of entry 0 instead of giving it its own. The 41 records
        // together would claim 4.1 million bytes from one small piece of data, so opening has to
        // refuse the archive before anything is read.
        copy.shares_data_of = 0;
        shared.push_back(copy);
    }
    const auto overlapping = forged("overlap.zip", shared);
    ASSERT_FALSE(overlapping);
    EXPECT_EQ(overlapping.error(), "invalid Zip archive: entries overlap");

    std::vector<test::ForgedEntry> many(kMaxArchiveEntries + 1);
    for (std::size_t i = 0; i < many.size(); ++i) many[i].name = std::to_string(i);
    const auto crowded = forged("many.zip", many);
    ASSERT_FALSE(crowded);
    EXPECT_EQ(crowded.error(), "ZIP 内のファイルが多すぎます（上限 10000 個）");
    // With one entry fewer the count is exactly kMaxArchiveEntries, which is still accepted.
    many.pop_back();
    EXPECT_TRUE(forged("enough.zip", many));
}

// Reads a little-endian number of width bytes by shifting them in from the last to the first: the
// bytes 01 99 give 0x99, then 0x9901. The width may be at most 4, as the result has 32 bits.
// Reading past the end throws, through at().
std::uint32_t get_le(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return v;
}

// Overwrites four bytes in place, lowest first: 1000, which is 0x3E8, becomes E8 03 00 00. The
// archive keeps its length, so offsets stored elsewhere in it stay valid.
void put_le32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// The two headers of an archive's only entry: the local one first in the file, the central one
// where the end record points.
struct EntryHeaders {
    std::size_t local = 0;
    std::size_t central = 0;
};

// The end record takes the last 22 bytes when the archive has no comment, and the offset of the
// central directory stands at its byte 16. In an archive of 1000 bytes it is read at 994. A
// trailing comment would move the record and make this read the wrong bytes.
EntryHeaders headers_of(const std::vector<std::uint8_t>& zip) { return {0, get_le(zip, zip.size() - 22 + 16, 4)}; }

// Makes both headers declare `size` as the entry's uncompressed size.
void declare_size(std::vector<std::uint8_t>& zip, std::uint32_t size) {
    const auto headers = headers_of(zip);
    // Both headers get the same value, so they still agree with each other and only the data
    // contradicts them.
    put_le32(zip, headers.local + 22, size);
    put_le32(zip, headers.central + 24, size);
}

// Makes the AES extra field of both headers name another strength (1, 2, 3: AES-128, -192, -256).
void name_strength(std::vector<std::uint8_t>& zip, std::uint8_t strength) {
    const auto headers = headers_of(zip);
    // The extra field follows the fixed part of the header and the name: 30 bytes plus the length
    // stored at 26 in the local header, 46 plus the length stored at 28 in the central one. For
    // picture.png, with 11 characters, that is 41 and 57 bytes into the headers.
    for (const std::size_t extra : {headers.local + 30 + get_le(zip, headers.local + 26, 2),
                                    headers.central + 46 + get_le(zip, headers.central + 28, 2)}) {
        // The patch below counts on the AES field being the first one in the extra data.
        ASSERT_EQ(get_le(zip, extra, 2), 0x9901u);
        // The ID, the length, the version and the vendor mark take two bytes each, which puts the
        // strength at byte 8.
        zip.at(extra + 8) = strength;
    }
}

TEST_F(ZipTest, EntriesCostWhatTheyHoldAndAnAesStrengthThatDoesNotFitIsDamage) {
    std::string noise(600'000, '\0');  // does not compress: the entry holds about as much
    std::uint32_t state = 777;
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
    const auto password = WipingBuffer::from_text("pw");
    int archives = 0;
    // Writes the noise as a single entry, lets forge change the finished bytes, then saves and
    // opens them. The changed archive must still open, since the tests look for the failure in the
    // read. Numbered names keep the archives of earlier calls untouched.
    const auto archive_of = [&](const WipingBuffer* key, auto forge) {
        MemoryZipSink sink;
        ZipWriter writer(sink, key);
        EXPECT_TRUE(writer.add("picture.png", std::string_view(noise)));
        EXPECT_TRUE(writer.finish());
        forge(sink.bytes);
        const auto path = dir_ / ("forged" + std::to_string(++archives) + ".zip");
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(sink.bytes.data()), static_cast<std::streamsize>(sink.bytes.size()));
        return ZipReader::open(path).value();
    };
    constexpr std::uint64_t kMaxSize = 512u << 20;
    // One byte below kMaxSize, so the size limit lets the entry through and the ratio has to stop
    // it: 536,870,911 bytes declared for about 600,000 held is nearly 900 times.
    const auto lie = [](std::vector<std::uint8_t>& zip) { declare_size(zip, (512u << 20) - 1); };

    // 512 MiB - 1 declared, some 600 KB held: more than a hundred times the data, refused unread.
    for (const WipingBuffer* key : {static_cast<const WipingBuffer*>(nullptr), &password}) {
        const auto reader = archive_of(key, lie);
        const test::LargestAllocation largest;
        const auto read = reader.read("picture.png", key, kMaxSize);
        ASSERT_FALSE(read) << (key ? "aes" : "plain");
        EXPECT_EQ(read.error(), "展開後のサイズが圧縮サイズの 100 倍を超えています");
        if constexpr (test::kCountsAllocations) {
            // 4 MiB leaves room for working buffers but is far below the half GiB that a buffer of
            // the declared size would need.
            EXPECT_LT(largest.bytes(), 4u << 20) << (key ? "aes" : "plain");
        }
    }

    // AES-256 data under a header that names AES-128: the right password shows the damage, a wrong
    // one stays a wrong password.
    const auto renamed = archive_of(&password, [](std::vector<std::uint8_t>& zip) { name_strength(zip, 1); });
    EXPECT_EQ(text_of(renamed.read("picture.png", &password, kMaxSize)),
              "error: invalid Zip archive: entry's AES strength does not fit its data");
    const auto wrong = WipingBuffer::from_text("PW");
    EXPECT_EQ(text_of(renamed.read("picture.png", &wrong, kMaxSize)), "error: provided password is incorrect");
    // With nothing changed the same kind of archive reads back whole, so the errors above come
    // from the patches.
    EXPECT_EQ(text_of(archive_of(&password, [](auto&) {}).read("picture.png", &password, kMaxSize)), noise);
}

// Entries read a piece at a time give the bytes of a whole read, and their checks at the end; a whole
// read fills one buffer of the entry's size.
TEST_F(ZipTest, EntriesReadInPiecesOrWhole) {
    std::string text;
    for (int i = 0; text.size() < (std::size_t{3} << 20); ++i) text += "<p>step " + std::to_string(i) + "</p>\n";
    const auto password = WipingBuffer::from_text("pw");
    auto wrong_crc = test::honest_entry("crc.bin", text);
    wrong_crc.crc ^= 1;
    const auto damaged = test::forge_zip({wrong_crc});
    std::ofstream(dir_ / "crc.zip", std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    for (const WipingBuffer* key : {static_cast<const WipingBuffer*>(nullptr), &password}) {
        SCOPED_TRACE(key ? "aes" : "plain");
        const auto reader = ZipReader::open(write_archive("pieces.zip", key, {{"text.html", text}})).value();
        auto entry = reader.open_entry("text.html", key, 1 << 30);
        ASSERT_TRUE(entry) << entry.error();
        EXPECT_EQ(entry->size(), text.size());
        std::string pieces;
        // An odd size, so that the borders between pieces do not fall on round offsets.
        std::vector<std::uint8_t> piece(100'003);
        for (;;) {
            const auto got = entry->read(piece);
            ASSERT_TRUE(got) << got.error();
            if (*got == 0) break;
            // A read has to fill the whole piece unless it reaches the end of the text; a short
            // read in the middle fails here.
            EXPECT_TRUE(*got == piece.size() || pieces.size() + *got == text.size());
            pieces.append(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(*got));
        }
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
        EXPECT_TRUE(pieces == text);

        const test::LargestAllocation largest;
        const auto whole = reader.read("text.html", key, 1 << 30);
        // Taken before text_of runs, because its string copy of the content is an allocation as
        // well.
        const std::size_t most = largest.bytes();
        EXPECT_TRUE(text_of(whole) == text);
        if constexpr (test::kCountsAllocations) {
            // Exact equality means the result was sized once: a vector growing step by step would
            // likely end with a larger block.
            EXPECT_EQ(most, text.size());
        }
    }

    // A damaged entry gives its pieces, then fails at the end, where its CRC is checked.
    const auto crc_archive = ZipReader::open(dir_ / "crc.zip").value();
    auto crc = crc_archive.open_entry("crc.bin", nullptr, 1 << 30);
    ASSERT_TRUE(crc);
    std::vector<std::uint8_t> all(text.size());
    // Stops one byte before the end, so the read succeeds although the stored CRC is wrong. A
    // failure would become 0 through value_or and miss the expected count.
    EXPECT_EQ(crc->read(std::span(all).first(text.size() - 1)).value_or(0), text.size() - 1);
    // This read reaches the last byte, so the whole entry has been seen and the CRC can be
    // compared.
    const auto end = crc->read(all);
    ASSERT_FALSE(end);
    EXPECT_EQ(end.error(), "CRC error");
}

// An entry of compressed data past 8 MiB may inflate to at most a hundred times its stored size: a
// bomb is refused before any of it is inflated, whatever the reader was willing to take. Text is
// held to the size the reader takes alone, however far it inflates.
TEST_F(ZipTest, EntriesThatInflateTooFarAreRefusedUnread) {
    std::string digits;  // compresses about twofold
    std::uint32_t state = 99;
    while (digits.size() < (std::size_t{12} << 20)) digits += std::to_string((state = state * 1103515245 + 12345));
    const std::string refused = "error: 展開後のサイズが圧縮サイズの 100 倍を超えています";
    struct Case {
        std::string name;
        std::string content;
        // Whether a read that does not declare the content as text should succeed.
        bool read;
    };
    // Exactly 8 MiB is exempt from the ratio. One byte more is not, and as zeros deflate to
    // roughly a thousandth, that entry is far beyond a hundred times its stored size. The digits
    // are also past 8 MiB, but at about twofold they stay within the ratio.
    const std::vector<Case> cases = {
        {"grace.bin", std::string(std::size_t{8} << 20, '\0'), true},
        {"bomb.bin", std::string((std::size_t{8} << 20) + 1, '\0'), false},
        {"digits.txt", digits, true},
    };
    for (const auto& [name, content, read] : cases) {
        SCOPED_TRACE(name);
        const auto reader = ZipReader::open(write_archive(name + ".zip", nullptr, {{name, content}})).value();
        const test::LargestAllocation largest;
        const auto bytes = reader.read(name, nullptr, 1 << 30);
        if (read) {
            EXPECT_TRUE(text_of(bytes) == content);
        } else {
            EXPECT_EQ(text_of(bytes), refused);
            // Reading in pieces must be refused too, and already at opening, or it would be a way
            // around the ratio.
            EXPECT_FALSE(reader.open_entry(name, nullptr, 1 << 30));
            if constexpr (test::kCountsAllocations) {
                EXPECT_LT(largest.bytes(), 1u << 20);
            }
        }
        // As text, the same entries are read in full, including the one just refused.
        EXPECT_TRUE(text_of(reader.read(name, nullptr, 1 << 30, EntryContent::Text)) == content);
        // The caller's own limit still holds for text: one byte less than the content is enough
        // for a refusal.
        EXPECT_EQ(text_of(reader.read(name, nullptr, content.size() - 1, EntryContent::Text)),
                  "error: ZIP 内のファイルが大きすぎます（上限 " + size_text(content.size() - 1) + "）");
    }
}

// The archive the archive library writes for the same entries with the settings this writer keeps
// (DEFLATE at its default level, the fixed date, names as UTF-8).
std::vector<std::uint8_t> archive_library_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The archive takes over one reference to target and drops it in zip_close. This extra one
    // keeps the buffer alive for reading afterwards, until zip_source_free releases it.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto& [name, text] : entries) {
        // The final 0 leaves the memory with the caller. The library reads it as late as
        // zip_close, so entries must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        const auto index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        // 0x21 is 1 January 1980 in DOS form: year 0 counted from 1980, month 1 shifted left by
        // five bits, plus day 1, which makes 33. The time is 0, midnight.
        zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, 0x21, 0);
    }
    // The entries are compressed and written at this point, so target has its full content and
    // size only afterwards.
    EXPECT_EQ(zip_close(archive), 0);
    zip_stat_t stat;
    zip_source_open(target);
    zip_source_stat(target, &stat);
    std::vector<std::uint8_t> bytes(stat.size);
    zip_source_read(target, bytes.data(), bytes.size());
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

TEST_F(ZipTest, EntriesGivenWholeCompressedAheadOrInPiecesMakeTheArchiveLibrarysBytes) {
    std::string noise(300000, '\0');
    std::uint32_t seed = 7;
    for (auto& c : noise) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    std::string lines;
    for (int i = 0; i < 40000; ++i) lines += "<p>step " + std::to_string(i) + "</p>\n";
    // Covers a tiny entry, an empty one, noise that does not compress, a long text that does, and
    // a name outside ASCII. The last entry is one byte longer than 8 KiB.
    const std::vector<std::pair<std::string, std::string>> entries = {{"guide.json", "{\"a\": 1}"},
                                                                      {"empty", ""},
                                                                      {"images/名前.png", noise},
                                                                      {"index.html", lines},
                                                                      {"word/media/x.bin", noise.substr(0, 8193)}};
    const auto expected = archive_library_zip(entries);
    // Way 0 hands over the whole content, way 1 content deflated beforehand, way 2 pieces. All are
    // compared with the same expected bytes, so the chosen way must leave no trace in the archive.
    for (int way = 0; way < 3; ++way) {
        MemoryZipSink archive;
        ZipWriter writer(archive);
        for (const auto& [name, text] : entries) {
            const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
            if (way == 0) {
                ASSERT_TRUE(writer.add(name, bytes));
            } else if (way == 1) {
                ASSERT_TRUE(writer.add(name, *deflate_zip_entry(bytes)));
            } else {
                ASSERT_TRUE(writer.open_entry(name));
                // The 8193-byte entry goes out as 7777 and 416 bytes; min keeps the last piece
                // inside the span. The empty entry gets no write at all and is just opened and
                // closed.
                for (std::size_t at = 0; at < bytes.size(); at += 7777) {
                    ASSERT_TRUE(writer.write(bytes.subspan(at, std::min<std::size_t>(7777, bytes.size() - at))));
                }
                ASSERT_TRUE(writer.close_entry());
            }
        }
        ASSERT_TRUE(writer.finish());
        EXPECT_TRUE(archive.bytes == expected) << "way " << way;
    }
}

TEST_F(ZipTest, RepeatedNamesAreRefused) {
    MemoryZipSink archive;
    ZipWriter writer(archive);
    ASSERT_TRUE(writer.add("images/a.png", std::string_view("1")));
    // The content differs from the first entry's, so the name alone is the reason for the refusal.
    EXPECT_FALSE(writer.add("images/a.png", std::string_view("2")));
}

}  // namespace
}  // namespace zv::util
