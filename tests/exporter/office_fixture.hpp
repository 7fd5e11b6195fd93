#pragma once
// Reading back the office documents in the writer tests: their ZIP entries, every XML part checked
// by xmllint, and stored pictures of a chosen size.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/captured_image.hpp"
#include "support/external_tool.hpp"
#include "util/zip_reader.hpp"

namespace zv::exporter {

// A plain stored picture of the size.
inline std::vector<std::uint8_t> png_of_size(std::uint32_t width, std::uint32_t height) {
    capture::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 180)};
    auto png = capture::encode_rgba_png(image);
    EXPECT_TRUE(png);
    return png ? std::move(png).value() : std::vector<std::uint8_t>{};
}

inline std::vector<std::string> zip_entry_names(const std::filesystem::path& archive) {
    auto reader = util::ZipReader::open(archive);
    EXPECT_TRUE(reader) << reader.error();
    return reader ? reader->entry_names() : std::vector<std::string>{};
}

inline std::string zip_entry_text(const std::filesystem::path& archive, std::string_view name) {
    auto reader = util::ZipReader::open(archive);
    if (!reader) return "error: " + reader.error();
    auto bytes = reader->read(name, nullptr, 1 << 26);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "error: " + bytes.error();
}

// Unpacks the archive into `folder` and runs xmllint over every XML part; empty when all are well formed.
inline std::string xml_part_problems(const std::filesystem::path& archive, const std::filesystem::path& folder) {
    const auto [unzipped, unzip_output] =
        test::run_tool("unzip -q -o '" + archive.string() + "' -d '" + folder.string() + "'");
    if (unzipped != 0) return unzip_output;
    const auto [status, output] = test::run_tool("find '" + folder.string() +
                                                 "' \\( -name '*.xml' -o -name '*.rels' \\) -exec xmllint --noout {} +");
    return status == 0 ? std::string{} : output;
}

// Runs a Python program with the system's interpreter (which has the document libraries).
inline std::pair<int, std::string> run_python(const std::filesystem::path& folder, std::string_view program,
                                              const std::filesystem::path& argument) {
    const auto script = folder / "read.py";
    test::write_text_file(script, program);
    return test::run_tool("/usr/bin/python3 '" + script.string() + "' '" + argument.string() + "'");
}

}  // namespace zv::exporter
