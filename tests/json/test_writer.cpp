/*
 * Checks JSON output from single tokens up to whole documents. Number and string cases append to
 * an empty string, while structural ones hand write_to_string a callback, which receives a Writer
 * and emits the document in order: each key before its value, each begin closed by its end. The
 * same sample callback runs under both layouts, so the two expected texts differ only in
 * whitespace.
 */
#include "json/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zv::json {
namespace {

std::string f64_text(double d) {
    std::string out;
    append_f64(out, d);
    return out;
}

// Whole values keep a ".0" so they still read as floats. Plain notation holds up to 1e15 and down
// to 0.00001; the exponent form takes over at 1e16 and 1e-6. Near 1234567890123456.7 doubles lie
// 0.25 apart, so the stored value is .75 and its short form ends in .8. JSON has no NaN or
// infinity, hence null.
TEST(JsonWriter, FloatText) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {8, "8.0"},
        {1500, "1500.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {0.00001, "0.00001"},
        {0.000001, "1e-6"},
        {1.5e-7, "1.5e-7"},
        {-2.5, "-2.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.5, "0.5"},
        {123.45, "123.45"},
        {1.2345e20, "1.2345e+20"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-1e-7, "-1e-7"},
        {1234567890123456.7, "1234567890123456.8"},
        {std::nan(""), "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(f64_text(c.value), c.text) << c.text;
}

TEST(JsonWriter, StringEscapes) {
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {"a\"b\\c\td\ne\x01", R"("a\"b\\c\td\ne\u0001")"},
        {"\b\f\r\x1f", R"("\b\f\r\u001f")"},
        {std::string("\0", 1), R"("\u0000")"},
        {"/\x7f", "\"/\x7f\""},
        {"日本語テキスト", "\"日本語テキスト\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        std::string out;
        append_quoted(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(JsonWriter, IntegersAndLiterals) {
    // The callback supplies no commas; the writer places them between elements.
    auto text = write_to_string(Layout::Compact, [](Writer& w) {
        w.begin_array();
        w.i64(-1920);
        w.u64(4294967295u);
        w.u64(0);
        w.boolean(true);
        w.boolean(false);
        w.null();
        w.end_array();
    });
    EXPECT_EQ(text, "[-1920,4294967295,0,true,false,null]");
}

void write_sample(Writer& w) {
    w.begin_object();
    w.key("languages");
    w.begin_array();
    w.string("ja-JP");
    w.end_array();
    w.key("metadata");
    w.begin_object();
    w.key("qa");
    w.null();
    w.key("empty");
    w.begin_array();
    w.end_array();
    w.key("map");
    w.begin_object();
    w.end_object();
    w.end_object();
    w.key("n");
    w.f64(100);
    w.end_object();
}

TEST(JsonWriter, CompactAndIndentedLayouts) {
    EXPECT_EQ(write_to_string(Layout::Compact, write_sample),
              R"({"languages":["ja-JP"],"metadata":{"qa":null,"empty":[],"map":{}},"n":100.0})");
    // Empty containers stay on one line even when indented.
    EXPECT_EQ(write_to_string(Layout::Indented, write_sample),
              "{\n"
              "  \"languages\": [\n"
              "    \"ja-JP\"\n"
              "  ],\n"
              "  \"metadata\": {\n"
              "    \"qa\": null,\n"
              "    \"empty\": [],\n"
              "    \"map\": {}\n"
              "  },\n"
              "  \"n\": 100.0\n"
              "}");
    EXPECT_EQ(write_to_string(Layout::Indented, [](Writer& w) { w.string("x"); }), "\"x\"");
}

// Keys sort by byte, so "Z" (0x5A) precedes "cpu" (0x63).
TEST(JsonWriter, ValueObjectsInByteOrder) {
    Object o;
    o["ramGb"] = Value(16.0);
    o["cpu"] = Value("x");
    o["\xc3\xa9"] = Value(std::int64_t{-3});  // non-ASCII sorts after ASCII
    o["Z"] = Value(Null{});
    Array a{Value(std::uint64_t{1}), Value(o)};
    EXPECT_EQ(write_value(Value(a)), "[1,{\"Z\":null,\"cpu\":\"x\",\"ramGb\":16.0,\"\xc3\xa9\":-3}]");
}

}  // namespace
}  // namespace zv::json
