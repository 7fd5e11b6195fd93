// The record-reading framework on its three sources: forms, presence, repeated and unknown keys,
// value kinds, the message texts, tagged unions and single-key enumerations.

#include "json/record_reader.hpp"
#include "json/writer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zv::json {
namespace {

// Four required strings, the simplest record that can show missing, repeated and surplus input.
// The defaulted comparison lets a whole row be checked at once.
struct Row {
    std::string version, date, author, note;
    bool operator==(const Row&) const = default;
};

// One member for each kind of value the reader tells apart. In messages the number types appear as
// u32, i32, f64 and usize. In object form label, tags and row may be left out; the other members
// are required.
struct Sample {
    std::uint32_t width = 0;
    std::int32_t x = 0;
    double scale = 0;
    bool primary = false;
    std::uint64_t count = 0;
    std::optional<std::string> label;
    std::vector<std::string> tags;  // defaulted
    std::map<std::string, std::string, std::less<>> title;
    std::optional<Row> row;
    bool operator==(const Sample&) const = default;
};

}  // namespace

// A specialization has to stand in a namespace that encloses the primary template, so the unnamed
// namespace is closed before this point and opened again afterwards. It must also come before the
// first read of a Row.
template <>
struct RecordFields<Row> {
    // This text is placed as it stands after the word expected in messages; for a short array the
    // reader adds the number of fields, giving struct Row with 4 elements.
    static constexpr std::string_view expecting = "struct Row";
    // The order here is the order of positions in the array form, so ["1","d","a","n"] fills
    // version, date, author and note. It also decides which absent key is named: with both date
    // and note absent, the message names date.
    static constexpr auto fields = std::make_tuple(field("version", &Row::version), field("date", &Row::date),
                                                   field("author", &Row::author), field("note", &Row::note));
};

template <>
struct RecordFields<Sample> {
    static constexpr std::string_view expecting = "struct Sample";
    // Only tags is marked as defaulted: an absent key leaves it empty, yet an explicit null is
    // still refused as not a sequence. label and row need no mark, since their optional type
    // already allows both absence and null.
    static constexpr auto fields = std::make_tuple(
        field("width", &Sample::width), field("x", &Sample::x), field("scale", &Sample::scale),
        field("primary", &Sample::primary), field("count", &Sample::count), field("label", &Sample::label),
        defaulted("tags", &Sample::tags), field("title", &Sample::title), field("row", &Sample::row));
};

namespace {

constexpr const char* kOk = "ok";

template <typename T>
std::string outcome(const Result<T, ReadError>& r) {
    // Only the bare message is taken, without the line and column that to_string adds, so that one
    // expected text can serve sources that have no position.
    return r ? kOk : r.error().message;
}

template <typename T>
std::string from_text(std::string_view text) {
    return outcome(read_from_text<T>(text));
}

// The text is parsed completely before any field is read. By then a repeated key has been reduced
// to its last value, and syntax faults show up as unparsable instead of as a reader message.
template <typename T>
std::string from_value(std::string_view text) {
    auto value = parse_value(text);
    if (!value) return "unparsable: " + value.error().message;
    return outcome(read_from_value<T>(*value));
}

// Buffering keeps the keys in their written order and keeps repeated ones, so this source can
// still report a duplicate field where the parsed value cannot. The buffer is moved into the read
// and is not used again.
template <typename T>
std::string from_subtree(std::string_view text) {
    TextIn in(text);
    auto subtree = in.buffer();
    if (!subtree) return "unparsable: " + subtree.error().message;
    return outcome(read_from_subtree<T>(std::move(*subtree)));
}

// Each source has its own column because the results differ for repeated keys, for key order, for
// arrays that are too long and for integer tags.
struct SourceCase {
    const char* input;
    const char* text;     // outcome from JSON text
    const char* value;    // from a parsed value
    const char* subtree;  // from a buffered subtree
};

template <typename T>
void expect_outcomes(const SourceCase& c) {
    // The prefix in the failure text tells which of the three reads went wrong, as they share one
    // input.
    EXPECT_EQ(from_text<T>(c.input), c.text) << "text: " << c.input;
    EXPECT_EQ(from_value<T>(c.input), c.value) << "value: " << c.input;
    EXPECT_EQ(from_subtree<T>(c.input), c.subtree) << "subtree: " << c.input;
}

TEST(RecordReader, ObjectAndArrayFormsOnEverySource) {
    // An array with too many elements shows how the sources differ. The text reader has its four
    // fields and finds more input where the array should end, so it reports trailing characters;
    // the two others know the full length and report 5. An array that is too short gives the same
    // message everywhere, and a wrong element is reported before a wrong length: ["1",2,"a"] fails
    // on the 2.
    const SourceCase cases[] = {
        {R"({"version":"1","date":"d","author":"a","note":"n"})", kOk, kOk, kOk},
        {R"({"note":"n","x":{"a":[[[[{"b":null}]]]]},"date":"d","author":"a","version":"1"})", kOk, kOk, kOk},
        {R"({"Version":"1","date":"d","author":"a","note":"n"})", "missing field `version`", "missing field `version`",
         "missing field `version`"},
        {R"({"version":"1","author":"a"})", "missing field `date`", "missing field `date`", "missing field `date`"},
        // The parsed value has already dropped the first of a repeated key.
        {R"({"version":"1","date":"d","author":"a","note":"n","version":2})", "duplicate field `version`",
         "invalid type: integer `2`, expected a string", "duplicate field `version`"},
        {R"({"version":"1","date":"d","author":"a","note":"n","version":"2"})", "duplicate field `version`", kOk,
         "duplicate field `version`"},
        // A wrong value wins over a missing key; from a parsed value keys come in byte order.
        {R"({"version":5,"author":true})", "invalid type: integer `5`, expected a string",
         "invalid type: boolean `true`, expected a string", "invalid type: integer `5`, expected a string"},
        {R"(["1","d","a","n"])", kOk, kOk, kOk},
        {R"(["1","d","a"])", "invalid length 3, expected struct Row with 4 elements",
         "invalid length 3, expected struct Row with 4 elements",
         "invalid length 3, expected struct Row with 4 elements"},
        {R"([])", "invalid length 0, expected struct Row with 4 elements",
         "invalid length 0, expected struct Row with 4 elements",
         "invalid length 0, expected struct Row with 4 elements"},
        {R"(["1","d","a","n","x"])", "trailing characters", "invalid length 5, expected fewer elements in array",
         "invalid length 5, expected 4 elements in sequence"},
        {R"(["1",2,"a"])", "invalid type: integer `2`, expected a string",
         "invalid type: integer `2`, expected a string", "invalid type: integer `2`, expected a string"},
        {R"("x\"y")", R"(invalid type: string "x\"y", expected struct Row)",
         R"(invalid type: string "x\"y", expected struct Row)", R"(invalid type: string "x\"y", expected struct Row)"},
        {"null", "invalid type: null, expected struct Row", "invalid type: null, expected struct Row",
         "invalid type: null, expected struct Row"},
        {"1.5", "invalid type: floating point `1.5`, expected struct Row",
         "invalid type: floating point `1.5`, expected struct Row",
         "invalid type: floating point `1.5`, expected struct Row"},
    };
    for (const auto& c : cases) expect_outcomes<Row>(c);
    // After the fourth element the text reader looks past the comma: a closing bracket there makes
    // it a trailing comma, while a fifth value counts as trailing characters.
    EXPECT_EQ(from_text<Row>(R"(["1","d","a","n",])"), "trailing comma");
}

TEST(RecordReader, ValueKindsAndPresence) {
    // Every required key except width, with values at the edge of their types: the lowest 32-bit
    // signed integer, the highest 64-bit unsigned one, and a whole number for a floating-point
    // member. It has no braces, and with supplies them.
    const std::string base = R"("x":-2147483648,"scale":8,"primary":true,"count":18446744073709551615,"title":{})";
    // The extra part comes last, so its faults are reached only after the base has been read
    // without error.
    const auto with = [&](const std::string& extra) { return "{" + base + "," + extra + "}"; };
    // To test a key that the base already holds, a case spells out its own object, because adding
    // the key again would give a duplicate field error. Such an object can stop early: in
    // {"width":1,"x":2147483648} the range error on x is reported, not the absence of scale.
    // 4294967296 is one more than a u32 can hold. A float is refused for an integer member even
    // when its value is whole, and 1e3 is shown as 1000.0.
    const struct {
        std::string input;
        const char* outcome;
    } cases[] = {
        {with(R"("width":4294967295)"), kOk},
        {with(R"("width":-1)"), "invalid value: integer `-1`, expected u32"},
        {with(R"("width":4294967296)"), "invalid value: integer `4294967296`, expected u32"},
        {with(R"("width":1920.0)"), "invalid type: floating point `1920.0`, expected u32"},
        {with(R"("width":1e3)"), "invalid type: floating point `1000.0`, expected u32"},
        {with(R"("width":null)"), "invalid type: null, expected u32"},
        {with(R"("width":"1")"), R"(invalid type: string "1", expected u32)"},
        {R"({"width":1,"x":2147483648})", "invalid value: integer `2147483648`, expected i32"},
        {R"({"width":1,"x":1,"scale":null})", "invalid type: null, expected f64"},
        {R"({"width":1,"x":1,"scale":1,"primary":"true"})", R"(invalid type: string "true", expected a boolean)"},
        {R"({"width":1,"x":1,"scale":1,"primary":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"width":1,"x":1,"scale":1,"primary":true,"count":-1})", "invalid value: integer `-1`, expected usize"},
        {R"({"width":1,"x":1,"scale":1,"primary":true,"count":3.0})",
         "invalid type: floating point `3.0`, expected usize"},
        {with(R"("width":1,"label":null,"row":null)"), kOk},
        {with(R"("width":1,"label":5)"), "invalid type: integer `5`, expected a string"},
        {with(R"("width":1,"label":null,"label":"a")"), "duplicate field `label`"},
        {with(R"("width":1,"tags":null)"), "invalid type: null, expected a sequence"},
        {with(R"("width":1,"tags":{})"), "invalid type: map, expected a sequence"},
        {with(R"("width":1,"tags":[1])"), "invalid type: integer `1`, expected a string"},
        {with(R"("width":1,"row":"r")"), R"(invalid type: string "r", expected struct Row)"},
        {with(R"("width":1,"row":[])"), "invalid length 0, expected struct Row with 4 elements"},
        {R"({"width":1,"x":1,"scale":1,"primary":true,"count":1,"title":null})", "invalid type: null, expected a map"},
        {R"({"width":1,"x":1,"scale":1,"primary":true,"count":1,"title":{"a":1}})",
         "invalid type: integer `1`, expected a string"},
        {R"({"width":1,"x":1,"scale":1,"primary":true,"count":1})", "missing field `title`"},
    };
    // Text and subtree must agree on every case. A parsed value would not: for the repeated label
    // it keeps only the last one, "a", and the read would succeed.
    for (const auto& c : cases) {
        EXPECT_EQ(from_text<Sample>(c.input), c.outcome) << c.input;
        EXPECT_EQ(from_subtree<Sample>(c.input), c.outcome) << c.input;
    }

    // A repeated key inside a map member is no error, unlike a repeated record key: the later
    // value replaces the earlier, so ja-JP ends as C. label, tags and row are left out to show
    // their defaults.
    auto read =
        read_from_text<Sample>(R"({"width":7,"x":-2147483648,"scale":8,"primary":true,"count":18446744073709551615,)"
                               R"("title":{"ja-JP":"A","en":"B","ja-JP":"C"}})");
    ASSERT_TRUE(read) << read.error().to_string();
    EXPECT_EQ(read->scale, 8.0);
    EXPECT_EQ(read->x, -2147483648);
    EXPECT_EQ(read->count, 18446744073709551615u);
    EXPECT_FALSE(read->label);
    EXPECT_TRUE(read->tags.empty());
    EXPECT_EQ(read->title, (std::map<std::string, std::string, std::less<>>{{"en", "B"}, {"ja-JP", "C"}}));
}

TEST(RecordReader, ArrayFormSettlesDefaultsButNotOptionals) {
    // Positions: width x scale primary count label tags title row.
    EXPECT_EQ(from_value<Sample>("[1,2,3.5,true,4]"), "invalid length 5, expected struct Sample with 9 elements");
    // Six elements are given, yet the length reported is 7. The null settles label at index 5,
    // tags at index 6 takes its default, and title at index 7 is the first field with nothing to
    // read. The five-element array above stops at label itself, since an optional may be left out
    // only in object form.
    EXPECT_EQ(from_value<Sample>("[1,2,3.5,true,4,null]"), "invalid length 7, expected struct Sample with 9 elements");
    // Here the field left over is row at index 8; being optional does not help it in an array
    // either.
    EXPECT_EQ(from_value<Sample>(R"([1,2,3.5,true,4,"l",["t"],{}])"),
              "invalid length 8, expected struct Sample with 9 elements");
    // With all nine positions filled the read succeeds, and the nested row may use the array form
    // as well.
    auto full = read_from_text<Sample>(R"([1,2,3.5,true,4,"l",["t"],{"en":"T"},["1","d","a","n"]])");
    ASSERT_TRUE(full) << full.error().to_string();
    EXPECT_EQ(full->row, (Row{"1", "d", "a", "n"}));
    EXPECT_EQ(full->tags, std::vector<std::string>{"t"});
}

TEST(RecordReader, TextErrorsCarryThePositionWhereReadingStopped) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\"version\":\"1\",\n\"version\":2}", "duplicate field `version` at line 2 column 9"},
        {"{\"version\":\"1\"\n}", "missing field `date` at line 2 column 1"},
        {"{\"version\":\"1\",\"date\":7}", "invalid type: integer `7`, expected a string at line 1 column 23"},
        {"{\"version\":{}}", "invalid type: map, expected a string at line 1 column 12"},
        {"[\"1\",\"d\",\"a\",\"n\", 5]", "trailing characters at line 1 column 19"},
        {"{\"version\":\"1\",\"date\":\"d\",\"author\":\"a\",\"note\":\"n\"} x",
         "trailing characters at line 1 column 52"},
    };
    for (const auto& c : cases) {
        auto r = read_from_text<Row>(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().to_string(), c.error);
    }
}

TEST(RecordReader, UnknownKeysAreSkippedAtAnyDepthFromText) {
    // 200 levels are more than a value may have when it is read, so this passes only because an
    // unknown key is skipped and not built.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    EXPECT_EQ(from_text<Row>(R"({"version":"1","date":"d","extra":)" + deep + R"(,"author":"a","note":"n"})"), kOk);
    // A skipped value must still be well-formed.
    EXPECT_EQ(from_text<Row>(R"({"version":"1","extra":[1,}})"), "expected value");
    // Values that are read count against the nesting limit, the outer list being the first level.
    const std::string nested = std::string(126, '[') + std::string(126, ']');
    // One list around 126 levels makes 127, the most that is accepted; the second list on the next
    // line makes 128.
    EXPECT_EQ(from_text<std::vector<Value>>("[" + nested + "]"), kOk);
    EXPECT_EQ(from_text<std::vector<Value>>("[[" + nested + "]]"), "recursion limit exceeded");
}

TEST(RecordReader, ReservationFromAStatedCountIsCapped) {
    std::vector<Row> rows;
    // The count of 2 to the power 40 stands for a length claimed by the input. It must not lead to
    // an allocation of that size.
    reserve_capped(rows, std::size_t{1} << 40);
    EXPECT_LE(rows.capacity() * sizeof(Row), kMaxReserveBytes);
    // Together with the upper bound above, this fixes the capacity at exactly as many whole rows
    // as fit into kMaxReserveBytes.
    EXPECT_GE(rows.capacity(), kMaxReserveBytes / sizeof(Row));

    // The cap limits what is reserved ahead, not how many elements are read: all 100000 rows must
    // arrive, each given in array form.
    Array many(100000, Value(Array{Value("1"), Value("d"), Value("a"), Value("n")}));
    auto list = read_from_value<std::vector<Row>>(Value(std::move(many)));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 100000u);
}

// The position in this list is the variant number that a read returns, so reordering the names
// changes the meaning of an integer tag: 1 stands for step.
constexpr std::string_view kItemNames[] = {"section", "step", "callout", "branch"};
// The key to look for, the text for messages, the names and their count. The 4 must be kept in
// step with kItemNames, as it is also the limit for an integer tag.
constexpr TagFormat kItemTag{"type", "internally tagged enum GuideItem", kItemNames, 4, true};

// Works for any source. The result is the variant's name followed by the body written back as
// JSON, which shows that the tag itself is taken out: as a key from an object, as the first
// element from an array.
template <typename In>
std::string tag_outcome(In& in) {
    auto content = read_tagged_content(in, kItemTag);
    if (!content) return content.error().message;
    return std::string(kItemNames[content->variant]) + " " + write_value(to_value(std::move(content->body)));
}

std::string tagged_from_text(std::string_view text) {
    TextIn in(text);
    return tag_outcome(in);
}

// The parse result is used without a check, so the input has to be well-formed JSON; the table
// below contains nothing else.
std::string tagged_from_value(std::string_view text) {
    auto value = parse_value(text);
    ValueIn in(*value);
    return tag_outcome(in);
}

std::string tagged_from_subtree(std::string_view text) {
    TextIn t(text);
    auto subtree = t.buffer();
    SubtreeIn in(*subtree);
    return tag_outcome(in);
}

TEST(RecordReader, TaggedContentFindsTheTagAnywhere) {
    // An integer tag is accepted as a variant number only from a buffered subtree, where 1 gives
    // step and 4 is out of range; text and parsed values demand a name. A negative number is a
    // wrong type everywhere, not a wrong index. Names must match exactly, so section with a space
    // after it is unknown.
    const SourceCase cases[] = {
        {R"({"id":"s1","title":{"ja-JP":"A"},"type":"section"})", R"(section {"id":"s1","title":{"ja-JP":"A"}})",
         R"(section {"id":"s1","title":{"ja-JP":"A"}})", R"(section {"id":"s1","title":{"ja-JP":"A"}})"},
        {R"(["section","s1",{"ja-JP":"A"}])", R"(section ["s1",{"ja-JP":"A"}])", R"(section ["s1",{"ja-JP":"A"}])",
         R"(section ["s1",{"ja-JP":"A"}])"},
        {R"({"id":"s1"})", "missing field `type`", "missing field `type`", "missing field `type`"},
        {"[]", "missing field `type`", "missing field `type`", "missing field `type`"},
        {R"({"type":"section","type":"section","id":"s1"})", "duplicate field `type`", R"(section {"id":"s1"})",
         "duplicate field `type`"},
        {R"({"type":"section ","id":"s1"})",
         "unknown variant `section `, expected one of `section`, `step`, `callout`, `branch`",
         "unknown variant `section `, expected one of `section`, `step`, `callout`, `branch`",
         "unknown variant `section `, expected one of `section`, `step`, `callout`, `branch`"},
        {R"({"type":1,"id":"st1"})", "invalid type: integer `1`, expected variant identifier",
         "invalid type: integer `1`, expected variant identifier", R"(step {"id":"st1"})"},
        {R"({"type":4})", "invalid type: integer `4`, expected variant identifier",
         "invalid type: integer `4`, expected variant identifier",
         "invalid value: integer `4`, expected variant index 0 <= i < 4"},
        {R"({"type":-1})", "invalid type: integer `-1`, expected variant identifier",
         "invalid type: integer `-1`, expected variant identifier",
         "invalid type: integer `-1`, expected variant identifier"},
        {R"({"type":1.0})", "invalid type: floating point `1.0`, expected variant identifier",
         "invalid type: floating point `1.0`, expected variant identifier",
         "invalid type: floating point `1.0`, expected variant identifier"},
        {R"("section")", R"(invalid type: string "section", expected internally tagged enum GuideItem)",
         R"(invalid type: string "section", expected internally tagged enum GuideItem)",
         R"(invalid type: string "section", expected internally tagged enum GuideItem)"},
        {"null", "invalid type: null, expected internally tagged enum GuideItem",
         "invalid type: null, expected internally tagged enum GuideItem",
         "invalid type: null, expected internally tagged enum GuideItem"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tagged_from_text(c.input), c.text) << c.input;
        EXPECT_EQ(tagged_from_value(c.input), c.value) << c.input;
        EXPECT_EQ(tagged_from_subtree(c.input), c.subtree) << c.input;
    }
    // An unknown tag stops the read at once: what follows is not even parsed.
    EXPECT_EQ(tagged_from_text(R"({"type":"x",!!!)"),
              "unknown variant `x`, expected one of `section`, `step`, `callout`, `branch`");
    // Buffered values count against the nesting limit.
    EXPECT_EQ(tagged_from_text(R"({"type":"step","x":)" + std::string(200, '[')), "recursion limit exceeded");
}

// As above, the position is the number read_unit_variant returns, and unknown names are answered
// with the list in this order.
constexpr std::string_view kKindNames[] = {"email", "phone", "credit_card"};

// Reads from a buffered subtree only and turns the returned index back into its name. The 3 must
// equal the number of names.
std::string unit_outcome(std::string_view text) {
    TextIn t(text);
    auto subtree = t.buffer();
    SubtreeIn in(*subtree);
    auto index = read_unit_variant(in, kKindNames, 3, true);
    return index ? std::string(kKindNames[*index]) : index.error().message;
}

TEST(RecordReader, SingleKeyEnumerations) {
    // A variant without content may be written as its name or as a map with that name as its
    // single key, whose value is null or an empty map. The name is checked before the content:
    // {"Email":5} is reported as an unknown variant, not as a wrong value. Names are compared with
    // case and underscores intact, so creditcard does not match either.
    const struct {
        const char* input;
        const char* outcome;
    } cases[] = {
        {R"("credit_card")", "credit_card"},
        {R"({"email":null})", "email"},
        {R"({"email":{}})", "email"},
        {R"({"email":1})", "invalid type: integer `1`, expected unit"},
        {R"({"email":{"a":1}})", "invalid type: map, expected unit"},
        {R"({})", "invalid value: map, expected map with a single key"},
        {R"({"email":null,"phone":null})", "invalid value: map, expected map with a single key"},
        {"5", "invalid type: integer `5`, expected string or map"},
        {R"("creditcard")", "unknown variant `creditcard`, expected one of `email`, `phone`, `credit_card`"},
        {R"({"Email":5})", "unknown variant `Email`, expected one of `email`, `phone`, `credit_card`"},
    };
    for (const auto& c : cases) EXPECT_EQ(unit_outcome(c.input), c.outcome) << c.input;
}

}  // namespace
}  // namespace zv::json
