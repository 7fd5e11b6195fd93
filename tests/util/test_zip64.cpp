// Archives past the classic ZIP limits (entries over 4 GiB, more than 65535 entries), written as
// Zip64 and read back by independent readers. Entries of zeros deflate to a few megabytes, so the
// files stay small; each large entry is inflated once in all, as that is what takes the time.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include <zlib.h>

#include <gtest/gtest.h>

#include "support/deflated_zeros.hpp"
#include "support/external_tool.hpp"
#include "support/temp_folder.hpp"
#include "util/zip_reader.hpp"
#include "util/zip_writer.hpp"

namespace zv::util {
namespace {

constexpr std::uint64_t kLargeEntry = (std::uint64_t{4} << 30) + (1 << 20);

// Checks an archive with the Python standard library's reader (every entry's CRC when asked; left
// to unzip for the large entries, which it checks faster), then prints the count of entries and
// the first ones as "name size flags version" and, for an entry ending with a data descriptor, the descriptor's
// signature and whether its CRC and sizes, as found after the entry's data, match the directory.
constexpr std::string_view kPythonCheck = R"(
import struct, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    if sys.argv[2] == "test":
        bad = archive.testzip()
        if bad is not None:
            sys.exit("bad entry " + bad)
    print(len(archive.infolist()))
    with open(sys.argv[1], "rb") as raw:
        for info in archive.infolist()[:4]:
            print(info.filename, info.file_size, info.flag_bits, info.extract_version)
            if info.flag_bits & 8:
                raw.seek(info.header_offset + 26)
                name, extra = struct.unpack("<HH", raw.read(4))
                raw.seek(info.header_offset + 30 + name + extra + info.compress_size)
                sig, crc, compressed, size = struct.unpack("<IIQQ", raw.read(24))
                print(hex(sig), crc == info.CRC, compressed == info.compress_size, size == info.file_size)
)";

class Zip64Test : public test::TempFolderTest {
protected:
    // The Python check's output, or its failure.
    std::string python_check(const std::filesystem::path& archive, bool test_crcs) {
        const auto script = dir_ / "check.py";
        test::write_text_file(script, kPythonCheck);
        const auto [status, output] = test::run_tool("/usr/bin/python3 '" + script.string() + "' '" + archive.string() +
                                                     "' " + (test_crcs ? "test" : "list"));
        return status == 0 ? output : "failed: " + output;
    }

    static std::string tool_check(const std::string& command) {
        const auto [status, output] = test::run_tool(command);
        return status == 0 ? "ok" : output;
    }
};

// Zeros that take no memory: every page of the mapping is the system's shared zero page.
class Zeros {
public:
    explicit Zeros(std::uint64_t size)
        : size_(size), data_(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
    ~Zeros() {
        if (data_ != MAP_FAILED) ::munmap(data_, size_);
    }
    Zeros(const Zeros&) = delete;
    Zeros& operator=(const Zeros&) = delete;
    std::span<const std::uint8_t> bytes() const {
        return data_ == MAP_FAILED ? std::span<const std::uint8_t>{}
                                   : std::span(static_cast<const std::uint8_t*>(data_), size_);
    }

private:
    std::uint64_t size_;
    void* data_;
};

TEST_F(Zip64Test, EntriesOverFourGiBWholeCompressedAheadOrStreamed) {
    const Zeros zeros(kLargeEntry);
    ASSERT_EQ(zeros.bytes().size(), kLargeEntry);
    const auto deflated = test::deflated_zeros(kLargeEntry);
    ASSERT_LT(deflated.data.size(), std::size_t{16} << 20);

    const auto write = [&](const std::string& file, const WipingBuffer* password, bool streamed) {
        const auto path = dir_ / file;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        FileZipSink sink(fd);
        ZipWriter writer(sink, password);
        EXPECT_TRUE(writer.add("before.txt", std::string_view("first")));
        EXPECT_TRUE(writer.add("ahead.bin", deflated));
        if (streamed) {
            EXPECT_TRUE(writer.open_entry("streamed.bin"));
            const auto piece = zeros.bytes().first(std::size_t{64} << 20);
            for (std::uint64_t at = 0; at < kLargeEntry; at += piece.size()) {
                EXPECT_TRUE(writer.write(piece.first(std::min<std::uint64_t>(piece.size(), kLargeEntry - at))));
            }
            EXPECT_TRUE(writer.close_entry());
        }
        EXPECT_TRUE(writer.add("after.txt", std::string_view("last")));
        const auto finished = writer.finish();
        EXPECT_TRUE(finished) << finished.error();
        ::close(fd);
        return path;
    };

    // The entry compressed ahead has both sizes in its local header's Zip64 field; the streamed one,
    // whose header went out before its size was known, ends with a Zip64 data descriptor.
    const auto plain = write("large.zip", nullptr, true);
    const std::string size = std::to_string(kLargeEntry);
    EXPECT_EQ(python_check(plain, false), "4\nbefore.txt 5 2 20\nahead.bin " + size + " 2 45\nstreamed.bin " + size +
                                              " 10 45\n0x8074b50 True True True\nafter.txt 4 2 20\n");
    // The one full read of the large entries: unzip inflates both and checks their CRCs.
    EXPECT_EQ(tool_check("unzip -tqq '" + plain.string() + "'"), "ok");

    // The importers' reader finds the entries past the large ones.
    auto reader = ZipReader::open(plain);
    ASSERT_TRUE(reader) << reader.error();
    EXPECT_EQ(reader->declared_size("streamed.bin"), kLargeEntry);
    EXPECT_EQ(reader->declared_size("ahead.bin"), kLargeEntry);
    const auto last = reader->read("after.txt", nullptr, 100);
    ASSERT_TRUE(last) << last.error();
    EXPECT_EQ(std::string(last->begin(), last->end()), "last");

    // Encrypted, the Zip64 field stands beside the AES one.
    const auto password = WipingBuffer::from_text("pw");
    const auto secret = write("secret.zip", &password, false);
    EXPECT_EQ(python_check(secret, false), "3\nbefore.txt 5 3 51\nahead.bin " + size + " 3 51\nafter.txt 4 3 51\n");
    // 7-Zip decrypts the small entries, the last one found through the directory's Zip64 offset;
    // the large entry's content was checked in the plain archive. 7-Zip also passes names that
    // match nothing, so the count of tested files is checked.
    const auto [status, tested] = test::run_tool("7zz t -ppw '" + secret.string() + "' before.txt after.txt");
    EXPECT_EQ(status, 0) << tested;
    EXPECT_NE(tested.find("\nFiles: 2\n"), std::string::npos) << tested;
    auto secret_reader = ZipReader::open(secret);
    ASSERT_TRUE(secret_reader) << secret_reader.error();
    const auto secret_last = secret_reader->read("after.txt", &password, 100);
    ASSERT_TRUE(secret_last) << secret_last.error();
    EXPECT_EQ(std::string(secret_last->begin(), secret_last->end()), "last");
}

TEST_F(Zip64Test, MoreThan65535EntriesAddTheZip64EndRecords) {
    for (const std::size_t count : {std::size_t{65535}, std::size_t{65536}}) {
        SCOPED_TRACE(count);
        MemoryZipSink archive;
        ZipWriter writer(archive);
        // Compressed once: a compressor set up per entry would take most of the time.
        const auto x = deflate_zip_entry(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("x"), 1));
        ASSERT_TRUE(x);
        for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE(writer.add(std::to_string(i), *x));
        ASSERT_TRUE(writer.finish());
        const auto path = dir_ / ("many-" + std::to_string(count) + ".zip");
        test::write_text_file(
            path, std::string_view(reinterpret_cast<const char*>(archive.bytes.data()), archive.bytes.size()));

        // The locator sits right before the classic end record; only an archive that needs it has it.
        const auto& bytes = archive.bytes;
        const bool located = bytes.size() >= 42 && bytes[bytes.size() - 42] == 0x50 &&
                             bytes[bytes.size() - 41] == 0x4b && bytes[bytes.size() - 40] == 0x06 &&
                             bytes[bytes.size() - 39] == 0x07;
        EXPECT_EQ(located, count > 65535);
        EXPECT_EQ(python_check(path, true), std::to_string(count) + "\n0 1 2 20\n1 1 2 20\n2 1 2 20\n3 1 2 20\n");
        EXPECT_EQ(tool_check("unzip -tqq '" + path.string() + "'"), "ok");
    }
}

}  // namespace
}  // namespace zv::util
