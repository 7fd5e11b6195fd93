// The JSON text source: syntax messages with their positions, numbers, strings, the nesting
// limit and skipping.

#include "json/text_in.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace zv::json {
namespace {

// A later value for a repeated key replaces the earlier one: "b" holds 1 first and ends as -2,
// leaving two entries. "a" comes first when iterating although the text starts with "b", because
// the object is ordered by key and not by arrival.
TEST(JsonParseValue, KeepsLastOfRepeatedKeysInByteOrder) {
    auto v = parse_value(R"( {"b":1,"a":[true,null,"x"],"b":-2} )");
    ASSERT_TRUE(v) << v.error().to_string();
    const auto& object = v->as<Object>();
    ASSERT_EQ(object.size(), 2u);
    EXPECT_EQ(object.begin()->first, "a");
    // The expected value is signed because only a negative integer is stored as int64; a plain 2
    // would be held as uint64.
    EXPECT_EQ(object.at("b"), Value(std::int64_t{-2}));
    EXPECT_EQ(object.at("a"), Value(Array{Value(true), Value(), Value("x")}));
}

TEST(JsonParseValue, SyntaxFaultsWithPositions) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"[1]\n\n]", "trailing characters at line 3 column 1"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"a\\x\"", "invalid escape at line 1 column 4"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
        {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\\uD800\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\xC3\x28\"", "invalid unicode code point at line 1 column 2"},
        {"01", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-x", "invalid number at line 1 column 2"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"1e+", "EOF while parsing a value at line 1 column 3"},
        {"1e400", "number out of range at line 1 column 5"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulx", "expected ident at line 1 column 4"},
        {"tru e", "expected ident at line 1 column 4"},
        {"+1", "expected value at line 1 column 1"},
    };
    for (const auto& c : cases) {
        auto v = parse_value(c.text);
        // Stops the test if a text parses after all, since there would then be no error for the
        // next line to read.
        ASSERT_FALSE(v) << c.text;
        EXPECT_EQ(v.error().to_string(), c.error) << c.text;
    }
}

// The kind follows from the spelling and the range. Non-negative integers are uint64 and negative
// ones int64; one step past either limit turns into a double. A fraction or an exponent also gives
// a double, even for whole values such as 10.0. "-0" is a double because integers have no negative
// zero. Values too small for a double become 0.0, whereas too large ones such as 1e400 are errors.
TEST(JsonParseValue, NumbersKeepTheirKind) {
    const struct {
        const char* text;
        Value value;
    } cases[] = {
        {"0", Value(std::uint64_t{0})},
        {"18446744073709551615", Value(std::numeric_limits<std::uint64_t>::max())},
        {"18446744073709551616", Value(18446744073709551616.0)},
        {"-9223372036854775808", Value(std::numeric_limits<std::int64_t>::min())},
        {"-9223372036854775809", Value(-9223372036854775809.0)},
        {"-0", Value(-0.0)},
        {"10.0", Value(10.0)},
        {"1e3", Value(1000.0)},
        {"-1.5E-2", Value(-0.015)},
        {"1e-400", Value(0.0)},
        {"0.0000000000000000000000000001e-300", Value(0.0)},
    };
    for (const auto& c : cases) {
        auto v = parse_value(c.text);
        ASSERT_TRUE(v) << c.text << ": " << v.error().to_string();
        // Compares the stored alternative on its own, so that a number of the right size but the
        // wrong kind is reported as such.
        EXPECT_EQ(v->data.index(), c.value.data.index()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
}

TEST(JsonParseValue, DecodesEscapesAndSurrogatePairs) {
    // The raw string hands the backslashes to the parser untouched. The pair d83d, de00 joins into
    // one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four UTF-8 bytes.
    auto v = parse_value(R"(["a\"\\\/\b\f\n\r\t", "\u00e9\u65e5\ud83d\ude00", "\u0000"])");
    ASSERT_TRUE(v) << v.error().to_string();
    const auto& a = v->as<Array>();
    EXPECT_EQ(a[0].as<std::string>(), "a\"\\/\b\f\n\r\t");
    EXPECT_EQ(a[1].as<std::string>(), "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
    // Built by count, because a "\0" literal would convert to an empty string.
    EXPECT_EQ(a[2].as<std::string>(), std::string(1, '\0'));
}

// Strings are scanned eight bytes at a time: every byte that ends a plain run (quote, escape,
// control character, UTF-8 lead) must be found wherever it falls in a block.
TEST(JsonParseValue, StringsEndTheirPlainRunsAtAnyOffset) {
    // Offsets 0 to 17 put the special byte at every place in two full blocks and at the start of a
    // third. The nine-byte tail leaves more than one block of plain text after it.
    for (std::size_t offset = 0; offset < 18; ++offset) {
        const std::string plain(offset, 'a');
        const std::string tail = "bcdefghij";
        // 0x7F belongs here because JSON forbids only raw bytes below 0x20.
        const struct {
            std::string text;
            std::string decoded;
        } good[] = {
            {plain + tail, plain + tail},
            {plain + "\\\\" + tail, plain + "\\" + tail},
            {plain + "\\\"" + tail, plain + "\"" + tail},
            {plain + "\xE6\x97\xA5" + tail, plain + "\xE6\x97\xA5" + tail},
            {plain + "\x7F" + tail, plain + "\x7F" + tail},
        };
        for (const auto& c : good) {
            auto v = parse_value("\"" + c.text + "\"");
            ASSERT_TRUE(v) << offset << ": " << v.error().to_string();
            EXPECT_EQ(v->as<std::string>(), c.decoded) << offset;
        }
        // The opening quote is column 1 and the plain bytes fill columns 2 to offset + 1, so the
        // bad byte sits at offset + 2: column 2 for offset 0, column 19 for offset 17.
        const std::string column = std::to_string(offset + 2);
        const struct {
            std::string text;
            std::string error;
        } bad[] = {
            {plain + "\x1F" + tail,
             "control character (\\u0000-\\u001F) found while parsing a string at line 1 column " + column},
            {plain + "\xFF" + tail, "invalid unicode code point at line 1 column " + column},
        };
        for (const auto& c : bad) {
            auto v = parse_value("\"" + c.text + "\"");
            ASSERT_FALSE(v) << offset;
            EXPECT_EQ(v.error().to_string(), c.error) << offset;
        }
        auto unclosed = parse_value("\"" + plain);
        ASSERT_FALSE(unclosed);
        EXPECT_EQ(unclosed.error().message, "EOF while parsing a string") << offset;
    }
}

// A depth of 2 gives "[[]]".
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonParseValue, NestsAtMost127Levels) {
    EXPECT_TRUE(parse_value(nested_arrays(127)));
    auto deep = parse_value(nested_arrays(128));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().message, "recursion limit exceeded");
    // The second brace stands where a key must be, so this fails on syntax long before the depth
    // limit matters.
    auto objects = parse_value(std::string(200, '{'));
    ASSERT_FALSE(objects);
    EXPECT_EQ(objects.error().message, "key must be a string");
}

// In "[[1,2}]" the openers and closers balance in number, so skipping has to remember which kind
// of container is open and not just how many.
TEST(JsonTextIn, SkipsAnyDepthWithoutLimitButChecksSyntax) {
    const std::string deep = nested_arrays(100000);
    TextIn in(deep);
    ASSERT_TRUE(in.skip());
    EXPECT_TRUE(in.finish());

    const char* broken[] = {"[[1,2}]", "{\"a\":[}", "[{\"a\" 1}]", "[\"x]"};
    for (const char* text : broken) {
        TextIn b(text);
        EXPECT_FALSE(b.skip()) << text;
    }
}

// Unlike parse_value, buffering keeps both "b" entries in text order; to_value then drops the
// first one.
TEST(JsonTextIn, BufferKeepsRepeatedKeysInOrder) {
    TextIn in(R"({"b":1,"a":2,"b":[3]})");
    auto subtree = in.buffer();
    ASSERT_TRUE(subtree);
    const auto& pairs = subtree->as<SubtreeObject>();
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].first, "b");
    EXPECT_EQ(pairs[1].first, "a");
    EXPECT_EQ(pairs[2].second, Subtree(SubtreeArray{Subtree(std::uint64_t{3})}));
    // This has to come last: it moves out of the subtree that `pairs` refers to.
    EXPECT_EQ(to_value(std::move(*subtree)), *parse_value(R"({"a":2,"b":[3]})"));
}

}  // namespace
}  // namespace zv::json
