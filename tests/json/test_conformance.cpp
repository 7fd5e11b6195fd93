// The reader against the JSONTestSuite parsing corpus: every "y_" file must read, every "n_"
// file must be refused, and no "i_" file may crash the reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "json/text_in.hpp"

namespace zv::json {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZV_TESTDATA_DIR) / "JSONTestSuite" / "test_parsing";

// Binary mode hands the bytes over unchanged, which matters for files with invalid UTF-8 or stray
// control characters.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The skip steps over a single value without building it, so finish is needed to refuse anything
// left after that value.
Result<void, ReadError> skip_text(const std::string& text) {
    TextIn in(text);
    if (auto r = in.skip(); !r) return r;
    return in.finish();
}

TEST(JsonConformance, AcceptsValidAndRefusesInvalidTexts) {
    // Iterating over a missing folder would throw, so its absence is reported here first.
    ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
    std::size_t seen = 0;
    for (const auto& entry : fs::directory_iterator(kCorpus)) {
        const std::string name = entry.path().filename().string();
        // The verdict of the full read is kept so that skipping can be held to it below. The file
        // with 500 levels is the one exception: refused here, accepted there.
        const auto result = parse_value(slurp(entry.path()));
        ++seen;
        // Skipping checks the same syntax, without the nesting limit.
        EXPECT_EQ(bool(skip_text(slurp(entry.path()))), bool(result) || name == "i_structure_500_nested_arrays.json")
            << name;
        // A name with the i_ prefix matches neither branch, so for such a file the loop checks
        // only that reading and skipping both return and agree.
        if (name.starts_with("y_")) {
            EXPECT_TRUE(result) << name << ": " << result.error().to_string();
        } else if (name.starts_with("n_")) {
            EXPECT_FALSE(result) << name;
        }
    }
    // Without a minimum count, an empty or half-filled corpus folder would let the loop pass with
    // little or nothing checked.
    EXPECT_GT(seen, 300u);
}

// Where the corpus leaves the verdict to the reader, these are our rules.
TEST(JsonConformance, ImplementationDefinedCases) {
    // The rule text takes no part in the check; it is printed when a verdict differs.
    const struct {
        const char* file;
        bool accepted;
        const char* rule;
    } cases[] = {
        {"i_structure_UTF-8_BOM_empty_object.json", false, "a byte-order mark is not skipped"},
        {"i_structure_500_nested_arrays.json", false, "at most 127 nesting levels"},
        {"i_number_huge_exp.json", false, "a float beyond the f64 range is out of range"},
        {"i_number_real_pos_overflow.json", false, "a float beyond the f64 range is out of range"},
        {"i_number_real_underflow.json", true, "a float below the f64 range reads as zero"},
        {"i_number_too_big_pos_int.json", true, "an integer beyond 64 bits reads as a float"},
        {"i_number_very_big_negative_int.json", true, "an integer beyond 64 bits reads as a float"},
        {"i_string_invalid_utf-8.json", false, "strings are UTF-8"},
        {"i_string_overlong_sequence_2_bytes.json", false, "strings are UTF-8"},
        {"i_string_UTF8_surrogate_U+D800.json", false, "strings are UTF-8"},
        {"i_string_1st_surrogate_but_2nd_missing.json", false, "escapes must pair surrogates"},
        {"i_string_lone_second_surrogate.json", false, "escapes must pair surrogates"},
        {"i_string_utf16LE_no_BOM.json", false, "text is UTF-8"},
    };
    for (const auto& c : cases) {
        const auto result = parse_value(slurp(kCorpus / c.file));
        EXPECT_EQ(bool(result), c.accepted) << c.file << " (" << c.rule << ")";
    }
}

}  // namespace
}  // namespace zv::json
