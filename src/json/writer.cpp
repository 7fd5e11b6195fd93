#include "json/writer.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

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

constexpr bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t run = 0;  // start of the pending run of bytes copied unchanged
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!needs_escape(c)) continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        out.push_back('\\');
        if (char e = short_escape(c)) {
            out.push_back(e);
        } else {
            out.append("u00");
            out.push_back(kHexDigits[c >> 4]);
            out.push_back(kHexDigits[c & 0xF]);
        }
    }
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

void append_f64(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out.append("null");
        return;
    }
    if (d == 0) {
        out.append(std::signbit(d) ? "-0.0" : "0.0");
        return;
    }
    // Shortest round-trip digits, nearest on ties, in scientific form "d.ddde±xx".
    char sci[32];
    auto [end, ec] = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    (void)ec;  // 32 bytes always suffice for a double
    const char* p = sci;
    if (*p == '-') {
        out.push_back('-');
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
        out.push_back(digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(digits + 1, n - 1);
        }
        out.push_back('e');
        out.push_back(exponent < 0 ? '-' : '+');
        char exp_text[8];
        auto r = std::to_chars(exp_text, exp_text + sizeof exp_text, exponent < 0 ? -exponent : exponent);
        out.append(exp_text, r.ptr);
    } else if (exponent < 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits, n);
    } else if (exponent <= n - 2) {
        out.append(digits, exponent + 1);
        out.push_back('.');
        out.append(digits + exponent + 1, n - exponent - 1);
    } else {
        out.append(digits, n);
        out.append(static_cast<std::size_t>(exponent - n + 1), '0');
        out.append(".0");
    }
}

void Writer::new_line(std::size_t level) {
    out_.push_back('\n');
    out_.append(level * 2, ' ');
}

void Writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (has_member_.empty()) return;  // top-level value
    if (has_member_.back()) out_.push_back(',');
    has_member_.back() = true;
    if (layout_ == Layout::Indented) new_line(has_member_.size());
}

void Writer::open(char bracket) {
    before_value();
    out_.push_back(bracket);
    has_member_.push_back(false);
}

void Writer::close(char bracket) {
    const bool had_members = has_member_.back();
    has_member_.pop_back();
    if (had_members && layout_ == Layout::Indented) new_line(has_member_.size());
    out_.push_back(bracket);
}

void Writer::key(std::string_view name) {
    before_value();
    append_quoted(out_, name);
    if (layout_ == Layout::Indented) {
        out_.append(": ");
    } else {
        out_.push_back(':');
    }
    after_key_ = true;
}

void Writer::string(std::string_view text) {
    before_value();
    append_quoted(out_, text);
}

void Writer::boolean(bool b) {
    before_value();
    out_.append(b ? "true" : "false");
}

void Writer::null() {
    before_value();
    out_.append("null");
}

void Writer::f64(double d) {
    before_value();
    append_f64(out_, d);
}

void Writer::i64(std::int64_t i) {
    before_value();
    char text[24];
    auto r = std::to_chars(text, text + sizeof text, i);
    out_.append(text, r.ptr);
}

void Writer::u64(std::uint64_t u) {
    before_value();
    char text[24];
    auto r = std::to_chars(text, text + sizeof text, u);
    out_.append(text, r.ptr);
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
