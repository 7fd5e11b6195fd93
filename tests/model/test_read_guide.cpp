// Reading whole guides: stored text in both layouts and the save_guide argument, the cover
// records, the order in which problems are found, error positions and the nesting limit.

#include <gtest/gtest.h>

#include <string>

#include "json/text_in.hpp"
#include "model/read_guide.hpp"
#include "read_outcome.hpp"
#include "support/sample_guide.hpp"

namespace zv::model {
namespace {

// Checks how whole guides are read by comparing each outcome, kOk or the error message, with an
// exact expected string. There are two routes: from_text hands raw text to read_guide_document,
// while from_value parses the text with json::parse_value first and reads the resulting value.
// Inputs are mostly built from GuideParts, whose defaults make a guide that reads, so a case
// changes one part and the message can be traced to it. The routes differ on repeated keys,
// surplus array elements and positions, so a message expected on one can't be assumed for the
// other.
std::string from_text(const std::string& text) { return outcome(read_guide_document(text)); }

// A parse failure gets the prefix "unparsable: ", so bad JSON in a test row can't pass for an
// error of the guide reader.
std::string from_value(const std::string& text) {
    auto value = json::parse_value(text);
    if (!value) return "unparsable: " + value.error().message;
    return outcome(read_guide_document_from_value(*value));
}

// All twelve metadata members. metadata_with finds the end of a value in this text by counting
// brackets, without regard to quotes, so no string in it may hold a comma, brace or bracket.
constexpr const char* kMetadata =
    R"({"title":{"ja-JP":"T"},"subtitle":null,"author":"a","createdAt":"c","updatedAt":"u","ticketNumber":null,)"
    R"("brandColor":"#2563EB","logoImage":null,"qrCodeText":null,"revisions":[],"approvers":[],"tags":[]})";
// ramGb is written as the integer 8 and read as f64: whole numbers are accepted where a floating
// point value is expected.
constexpr const char* kSystem =
    R"({"osVersion":"Windows 11","cpu":"x64","ramGb":8,"displays":[{"id":"display-1","x":0,"y":0,"width":1920,)"
    R"("height":1080,"scale":1.0,"primary":true}]})";

// Each member is raw JSON text, not a value: mode carries its own quotes, and a test may put in
// null or a wrong type. items is the content between the brackets, so leaving it empty gives an
// empty list.
struct GuideParts {
    std::string mode = R"("how_to")";
    std::string metadata = kMetadata;
    std::string qa = "null";
    std::string system = kSystem;
    std::string items;
};

// Joins the parts without checking them, so a wrong or repeated member reaches the reader exactly
// as written. The member order matters for stored text, where the first problem met decides the
// message.
std::string guide_text(const GuideParts& p) {
    return R"({"schemaVersion":"3.0.0","guideId":"g","mode":)" + p.mode +
           R"(,"sourceLanguage":"ja-JP","languages":["ja-JP"],"metadata":)" + p.metadata + R"(,"qa":)" + p.qa +
           R"(,"systemContext":)" + p.system + R"(,"items":[)" + p.items + "]}";
}

// The other parts keep their valid defaults, so an error can only come from the metadata passed
// in.
std::string with_metadata(std::string metadata) {
    GuideParts p;
    p.metadata = std::move(metadata);
    return guide_text(p);
}
std::string with_system(std::string system) {
    GuideParts p;
    p.system = std::move(system);
    return guide_text(p);
}
std::string with_items(std::string items) {
    GuideParts p;
    p.items = std::move(items);
    return guide_text(p);
}

// kMetadata with the value of one member replaced.
std::string metadata_with(const std::string& key, const std::string& value) {
    std::string m = kMetadata;
    // The quotes and colon in the search keep "title": from matching inside "subtitle":. The key
    // has to be one of kMetadata's own.
    const auto start = m.find("\"" + key + "\":");
    auto end = start;
    int depth = 0;
    // Runs to the comma or brace that ends the value at depth 0. For title, the { of {"ja-JP":"T"}
    // raises depth to 1 and its } brings it back to 0, so the scan stops at the comma after it;
    // for tags, the last member, it stops at the brace that closes the object.
    for (end = m.find(':', start) + 1; depth > 0 || (m[end] != ',' && m[end] != '}'); ++end) {
        if (m[end] == '{' || m[end] == '[') ++depth;
        if (m[end] == '}' || m[end] == ']') --depth;
    }
    // The new value goes in as it is and may bring further members along: null,"subtitle":{...}
    // given for subtitle yields the key twice, which is how the duplicate cases are made.
    return m.replace(start, end - start, "\"" + key + "\":" + value);
}

// nested_arrays(3) gives [[[]]]: depth counts the arrays, the innermost one being empty.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Equality with the guide shows that no compared field was lost or changed. Writing the result
// again and getting the compact text also shows that the layout it was read from leaves no trace.
TEST(ReadGuide, SampleAndLargeGuidesRoundTripInBothLayoutsAndFromValues) {
    for (const auto& guide : {fixtures::make_sample_guide(), fixtures::make_large_guide(20)}) {
        const std::string compact = write_guide_json(guide);
        std::string pretty;
        write_guide_json_pretty(guide, pretty);
        for (const std::string& text : {compact, pretty}) {
            auto read = read_guide_document(text);
            ASSERT_TRUE(read) << read.error().to_string();
            EXPECT_EQ(*read, guide);
            EXPECT_EQ(write_guide_json(*read), compact);
        }
        auto value = json::parse_value(compact);
        ASSERT_TRUE(value);
        auto read = read_guide_document_from_value(*value);
        ASSERT_TRUE(read) << read.error().to_string();
        EXPECT_EQ(*read, guide);
    }
}

// Guards the round trip above: if the sample lost an item kind or the branch inside a branch, that
// test would still pass while covering less.
TEST(ReadGuide, TheSampleHoldsEveryItemKindAndNestedBranches) {
    const GuideDocument guide = fixtures::make_sample_guide();
    // One flag for each alternative of the item variant, indexed by value.index(), so the array
    // has to grow with the variant.
    bool kinds[4] = {};
    bool nested_branch = false;
    for (const GuideItem& item : guide.items) {
        kinds[item.value.index()] = true;
        if (const auto* branch = std::get_if<BranchItem>(&item.value)) {
            for (const BranchCase& c : branch->cases) {
                // Index 3 is the branch, last in the tag order section, step, callout, branch. The
                // search goes one level down, enough to find a branch directly inside another's
                // case.
                for (const GuideItem& inner : c.items) nested_branch |= inner.value.index() == 3;
            }
        }
    }
    EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2] && kinds[3]);
    EXPECT_TRUE(nested_branch);
}

// Space, tab, CR and LF are skipped on both sides of the guide, but a NUL, a brace or even a
// second complete guide after the closing brace is refused.
TEST(ReadGuide, WhiteSpaceAroundTheGuideAndTrailingBytes) {
    const std::string guide = guide_text({});
    EXPECT_EQ(from_text(" \t\r\n" + guide + "\n\r \t\n"), kOk);
    // Built with a count because appending the literal "\0" would add nothing: a C string ends at
    // its first NUL.
    EXPECT_EQ(from_text(guide + std::string(1, '\0')), "trailing characters");
    EXPECT_EQ(from_text(guide + guide), "trailing characters");
    EXPECT_EQ(from_text(guide + "}"), "trailing characters");
    // A UTF-8 byte order mark is not white space to the reader, so it fails where the guide should
    // begin.
    EXPECT_EQ(from_text("\xEF\xBB\xBF" + guide), "expected value");
    EXPECT_EQ(from_text(""), "EOF while parsing a value");
    EXPECT_EQ(from_text(" \n"), "EOF while parsing a value");
}

TEST(ReadGuide, StoredTextMessages) {
    const struct {
        std::string text;
        // The message alone; positions are checked through to_string in a test of their own.
        std::string expected;
    } cases[] = {
        {"null", "invalid type: null, expected struct GuideDocument"},
        {"{}", "missing field `schemaVersion`"},
        {R"({"guideId":"a","guideId")", "duplicate field `guideId`"},
        {R"({"GuideId":"a","\u0067uideId":7})", "invalid type: integer `7`, expected a string"},
        // qa and the optional metadata keys count as met even when null.
        {[] {
             // guide_text already writes "qa":null, so the member put in before the final brace is
             // a second one.
             std::string t = guide_text({});
             return t.insert(t.size() - 1, R"(,"qa":null)");
         }(),
         "duplicate field `qa`"},
        {with_metadata(metadata_with("subtitle", R"(null,"subtitle":{"ja-JP":"S"})")), "duplicate field `subtitle`"},
        {with_metadata(metadata_with("ticketNumber", R"(null,"ticketNumber":null)")), "duplicate field `ticketNumber`"},
        {with_metadata(metadata_with("author", "null")), "invalid type: null, expected a string"},
        {with_metadata(metadata_with("title", "null")), "invalid type: null, expected a map"},
        {with_metadata(metadata_with("title", R"("T")")), R"(invalid type: string "T", expected a map)"},
        {with_metadata(metadata_with("revisions", "null")), "invalid type: null, expected a sequence"},
        {with_metadata(metadata_with("revisions", R"([["1","d","a"]])")),
         "invalid length 3, expected struct RevisionEntry with 4 elements"},
        {with_metadata(metadata_with("revisions", R"([["1","d","a","n","x"]])")), "trailing characters"},
        {with_metadata(metadata_with("revisions", R"([{"version":"1","Version":"2","date":"d","author":"a"}])")),
         "missing field `note`"},
        {with_metadata("null"), "invalid type: null, expected struct GuideMetadata"},
        {with_metadata(R"("m")"), R"(invalid type: string "m", expected struct GuideMetadata)"},
        // A wrong value is met before the closing brace that reveals a missing key.
        {with_metadata(R"({"title":{},"author":"a","createdAt":5,"updatedAt":"u","brandColor":"b","revisions":[],)"
                       R"("approvers":[]})"),
         "invalid type: integer `5`, expected a string"},
        {with_metadata(
             R"({"title":{},"createdAt":"c","updatedAt":"u","brandColor":"b","revisions":[],"approvers":[]})"),
         "missing field `author`"},
        {with_system(R"({"osVersion":"o","cpu":"c","ramGb":null,"displays":[]})"), "invalid type: null, expected f64"},
        {with_system(R"({"osVersion":"o","cpu":"c","ramGb":8,"displays":[["d",2147483648,0,1,1,1,true]]})"),
         "invalid value: integer `2147483648`, expected i32"},
        {with_system(R"({"osVersion":"o","cpu":"c","ramGb":8,"displays":[["d",0,0,4294967296,1,1,true]]})"),
         "invalid value: integer `4294967296`, expected u32"},
        {with_system(R"({"osVersion":"o","cpu":"c","ramGb":8,"displays":[["d",0,0,1,1080.5,1,true]]})"),
         "invalid type: floating point `1080.5`, expected u32"},
        {with_system(R"({"osVersion":"o","cpu":"c","ramGb":8,"displays":[["d",0,0,1,1,1,1]]})"),
         "invalid type: integer `1`, expected a boolean"},
        {[] {
             // Bare null for mode gives the general "expected value" on this route, without naming
             // the types that would fit.
             GuideParts p;
             p.mode = "null";
             return guide_text(p);
         }(),
         "expected value"},
        {[] {
             // An enum may also be written as an object with the variant name as its one key. The
             // content has to be empty: null reads, as ArgumentForms shows, and 5 does not.
             GuideParts p;
             p.mode = R"({"how_to":5})";
             return guide_text(p);
         }(),
         "invalid type: integer `5`, expected unit"},
        {[] {
             GuideParts p;
             p.qa = R"("x")";
             return guide_text(p);
         }(),
         R"(invalid type: string "x", expected struct QaSummary)"},
        {with_items(R"("section")"), R"(invalid type: string "section", expected internally tagged enum GuideItem)"},
        {with_items(R"({"type":1,"id":"s"})"), "invalid type: integer `1`, expected variant identifier"},
        {with_items(R"([1,"s"])"), "invalid type: integer `1`, expected variant identifier"},
        {with_items(R"({"type":"section","type":"section","id":"s1","title":{}})"), "duplicate field `type`"},
        {with_items(R"({"type":"section","id":"s1","id":"s2","title":{}})"), "duplicate field `id`"},
    };
    // Streaming the text names the failing row, and EXPECT lets the remaining rows run.
    for (const auto& c : cases) EXPECT_EQ(from_text(c.text), c.expected) << c.text;
}

TEST(ReadGuide, CoverValuesThatRead) {
    // The unknown member "extra" has to be skipped whole, with everything nested in it, for the
    // entry to read.
    const std::string revision = R"({"version":"1","date":"d","author":"a","note":"n","extra":{"a":[[[[{}]]]]}})";
    // Object and array forms may be mixed within one list; the array gives version, date, author
    // and note in that order.
    const std::string revisions = "[" + revision + R"(,["2","e","b","m"]])";
    auto guide = read_guide_document(with_metadata(metadata_with("revisions", revisions)));
    ASSERT_TRUE(guide) << guide.error().to_string();
    ASSERT_EQ(guide->metadata.revisions.size(), 2u);
    EXPECT_EQ(guide->metadata.revisions[0], (RevisionEntry{"1", "d", "a", "n"}));
    EXPECT_EQ(guide->metadata.revisions[1], (RevisionEntry{"2", "e", "b", "m"}));

    // A title is a map keyed by language, not a record: a repeated key replaces the earlier text,
    // where a repeated record key is an error.
    auto repeated_tag = read_guide_document(with_metadata(metadata_with("title", R"({"ja-JP":"A","ja-JP":"B"})")));
    ASSERT_TRUE(repeated_tag);
    EXPECT_EQ(repeated_tag->metadata.title.at("ja-JP"), "B");

    auto extremes = read_guide_document(
        with_system(R"({"osVersion":"o","cpu":"c","ramGb":-1,"displays":[["d",-2147483648,0,4294967295,0,2,false]]})"));
    ASSERT_TRUE(extremes) << extremes.error().to_string();
    EXPECT_EQ(extremes->system_context.ram_gb, -1.0);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int before the minus sign
    // is applied to it.
    EXPECT_EQ(extremes->system_context.displays[0].x, -2147483647 - 1);
    EXPECT_EQ(extremes->system_context.displays[0].width, 4294967295u);
}

TEST(ReadGuide, ItemErrorsTakeThePositionAfterTheItem) {
    // The bad title is found in the buffer; the position is where the text reader stands after
    // the item's closing brace.
    const std::string text = "{\"items\":[\n  {\"type\":\"section\",\"id\":\"s\",\"title\":7}\n]}";
    // Lines and columns count from 1: two spaces, 18 characters through the comma after "section",
    // 9 for the id member with its comma, 9 for the title member and 1 for the brace make column
    // 39. The absent schemaVersion is not reported, because the item fails before the guide's own
    // brace is reached.
    auto read = read_guide_document(text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().to_string(), "invalid type: integer `7`, expected a map at line 2 column 39");

    // An unknown tag is reported as soon as it is read, at the tag's value.
    auto unknown = read_guide_document("{\"items\":[\n{\"type\":\"Section\",\"id\":\"s\"}]}");
    ASSERT_FALSE(unknown);
    // Column 17 is the closing quote of "Section", counted from the item's opening brace.
    EXPECT_EQ(unknown.error().to_string(),
              "unknown variant `Section`, expected one of `section`, `step`, `callout`, `branch` at line 2 column 17");

    // A missing key of a cover record: at its closing brace.
    auto missing = read_guide_document("{\n\"guideId\":\"g\"\n}");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string(), "missing field `schemaVersion` at line 3 column 1");

    // From a parsed value there is no position.
    auto value = json::parse_value(R"({"items":[{"type":"section","id":"s","title":7}]})");
    ASSERT_TRUE(value);
    auto from_value = read_guide_document_from_value(*value);
    ASSERT_FALSE(from_value);
    EXPECT_EQ(from_value.error().to_string(), "invalid type: integer `7`, expected a map");
}

TEST(ReadGuide, DeepUnknownValuesAreSkippedInCoverRecordsButCountInsideItems) {
    // 200 levels are well past the limit, so the first check passes only if skipping an unknown
    // metadata value does not count levels.
    const std::string deep = nested_arrays(200);
    EXPECT_EQ(from_text(with_metadata(metadata_with("tags",
                                                    "[],"
                                                    R"("unknown":)" +
                                                        deep))),
              kOk);
    EXPECT_EQ(from_text(with_items(R"({"type":"section","id":"s","title":{},"unknown":)" + deep + "}")),
              "recursion limit exceeded");
    // The limit counts the guide's own levels: the item is the third.
    EXPECT_EQ(from_text(with_items(R"({"type":"section","id":"s","title":{},"unknown":)" + nested_arrays(124) + "}")),
              kOk);
    // Guide object, items array and item make 3 levels: 3 + 124 = 127 still reads, and 3 + 125 =
    // 128 is refused.
    EXPECT_EQ(from_text(with_items(R"({"type":"section","id":"s","title":{},"unknown":)" + nested_arrays(125) + "}")),
              "recursion limit exceeded");
}

// The order of the text plays no part here: for {"mode":7,"guideId":7} guideId is visited first,
// so the message asks for a string. Surplus array elements are reported with the full length, 5
// for a revision of five, where stored text says "trailing characters" for the same input.
TEST(ReadGuide, ArgumentMessages) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"null", "invalid type: null, expected struct GuideDocument"},
        {"7", "invalid type: integer `7`, expected struct GuideDocument"},
        {R"("g")", R"(invalid type: string "g", expected struct GuideDocument)"},
        {"{}", "missing field `schemaVersion`"},
        // Keys are visited in byte order, and wrong values win over missing keys.
        {R"({"mode":7,"guideId":7})", "invalid type: integer `7`, expected a string"},
        {R"({"mode":7})", "invalid type: integer `7`, expected string or map"},
        {R"({"mode":{}})", "invalid value: map, expected map with a single key"},
        {[] {
             // An empty array is taken as the array form of the record, not as an absent qa, so it
             // fails for want of its 4 elements.
             GuideParts p;
             p.qa = "[]";
             return guide_text(p);
         }(),
         "invalid length 0, expected struct QaSummary with 4 elements"},
        {with_metadata(metadata_with("title", R"({"ja-JP":1})")), "invalid type: integer `1`, expected a string"},
        {with_system(R"({"osVersion":"o","cpu":"c","ramGb":8,"displays":[["d",0,0,-1,1,1,true]]})"),
         "invalid value: integer `-1`, expected u32"},
        {with_system(R"({"osVersion":"o","cpu":"c","ramGb":8,"displays":[["d",0,0,1920.0,1,1,true]]})"),
         "invalid type: floating point `1920.0`, expected u32"},
        {with_metadata(metadata_with("revisions", R"([["1","d","a","n","x"]])")),
         "invalid length 5, expected fewer elements in array"},
        {R"(["3.0.0","g","how_to","ja-JP",[],)" + std::string(kMetadata) + R"(,null,)" + kSystem + "]",
         "invalid length 8, expected struct GuideDocument with 9 elements"},
        {R"(["3.0.0","g","how_to","ja-JP",[],)" + std::string(kMetadata) + R"(,null,)" + kSystem + ",[],1]",
         "invalid length 10, expected fewer elements in array"},
        {R"(["3.0.0",7])", "invalid type: integer `7`, expected a string"},
        {R"(["3.0.0","g","how_to","ja-JP",[]])", "invalid length 5, expected struct GuideDocument with 9 elements"},
        {with_items(R"({"type":1,"id":"s"})"), "invalid type: integer `1`, expected variant identifier"},
        {with_items("null"), "invalid type: null, expected internally tagged enum GuideItem"},
        // The shell kept only the last "type"; the item reads as that section.
        {with_items(R"({"type":"step","type":"section","id":"s1","title":{}})"), kOk},
    };
    for (const auto& c : cases) EXPECT_EQ(from_value(c.text), c.expected) << c.text;
}

TEST(ReadGuide, ArgumentForms) {
    // Array forms at any record position, optional values null or absent, any key order.
    const std::string array_form =
        R"(["3.0.0","g",{"qa_bug":null},"ja-JP",["ja-JP"],)" + std::string(kMetadata) + R"(,null,["o","c",16,[]],[]])";
    // The nine elements follow the member order of guide_text. The mode comes as an object and the
    // system context as a nested array, so array and object forms mix within one value.
    auto guide = read_guide_document_from_value(*json::parse_value(array_form));
    ASSERT_TRUE(guide) << guide.error().to_string();
    EXPECT_EQ(guide->mode, GuideMode::QaBug);
    EXPECT_EQ(guide->system_context.ram_gb, 16.0);
    EXPECT_FALSE(guide->qa);

    // Twelve elements in the order of kMetadata's members. The first stands for title, so its
    // string is refused as not being a map.
    const std::string object_form =
        with_metadata(R"(["T-is-not-a-map",null,"a","c","u",null,"#000000",null,null,[],[],[]])");
    EXPECT_EQ(from_value(object_form), R"(invalid type: string "T-is-not-a-map", expected a map)");
    auto metadata_array = read_guide_document_from_value(
        *json::parse_value(with_metadata(R"([{},null,"a","c","u",null,"#000000",null,null,[],[],[]])")));
    ASSERT_TRUE(metadata_array) << metadata_array.error().to_string();
    EXPECT_TRUE(metadata_array->metadata.title.empty());

    GuideParts with_qa;
    with_qa.qa = R"({"severity":"s","environment":"e","actualResult":"a","expectedResult":"x"})";
    auto qa = read_guide_document_from_value(*json::parse_value(guide_text(with_qa)));
    ASSERT_TRUE(qa);
    // QaSummary holds the expected result first, then the actual result, severity and environment,
    // unlike the order in the text above. Four different letters expose a mix-up.
    EXPECT_EQ(qa->qa, (QaSummary{"x", "a", "s", "e"}));
    std::string without_qa = guide_text({});
    // The member is exactly 10 characters with its comma, so the object stays valid JSON. An
    // absent qa has to read like a null one on both routes.
    without_qa.erase(without_qa.find(R"("qa":null,)"), 10);
    EXPECT_EQ(from_value(without_qa), kOk);
    EXPECT_EQ(from_text(without_qa), kOk);
}

}  // namespace
}  // namespace zv::model
