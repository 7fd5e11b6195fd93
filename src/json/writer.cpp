#include "json/writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zv::json {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Escape of each byte below 0x20 and of '"' and '\\'; 0 means "copy unchanged".
constexpr char short_escape(unsigned char c) {
    switch (c) {
        case '"': return '"';
        case '\\': return '\\';
        case 0x08: return 'b';
        case 0x09: return 't';
        case 0x0A: return 'n';
        case 0x0C: return 'f';
        case 0x0D: return 'r';
        default: return 0;
    }
}

// Bytes that a JSON string cannot hold unescaped: the control characters, '"' and '\\'.
constexpr auto kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

// Room that the quoted form of a text of `n` bytes may take at most (every byte as "\u00XX").
constexpr std::size_t quoted_room(std::size_t n) { return 6 * n + 2; }

// Writes `text` quoted and escaped at `o`, which has room for it (at most quoted_room(text.size())
// bytes); returns the end.
char* write_quoted(char* o, std::string_view text) {
    *o++ = '"';
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (!kNeedsEscape[c]) {
            *o++ = byte;
            continue;
        }
        *o++ = '\\';
        if (char e = short_escape(c)) {
            *o++ = e;
        } else {
            *o++ = 'u';
            *o++ = '0';
            *o++ = '0';
            *o++ = kHexDigits[c >> 4];
            *o++ = kHexDigits[c & 0xF];
        }
    }
    *o++ = '"';
    return o;
}

// Room for the longest float text: sign, 17 digits, "0.0000" or an exponent, and the point.
constexpr std::size_t kFloatTextBytes = 32;

// Shortest round-trip text of a finite or non-finite double; returns its length.
std::size_t format_f64(char* out, double d) {
    char* o = out;
    auto append = [&o](const char* text, std::size_t n) {
        std::memcpy(o, text, n);
        o += n;
    };
    if (!std::isfinite(d)) {
        append("null", 4);
        return 4;
    }
    if (d == 0) {
        std::signbit(d) ? append("-0.0", 4) : append("0.0", 3);
        return static_cast<std::size_t>(o - out);
    }
    // Shortest round-trip digits, nearest on ties, in scientific form "d.ddde±xx".
    char sci[kFloatTextBytes];
    auto [end, ec] = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    (void)ec;  // 32 bytes always suffice for a double
    const char* p = sci;
    if (*p == '-') {
        *o++ = '-';
        ++p;
    }
    char digits[20];
    int n = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') digits[n++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);

    if (exponent < -5 || exponent > 15) {
        *o++ = digits[0];
        if (n > 1) {
            *o++ = '.';
            append(digits + 1, n - 1);
        }
        *o++ = 'e';
        *o++ = exponent < 0 ? '-' : '+';
        o = std::to_chars(o, out + kFloatTextBytes, exponent < 0 ? -exponent : exponent).ptr;
    } else if (exponent < 0) {
        append("0.", 2);
        std::memset(o, '0', static_cast<std::size_t>(-exponent - 1));
        o += -exponent - 1;
        append(digits, n);
    } else if (exponent <= n - 2) {
        append(digits, exponent + 1);
        *o++ = '.';
        append(digits + exponent + 1, n - exponent - 1);
    } else {
        append(digits, n);
        std::memset(o, '0', static_cast<std::size_t>(exponent - n + 1));
        o += exponent - n + 1;
        append(".0", 2);
    }
    return static_cast<std::size_t>(o - out);
}

// Room for the longest 64-bit integer text: a sign and 20 digits.
constexpr std::size_t kIntegerTextBytes = 24;

// Line break and indentation for the common depths, copied in one piece.
constexpr std::size_t kMaxCachedLevel = 64;
constexpr auto kNewLineIndent = [] {
    std::array<char, 1 + kMaxCachedLevel * 2> text{};
    text.fill(' ');
    text[0] = '\n';
    return text;
}();

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
    // Room for the bytes that need an escape counted first (each takes at most 6), so that a long
    // text with few of them, such as a picture's data URL, does not grow the string six-fold.
    const auto escapes = static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char byte) { return kNeedsEscape[static_cast<unsigned char>(byte)]; }));
    const std::size_t old = out.size();
    out.resize(old + text.size() + 5 * escapes + 2);
    char* end = write_quoted(out.data() + old, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_f64(std::string& out, double d) {
    char text[kFloatTextBytes];
    out.append(text, format_f64(text, d));
}

void Writer::flush() {
    out_.append(chunk_.data(), used_);
    used_ = 0;
}

void Writer::new_line(std::size_t level) {
    if (level <= kMaxCachedLevel) {
        // Copying the whole fixed-size block is far cheaper than a copy of variable length; the
        // bytes past the indentation are overwritten by what follows.
        std::memcpy(room(kNewLineIndent.size()), kNewLineIndent.data(), kNewLineIndent.size());
        used_ += 1 + level * 2;
        return;
    }
    put('\n');
    for (std::size_t i = 0; i < level; ++i) put("  ", 2);
}

void Writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (has_member_.empty()) return;  // top-level value
    if (has_member_.back()) put(',');
    has_member_.back() = true;
    if (layout_ == Layout::Indented) new_line(has_member_.size());
}

// The text reaches the caller's buffer once the top-level value is complete.
void Writer::after_value() {
    if (has_member_.empty()) flush();
}

void Writer::quoted(std::string_view text) {
    const std::size_t room = quoted_room(text.size());
    if (room > kChunkBytes - used_) {
        flush();
        if (room > kChunkBytes) {
            append_quoted(out_, text);
            return;
        }
    }
    used_ = static_cast<std::size_t>(write_quoted(chunk_.data() + used_, text) - chunk_.data());
}

void Writer::open(char bracket) {
    before_value();
    put(bracket);
    has_member_.push_back(false);
}

void Writer::close(char bracket) {
    const bool had_members = has_member_.back();
    has_member_.pop_back();
    if (had_members && layout_ == Layout::Indented) new_line(has_member_.size());
    put(bracket);
    after_value();
}

void Writer::key(std::string_view name) {
    before_value();
    quoted(name);
    if (layout_ == Layout::Indented) {
        put(": ", 2);
    } else {
        put(':');
    }
    after_key_ = true;
}

void Writer::string(std::string_view text) {
    before_value();
    quoted(text);
    after_value();
}

void Writer::boolean(bool b) {
    before_value();
    b ? put("true", 4) : put("false", 5);
    after_value();
}

void Writer::null() {
    before_value();
    put("null", 4);
    after_value();
}

char* Writer::room(std::size_t n) {
    if (n > kChunkBytes - used_) flush();
    return chunk_.data() + used_;
}

void Writer::f64(double d) {
    before_value();
    wrote_non_finite_ |= !std::isfinite(d);
    used_ += format_f64(room(kFloatTextBytes), d);
    after_value();
}

void Writer::i64(std::int64_t i) {
    before_value();
    char* start = room(kIntegerTextBytes);
    used_ += static_cast<std::size_t>(std::to_chars(start, start + kIntegerTextBytes, i).ptr - start);
    after_value();
}

void Writer::u64(std::uint64_t u) {
    before_value();
    char* start = room(kIntegerTextBytes);
    used_ += static_cast<std::size_t>(std::to_chars(start, start + kIntegerTextBytes, u).ptr - start);
    after_value();
}

void Writer::value(const Value& v) {
    struct Visit {
        Writer& w;
        void operator()(Null) { w.null(); }
        void operator()(bool b) { w.boolean(b); }
        void operator()(std::uint64_t u) { w.u64(u); }
        void operator()(std::int64_t i) { w.i64(i); }
        void operator()(double d) { w.f64(d); }
        void operator()(const std::string& s) { w.string(s); }
        void operator()(const Array& a) {
            w.begin_array();
            for (const auto& e : a) w.value(e);
            w.end_array();
        }
        void operator()(const Object& o) {
            w.begin_object();
            for (const auto& [k, e] : o) {
                w.key(k);
                w.value(e);
            }
            w.end_object();
        }
    };
    std::visit(Visit{*this}, v.data);
}

std::string write_value(const Value& v, Layout layout) {
    return write_to_string(layout, [&](Writer& w) { w.value(v); });
}

}  // namespace zv::json
