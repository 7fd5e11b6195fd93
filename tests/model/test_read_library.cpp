// Reading the library index and handbooks: stored text and the save_handbook argument.

#include <gtest/gtest.h>

#include <string>

#include "model/read_handbook.hpp"
#include "model/read_library.hpp"
#include "read_outcome.hpp"

namespace zv::model {
namespace {

// Both arguments are pasted in as raw JSON, so the caller supplies any quotes. That lets a case
// bend the syntax: the mode text `"how_to", "stepCount":1` puts a second stepCount key in front of
// the one written here.
std::string summary_json(const std::string& mode, const std::string& step_count = "3") {
    return R"({"guideId":"guide-1","title":"T","mode":)" + mode + R"(,"stepCount":)" + step_count +
           R"(,"folder":"f","tags":["a"],"createdAt":"c","updatedAt":"u","searchableText":"s"})";
}

// The two entries sit at opposite ends: one has every field filled, with non-ASCII text and the
// largest 64-bit unsigned step count, the other has empty strings, no tags and zero steps.
// Whole-struct equality makes a field dropped by either the writer or the reader fail the test.
TEST(ReadLibraryIndex, WrittenIndexReadsBackUnchanged) {
    LibraryIndexFile index;
    index.entries.push_back({"guide-1",
                             "手順",
                             GuideMode::ProblemReport,
                             18446744073709551615u,
                             "障害報告",
                             {"a", "b"},
                             "2024-01-01T00:00:00+00:00",
                             "2024-01-02T00:00:00+00:00",
                             "手順 a b"});
    index.entries.push_back({"guide-2", "", GuideMode::QaBug, 0, "", {}, "", "", ""});
    auto read = parse_library_index_json(write_library_index(index));
    ASSERT_TRUE(read) << read.error().to_string();
    EXPECT_EQ(*read, index);
    // An empty index must still be written with its `entries` field, because the reader refuses
    // `{}` as missing it.
    auto empty = parse_library_index_json(write_library_index({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
}

// A struct may also come as an array of its fields in order. So `[[]]` is an index whose only
// field is an empty list, `[]` is one element short, and `[[],[]]` has one too many and ends in
// "trailing characters". An unknown key such as `version` is skipped, while a known key given
// twice is an error.
TEST(ReadLibraryIndex, Messages) {
    const struct {
        // For step counts, 18446744073709551615 is the last integer that fits. One more is read as
        // floating point, so the message names 1.8446744073709552e+19 rather than an integer. A
        // negative integer is an invalid value, but 3.0 is an invalid type even though it is
        // whole.
        std::string text;
        const char* outcome;
    } cases[] = {
        {R"({"entries":[]})", kOk},
        {" \n[[]]\t", kOk},
        {R"({"version":3,"entries":[]})", kOk},
        {"{}", "missing field `entries`"},
        {R"({"entries":[],"entries":[]})", "duplicate field `entries`"},
        {"[]", "invalid length 0, expected struct LibraryIndexFile with 1 element"},
        {"[[],[]]", "trailing characters"},
        {R"({"entries":[]}x)", "trailing characters"},
        {R"({"entries":null})", "invalid type: null, expected a sequence"},
        {"", "EOF while parsing a value"},
        {"5", "invalid type: integer `5`, expected struct LibraryIndexFile"},
        {"{\"entries\":[" + summary_json(R"("how_to")") + "," + summary_json(R"("How_to")") + "]}",
         "unknown variant `How_to`, expected one of `how_to`, `problem_report`, `qa_bug`"},
        {"{\"entries\":[" + summary_json(R"({"qa_bug":null})") + "]}", kOk},
        {"{\"entries\":[" + summary_json("1") + "]}", "expected value"},
        {"{\"entries\":[" + summary_json("null") + "]}", "expected value"},
        {"{\"entries\":[" + summary_json(R"({"how_to":5})") + "]}", "invalid type: integer `5`, expected unit"},
        {"{\"entries\":[" + summary_json(R"("how_to", "stepCount":1)") + "]}", "duplicate field `stepCount`"},
        {"{\"entries\":[" + summary_json(R"("how_to")", "18446744073709551615") + "]}", kOk},
        {"{\"entries\":[" + summary_json(R"("how_to")", "-1") + "]}", "invalid value: integer `-1`, expected usize"},
        {"{\"entries\":[" + summary_json(R"("how_to")", "3.0") + "]}",
         "invalid type: floating point `3.0`, expected usize"},
        {"{\"entries\":[" + summary_json(R"("how_to")", "18446744073709551616") + "]}",
         "invalid type: floating point `1.8446744073709552e+19`, expected usize"},
        {"{\"entries\":[" + summary_json(R"("how_to")", R"("3")") + "]}",
         R"(invalid type: string "3", expected usize)"},
        {R"({"entries":[{"guideId":"g","mode":"how_to","stepCount":1,"tags":[],"createdAt":"","updatedAt":"",)"
         R"("searchableText":""}]})",
         "missing field `title`"},
        {R"({"entries":[["g","t","how_to",1,"f",[],"c","u","s"]]})", kOk},
        {R"({"entries":[["g","t","how_to",1,"f",[],"c","u"]]})",
         "invalid length 8, expected struct VaultGuideSummary with 9 elements"},
        {R"({"entries":[["g","t","how_to",1,"f",[],"c","u","s","x"]]})", "trailing characters"},
        {R"({"entries":[["g","t","how_to",1,"f",null,"c","u","s"]]})", "invalid type: null, expected a sequence"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(parse_library_index_json(c.text)), c.outcome) << c.text;
}

// The object form of a mode holds exactly one variant name with null as its value. No key, a
// second key, or another value is refused.
TEST(ReadLibraryIndex, ModeObjectFormSyntax) {
    const struct {
        const char* mode;
        const char* error;
    } cases[] = {
        {"{}", "expected value"},
        {R"({"how_to":null,"qa_bug":null})", "expected value"},
        {R"({"how_to" null})", "expected `:`"},
        {R"({"how_to":nil})", "expected ident"},
        {R"({5:null})", "key must be a string"},
        {R"({"how_to":{}})", "invalid type: map, expected unit"},
    };
    // The message is compared without its position, which is a separate field and must be set even
    // for the type error in the last case.
    for (const auto& c : cases) {
        auto r = parse_library_index_json("{\"entries\":[" + summary_json(c.mode) + "]}");
        ASSERT_FALSE(r) << c.mode;
        EXPECT_EQ(r.error().message, c.error) << c.mode;
        EXPECT_TRUE(r.error().position) << c.mode;
    }
    // Here the text stops at successive points inside a mode object. The message follows what the
    // reader was waiting for: a value after a colon or within an unfinished `null`, but the rest
    // of the object after a key or a completed `null`.
    const struct {
        const char* text;
        const char* error;
    } ends[] = {
        {R"({"entries":[{"mode":)", "EOF while parsing a value"},
        {R"({"entries":[{"mode":{"how_to")", "EOF while parsing an object"},
        {R"({"entries":[{"mode":{"how_to":)", "EOF while parsing a value"},
        {R"({"entries":[{"mode":{"how_to":nu)", "EOF while parsing a value"},
        {R"({"entries":[{"mode":{"how_to":null)", "EOF while parsing an object"},
    };
    for (const auto& c : ends) EXPECT_EQ(outcome(parse_library_index_json(c.text)), c.error) << c.text;
}

// The repeated guide-1 and the empty description are deliberate: the round trip must keep
// duplicates, their order and empty text.
HandbookDocument sample_handbook() {
    return {"hb-1", "総合手順書", "", "著者", "#2563EB", {"guide-1", "guide-1", "guide-2"}, "c", "u"};
}

// The argument takes two steps, first text to a generic JSON value, then value to document. Syntax
// errors therefore end as "unparsable" before the document reader runs, and a repeated key is no
// longer an error by the time it does.
std::string handbook_from_argument(const std::string& text) {
    auto value = json::parse_value(text);
    if (!value) return "unparsable";
    return outcome(read_handbook_document(*value));
}

TEST(ReadHandbook, WrittenHandbookReadsBackFromBothSources) {
    const HandbookDocument handbook = sample_handbook();
    const std::string text = write_handbook_json(handbook);
    auto stored = parse_handbook_json(text);
    ASSERT_TRUE(stored) << stored.error().to_string();
    EXPECT_EQ(*stored, handbook);
    auto argument = read_handbook_document(*json::parse_value(text));
    ASSERT_TRUE(argument) << argument.error().message;
    EXPECT_EQ(*argument, handbook);
    // The array form carries no field names, so its eight elements must stand in the order of the
    // struct's fields.
    auto array = read_handbook_document(*json::parse_value(R"(["hb-1","総合手順書","","著者","#2563EB",)"
                                                           R"(["guide-1","guide-1","guide-2"],"c","u"])"));
    ASSERT_TRUE(array);
    EXPECT_EQ(*array, handbook);
}

// Both readers must agree on what is valid except where the generic value has already changed the
// picture. A second `title` fails only in the stored file. A ninth array element is left-over text
// to the stored reader, but a wrong length to the argument reader, which knows the full count.
TEST(ReadHandbook, Messages) {
    const std::string full =
        R"("handbookId":"h","title":"t","description":"","author":"a","brandColor":"#000000","guideIds":[],)"
        R"("createdAt":"c","updatedAt":"u")";
    // With two wrong fields, the stored reader reports the one that comes first in the text,
    // `title`. The argument reader reports `author`, which fits keys visited in alphabetical
    // order.
    const struct {
        std::string text;
        const char* stored;    // from the stored file
        const char* argument;  // from the save_handbook argument
    } cases[] = {
        {"{" + full + "}", kOk, kOk},
        {"{" + full + R"(,"extra":{"x":[1]}})", kOk, kOk},
        {R"({"handbookId":"h","title":"t","description":"","author":"a","guideIds":[],"createdAt":"c","updatedAt":"u"})",
         "missing field `brandColor`", "missing field `brandColor`"},
        {"{" + full + R"(,"title":"again"})", "duplicate field `title`", kOk},
        {"null", "invalid type: null, expected struct HandbookDocument",
         "invalid type: null, expected struct HandbookDocument"},
        {R"({"handbookId":"h","title":"t","brandColor":"","guideIds":[],"createdAt":"c","updatedAt":"u"})",
         "missing field `description`", "missing field `description`"},
        {R"({"handbookId":"h","title":5,"description":"","author":true})",
         "invalid type: integer `5`, expected a string", "invalid type: boolean `true`, expected a string"},
        {R"({"handbookId":"h","title":"t","description":"","author":"a","brandColor":"","guideIds":[7]})",
         "invalid type: integer `7`, expected a string", "invalid type: integer `7`, expected a string"},
        {R"(["h","t","","a","#000000",[],"c"])", "invalid length 7, expected struct HandbookDocument with 8 elements",
         "invalid length 7, expected struct HandbookDocument with 8 elements"},
        {R"(["h","t","","a","#000000",[],"c","u",1])", "trailing characters",
         "invalid length 9, expected fewer elements in array"},
    };
    // Each text goes through both readers, so a change that brings them closer together or further
    // apart shows up on one row.
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(parse_handbook_json(c.text)), c.stored) << c.text;
        EXPECT_EQ(handbook_from_argument(c.text), c.argument) << c.text;
    }
}

}  // namespace
}  // namespace zv::model
