#pragma once
// Reading back the office documents in the writer tests: their ZIP entries, every XML part checked
// by xmllint, and stored pictures of a chosen size.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exporter/export_runner.hpp"
#include "exporter/ooxml/office_items.hpp"
#include "image/captured_image.hpp"
#include "picture_fixture.hpp"
#include "support/external_tool.hpp"
#include "support/mixed_guide.hpp"
#include "support/temp_folder.hpp"
#include "util/zip_reader.hpp"

namespace zv::exporter {

// A plain stored picture of the size.
inline std::vector<std::uint8_t> png_of_size(std::uint32_t width, std::uint32_t height) {
    zv::image::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 180)};
    auto png = zv::image::encode_rgba_png(image);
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
    const auto [status, output] = test::run_tool(
        "find '" + folder.string() + "' \\( -name '*.xml' -o -name '*.rels' \\) -exec xmllint --noout {} +");
    return status == 0 ? std::string{} : output;
}

// Runs a Python program with the system's interpreter (which has the document libraries) on the files.
inline std::pair<int, std::string> run_python(const std::filesystem::path& folder, std::string_view program,
                                              const std::vector<std::filesystem::path>& files) {
    const auto script = folder / "read.py";
    test::write_text_file(script, program);
    std::string command = "/usr/bin/python3 '" + script.string() + "'";
    for (const auto& file : files) command += " '" + file.string() + "'";
    return test::run_tool(command);
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The mixed guide with a small picture for every capture, written by one office writer.
class OfficeExportTest : public test::TempFolderTest {
protected:
    // Writes the guide to `name` in the test folder; the returned size must be the file's.
    std::filesystem::path write(OfficeWriter writer, const std::string& name, bool include_checkboxes = false) {
        const auto path = dir_ / name;
        const auto size = writer(guide, pictures, path.string(), include_checkboxes, render);
        if (!size) {
            ADD_FAILURE() << message(size.error());
        } else {
            EXPECT_EQ(*size, std::filesystem::file_size(path));
        }
        return path;
    }

    // Exports through the runner with check boxes into a new folder; the result must name the file
    // and its size.
    std::filesystem::path export_with_checkboxes(std::string_view format) {
        model::ExportOptions options;
        options.include_checkboxes = true;
        const auto path = dir_ / "out" / ("guide." + std::string(format));
        const auto result = run_export(guide, pictures, format, path.string(), options, "t",
                                       PrivacyTokenEntry{"t", guide.guide_id, 0}, 0);
        if (!result) {
            ADD_FAILURE() << message(result.error());
            return path;
        }
        EXPECT_EQ(result->output_path, path.string());
        EXPECT_EQ(result->file_size_bytes, std::filesystem::file_size(path));
        return path;
    }

    model::GuideDocument guide = fixtures::make_mixed_guide();
    PictureMap pictures = pictures_for(fixtures::mixed_guide_image_files());
    RenderContext render;
};

}  // namespace zv::exporter
