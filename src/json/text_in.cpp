/*
 * Scans JSON bytes with a single forward cursor, either handing scalars and container steps to a
 * reader one at a time or building a whole value in memory. peek() consumes white space and a
 * pending colon and leaves the cursor on the first byte of a value; the scalar reads and enter()
 * rely on that and do not check again that a byte is there. Containers share a small state: a
 * depth count, a flag for "no member yet" and a flag for "colon still to come". Decoded strings
 * share one scratch buffer, so a view of one must be used or copied before the next string is
 * scanned.
 */
#include "json/text_in.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

#include "json/read_texts.hpp"
#include "json/read_try.hpp"
#include "util/hex.hpp"
#include "util/unicode_text.hpp"

namespace zv::json {

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool is_white_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

constexpr bool in_range(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// Length of the well-formed UTF-8 sequence starting at `p` (lead byte 0x80 or above), or 0.
std::size_t utf8_sequence_length(const char* p, const char* end) {
    // Byte 0 is read without a check, so the caller must have p < end. Byte 1 is read after the
    // length test below has passed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    const auto available = static_cast<std::size_t>(end - p);
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms. They fall
    // through to 0, as do stray continuation bytes and leads above 0xF4.
    if (in_range(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (in_range(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (in_range(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The narrowed range applies to the second byte alone. ED A0 80, which would be U+D800, fails
    // here because 0xA0 exceeds the lowered bound 0x9F; later bytes need just the plain
    // continuation range.
    if (available < length || !in_range(byte(1), lo, hi)) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!in_range(byte(i), 0x80, 0xBF)) return 0;
    }
    return length;
}

// The end of the run of plain ASCII string bytes at `p` (no quote, backslash, control character
// or byte above 0x7F), eight bytes at a time: most keys and values of a document are such runs.
const char* skip_plain_ascii(const char* p, const char* end) {
    // Returning p unchanged is a valid answer, since the caller examines the byte it gets back and
    // moves on one by one. The same holds for a tail shorter than eight bytes, so the result may
    // lie before the true end of the run.
    if constexpr (std::endian::native != std::endian::little) return p;
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    // Flags each byte below `n`; borrows can only flag bytes above a true hit, so the lowest flag is exact.
    const auto below = [](std::uint64_t w, std::uint8_t n) { return (w - kOnes * n) & ~w & kHigh; };
    while (end - p >= 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        // XOR with a repeated character turns matching bytes into zero, which "below 1" then
        // flags. The flag is the top bit of its byte: for a quote at offset 3 the lowest set bit
        // is 31, and 31 / 8 gives 3. That mapping needs the first byte in memory to be the lowest
        // of the word, hence the little-endian test.
        const std::uint64_t stop =
            below(w ^ (kOnes * '"'), 1) | below(w ^ (kOnes * '\\'), 1) | below(w, 0x20) | (w & kHigh);
        if (stop != 0) return p + std::countr_zero(stop) / 8;
        p += 8;
    }
    return p;
}

// A buffered container gets room for as many members or elements as most objects and arrays of a
// document have when its first one arrives, so that it is allocated once instead of growing step
// by step; what stays unused beyond half is given back when it closes, which keeps the memory of
// hostile input within what growth by doubling would take.
constexpr std::size_t kExpectedMembers = 8;
constexpr std::size_t kExpectedElements = 4;

// The reference returned stays valid until the next append to the same list. build() fills the new
// node through it before appending again.
template <typename List>
auto& append_with_room(List& list, std::size_t expected) {
    if (list.empty()) list.reserve(expected);
    return list.emplace_back();
}

template <typename List>
void trim_spare(List& list) {
    // With room for 8 members, 3 used gives 6 < 8 and the list shrinks; 4 used gives 8 < 8, which
    // is false, and it stays. An empty list without capacity is left alone.
    if (list.size() * 2 < list.capacity()) list.shrink_to_fit();
}

}  // namespace

// Lines are counted by rescanning from the start, so normal reading keeps no line state and the
// cost falls on errors. The column is the number of bytes between the line start and `at`, which
// makes it the one-based column of the byte just before `at`.
ReadError TextIn::error_at(const char* at, std::string_view message) const {
    TextPosition pos;
    const char* line_start = begin_;
    for (const char* q = begin_; q < at; ++q) {
        if (*q == '\n') {
            ++pos.line;
            line_start = q + 1;
        }
    }
    pos.column = static_cast<std::size_t>(at - line_start);
    return ReadError{std::string(message), pos};
}

ReadError TextIn::error(std::string_view message) const { return error_at(p_, message); }

// Passing p_ + 1 makes the column name the byte under the cursor: a bad first byte of the text is
// column 1, not 0. At the end of the text there is no such byte, so the position stays where it
// is.
ReadError TextIn::error_at_next(std::string_view message) const { return error_at(p_ < end_ ? p_ + 1 : p_, message); }

// A position already present is kept, so an error located earlier does not move to the current
// cursor.
ReadError TextIn::locate(ReadError e) const {
    if (!e.position) e.position = error(e.message).position;
    return e;
}

void TextIn::skip_white_space() {
    while (p_ < end_ && is_white_space(*p_)) ++p_;
}

Result<void, ReadError> TextIn::consume_colon() {
    colon_pending_ = false;
    skip_white_space();
    if (p_ == end_) return unexpected(error(text::kEofObject));
    if (*p_ != ':') return unexpected(error_at_next(text::kExpectedColon));
    ++p_;
    return {};
}

// Leaves the value itself unread, so a second call gives the same kind. On success p_ is before
// end_.
Result<Kind, ReadError> TextIn::peek() {
    // The colon is taken here rather than when the key is read, so a missing one is reported when
    // the value is asked for.
    if (colon_pending_) ZV_READ_TRY(consume_colon());
    skip_white_space();
    if (p_ == end_) return unexpected(error(text::kEofValue));
    switch (*p_) {
        case 'n': return Kind::Null;
        case 't':
        case 'f': return Kind::Bool;
        case '"': return Kind::String;
        case '[': return Kind::Array;
        case '{': return Kind::Object;
        default: break;
    }
    if (*p_ == '-' || is_digit(*p_)) return Kind::Number;
    return unexpected(error_at_next(text::kExpectedValue));
}

// The byte after the word is not looked at: `nullx` passes here, and the `x` is refused by the
// step that next expects a separator or the end.
Result<void, ReadError> TextIn::literal(std::string_view word) {
    for (char c : word) {
        if (p_ == end_) return unexpected(error(text::kEofValue));
        if (*p_ != c) return unexpected(error_at_next(text::kExpectedIdent));
        ++p_;
    }
    return {};
}

Result<void, ReadError> TextIn::null() { return literal("null"); }

Result<bool, ReadError> TextIn::boolean() {
    // Reads the byte without an end check, relying on peek() having announced a Bool. Anything
    // other than `t` is then matched against "false".
    const bool b = *p_ == 't';
    ZV_READ_TRY(literal(b ? "true" : "false"));
    return b;
}

Result<Number, ReadError> TextIn::number() { return scan_number(); }

// Checks the grammar by hand while collecting what is needed to choose the number kind, and leaves
// the conversion of floats to from_chars over the same bytes.
Result<Number, ReadError> TextIn::scan_number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative && ++p_ == end_) return unexpected(error(text::kEofValue));
    if (!is_digit(*p_)) return unexpected(error_at_next(text::kInvalidNumber));

    std::uint64_t magnitude = 0;
    bool overflow = false;
    int integer_digits = 0;  // significant digits before the point
    if (*p_ == '0') {
        ++p_;
        // A leading zero must stand alone, so `01` is refused while `0`, `0.5` and `0e1` go on.
        if (p_ < end_ && is_digit(*p_)) return unexpected(error_at_next(text::kInvalidNumber));
    } else {
        for (; p_ < end_ && is_digit(*p_); ++p_) {
            const auto d = static_cast<std::uint64_t>(*p_ - '0');
            // Tests before multiplying, so the limit itself still fits: 1844674407370955161
            // followed by 5 passes, followed by 6 sets overflow. The flag stays set, because the
            // magnitude may wrap from then on and no longer means anything.
            overflow = overflow || magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10;
            magnitude = magnitude * 10 + d;
            ++integer_digits;
        }
    }
    bool is_float = false;
    int leading_fraction_zeros = 0;
    if (p_ < end_ && *p_ == '.') {
        is_float = true;
        if (++p_ == end_) return unexpected(error(text::kEofValue));
        if (!is_digit(*p_)) return unexpected(error_at_next(text::kInvalidNumber));
        bool significant = integer_digits > 0;
        for (; p_ < end_ && is_digit(*p_); ++p_) {
            significant = significant || *p_ != '0';
            // Counts zeros between the point and the first significant digit when the integer part
            // is 0: `0.001` gives 2.
            if (!significant) ++leading_fraction_zeros;
        }
    }
    long exponent = 0;
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        is_float = true;
        ++p_;
        const bool negative_exponent = p_ < end_ && *p_ == '-';
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ == end_) return unexpected(error(text::kEofValue));
        if (!is_digit(*p_)) return unexpected(error_at_next(text::kInvalidNumber));
        for (; p_ < end_ && is_digit(*p_); ++p_) {
            // Stops growing once it reaches a million, so it stays below ten million and fits a
            // long however many digits follow. It decides just overflow or underflow below;
            // from_chars reads the exponent from the text itself.
            if (exponent < 1'000'000) exponent = exponent * 10 + (*p_ - '0');
        }
        if (negative_exponent) exponent = -exponent;
    }

    if (!is_float && !overflow) {
        if (!negative) return Number::of_unsigned(magnitude);
        constexpr auto kMinMagnitude = std::uint64_t{1} << 63;
        if (magnitude != 0 && magnitude <= kMinMagnitude) {
            // The magnitude 2^63 has no positive signed counterpart to negate, so the minimum is
            // named directly. Smaller magnitudes are negated after the cast.
            return Number::of_signed(magnitude == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                                : -static_cast<std::int64_t>(magnitude));
        }
        // -0 and integers below the signed range are read as floats.
    }
    // Integers above the unsigned 64-bit maximum also arrive here and lose precision as doubles.
    // The range scanned includes the minus sign, so `-0` comes out as -0.0.
    double d = 0;
    const auto [end, ec] = std::from_chars(start, p_, d);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Decimal magnitude of the number tells an overflow from an underflow, which reads as zero.
        const long magnitude_exponent = (integer_digits > 0 ? integer_digits : -leading_fraction_zeros) + exponent;
        // `1e400` gives 1 + 400 = 401 and is an error; `1e-400` gives 1 - 400 = -399 and reads as
        // zero with its sign kept.
        if (magnitude_exponent > 0) return unexpected(error(text::kNumberOutOfRange));
        d = negative ? -0.0 : 0.0;
    }
    return Number::of_float(d);
}

Result<std::string_view, ReadError> TextIn::string_view() { return scan_string(); }

Result<void, ReadError> TextIn::string(std::string& out) {
    ZV_READ_TRY_ASSIGN(text, scan_string());
    out.assign(text);
    return {};
}

// Expects the cursor on the opening quote and leaves it after the closing one. Without an escape
// the result points into the source text and scratch_ is not touched; with one it points into
// scratch_, which the next escaped string overwrites.
Result<std::string_view, ReadError> TextIn::scan_string() {
    ++p_;  // opening quote
    const char* start = p_;
    bool escaped = false;
    const char* run = p_;  // start of the bytes not yet copied into the scratch buffer
    while (true) {
        p_ = skip_plain_ascii(p_, end_);
        if (p_ == end_) return unexpected(error(text::kEofString));
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') break;
        if (c == '\\') {
            // Clearing waits for the first escape of this string; later escapes must add to what
            // has been gathered.
            if (!escaped) scratch_.clear();
            escaped = true;
            // For `ab\ncd` this copies `ab`, decode_escape() adds the newline, and `run` restarts
            // at `cd`, which is copied once the closing quote is found.
            scratch_.append(run, p_);
            ++p_;
            ZV_READ_TRY(decode_escape());
            run = p_;
        } else if (c < 0x20) {
            return unexpected(error_at_next(text::kControlCharacter));
        } else if (c < 0x80) {
            // Reached for plain bytes that skip_plain_ascii() did not cover, such as those within
            // the last seven bytes of the text.
            ++p_;
        } else {
            const std::size_t length = utf8_sequence_length(p_, end_);
            if (length == 0) return unexpected(error_at_next(text::kInvalidUnicode));
            p_ += length;
        }
    }
    const char* close = p_++;
    if (!escaped) return std::string_view(start, static_cast<std::size_t>(close - start));
    scratch_.append(run, close);
    return std::string_view(scratch_);
}

// Decodes the escape after a backslash into the scratch buffer.
Result<void, ReadError> TextIn::decode_escape() {
    if (p_ == end_) return unexpected(error(text::kEofString));
    // The byte is consumed before it is judged, so the default case uses error() and still names
    // that byte's column.
    const char c = *p_++;
    switch (c) {
        case '"': scratch_.push_back('"'); return {};
        case '\\': scratch_.push_back('\\'); return {};
        case '/': scratch_.push_back('/'); return {};
        case 'b': scratch_.push_back('\b'); return {};
        case 'f': scratch_.push_back('\f'); return {};
        case 'n': scratch_.push_back('\n'); return {};
        case 'r': scratch_.push_back('\r'); return {};
        case 't': scratch_.push_back('\t'); return {};
        case 'u': break;
        default: return unexpected(error(text::kInvalidEscape));
    }
    // Reads exactly four hex digits, giving at most 0xFFFF, and leaves the cursor on the first
    // byte that is not one when it fails.
    const auto hex4 = [this]() -> Result<std::uint32_t, ReadError> {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (p_ == end_) return unexpected(error(text::kEofString));
            const int h = util::hex_digit_value(*p_);
            if (h < 0) return unexpected(error_at_next(text::kInvalidEscape));
            v = v * 16 + static_cast<std::uint32_t>(h);
            ++p_;
        }
        return v;
    };
    ZV_READ_TRY_ASSIGN(unit, hex4());
    // A low surrogate may only follow a high one, so it is refused as the first unit.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return unexpected(error(text::kInvalidUnicode));
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return unexpected(error(text::kLoneSurrogate));
        p_ += 2;
        ZV_READ_TRY_ASSIGN(low, hex4());
        if (low < 0xDC00 || low > 0xDFFF) return unexpected(error(text::kLoneSurrogate));
        // Joins ten bits from each half: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. The largest pair gives 0x10FFFF, so append_utf8() gets a valid code point.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    util::append_utf8(scratch_, unit);
    return {};
}

Result<void, ReadError> TextIn::enter() {
    // Checked before anything changes, so the error names the opening bracket. Exactly kMaxDepth
    // levels can be open at once.
    if (depth_ >= kMaxDepth) return unexpected(error_at_next(text::kRecursionLimit));
    ++depth_;
    ++p_;
    first_ = true;
    return {};
}

Result<void, ReadError> TextIn::begin_object() { return enter(); }
Result<void, ReadError> TextIn::begin_array() { return enter(); }

// Moves past the separator to the next member or element, or past the `close` bracket; nesting
// depth is the caller's business.
Result<bool, ReadError> TextIn::advance(char close, std::string_view eof, std::string_view expected_comma) {
    // One flag serves all levels. A nested container sets it on entry, and its own first advance
    // clears it, so the parent, which by then has had an element, finds it false and asks for a
    // comma.
    const bool first = first_;
    first_ = false;
    skip_white_space();
    if (p_ == end_) return unexpected(error(eof));
    if (*p_ == close) {
        ++p_;
        return false;
    }
    if (!first) {
        if (*p_ != ',') return unexpected(error_at_next(expected_comma));
        ++p_;
        skip_white_space();
        if (p_ == end_) return unexpected(error(text::kEofValue));
        // Refuses `[1,]` here. `[1,,2]` gets past, with the cursor on the second comma, and fails
        // in the peek() for the element.
        if (*p_ == close) return unexpected(error_at_next(text::kTrailingComma));
    }
    return true;
}

// Also reads the next key (decoded into `key` when given).
Result<bool, ReadError> TextIn::advance_object(std::string_view* key) {
    // When this yields true the cursor is before end_, so the next line may read the byte.
    ZV_READ_TRY_ASSIGN(more, advance('}', text::kEofObject, text::kExpectedObjectComma));
    if (!more) return false;
    if (*p_ != '"') return unexpected(error_at_next(text::kKeyMustBeString));
    ZV_READ_TRY_ASSIGN(text, scan_string());
    // The key is scanned even when nobody wants it, so a malformed key also fails while skipping.
    if (key) *key = text;
    // The value must now be read or skipped before the next advance, which would otherwise meet
    // the colon where it expects a comma or a bracket.
    colon_pending_ = true;
    return true;
}

Result<bool, ReadError> TextIn::advance_array() { return advance(']', text::kEofList, text::kExpectedListComma); }

Result<bool, ReadError> TextIn::next_key(std::string_view& key) {
    ZV_READ_TRY_ASSIGN(more, advance_object(&key));
    // Undoes the level added by enter(). skip() calls the advance functions directly because it
    // adds no level.
    if (!more) --depth_;
    return more;
}

Result<bool, ReadError> TextIn::next_element() {
    ZV_READ_TRY_ASSIGN(more, advance_array());
    if (!more) --depth_;
    return more;
}

// Keeps one byte per open container in place of recursion. Scalars go through the normal scanners,
// so bad UTF-8 or an out-of-range number fails even in a value that is thrown away.
Result<void, ReadError> TextIn::skip() {
    std::string open;  // '{' or '[' per container entered while skipping
    while (true) {
        ZV_READ_TRY_ASSIGN(kind, peek());
        switch (kind) {
            case Kind::Null: ZV_READ_TRY(null()); break;
            case Kind::Bool: ZV_READ_TRY(boolean()); break;
            case Kind::Number: ZV_READ_TRY(scan_number()); break;
            case Kind::String: ZV_READ_TRY(scan_string()); break;
            case Kind::Array:
            case Kind::Object:
                open.push_back(*p_);
                ++p_;
                first_ = true;
                break;
        }
        // Close every container that ends here; stop at the next value still to skip.
        while (!open.empty()) {
            // For `[{"a":2}]`, after the 2 the object reports its end and is popped, then the
            // array does the same, and the empty stack ends the skip.
            ZV_READ_TRY_ASSIGN(more, open.back() == '{' ? advance_object(nullptr) : advance_array());
            if (more) break;
            open.pop_back();
        }
        if (open.empty()) return {};
    }
}

// Recurses once per nesting level, which enter() bounds. `out` must arrive holding Null, since the
// null case leaves it as it is.
template <typename Node>
Result<void, ReadError> TextIn::build(Node& out) {
    ZV_READ_TRY_ASSIGN(kind, peek());
    switch (kind) {
        case Kind::Null: return null();
        case Kind::Bool: {
            ZV_READ_TRY_ASSIGN(b, boolean());
            out.data = b;
            return {};
        }
        case Kind::Number: {
            ZV_READ_TRY_ASSIGN(n, scan_number());
            switch (n.kind) {
                case Number::Kind::Unsigned: out.data = n.u; break;
                case Number::Kind::Signed: out.data = n.i; break;
                case Number::Kind::Float: out.data = n.d; break;
            }
            return {};
        }
        case Kind::String: {
            ZV_READ_TRY_ASSIGN(text, scan_string());
            // Copied because the view may point into scratch_.
            out.data = std::string(text);
            return {};
        }
        case Kind::Array: {
            ZV_READ_TRY(enter());
            auto& array =
                out.data.template emplace<std::conditional_t<std::is_same_v<Node, Value>, Array, SubtreeArray>>();
            while (true) {
                ZV_READ_TRY_ASSIGN(more, next_element());
                if (!more) break;
                if constexpr (std::is_same_v<Node, Value>) {
                    // The nested call fills the new element and does not append to this array, so
                    // the reference stays valid throughout.
                    ZV_READ_TRY(build(array.emplace_back()));
                } else {
                    ZV_READ_TRY(build(append_with_room(array, kExpectedElements)));
                }
            }
            if constexpr (std::is_same_v<Node, Subtree>) trim_spare(array);
            return {};
        }
        case Kind::Object: break;
    }
    ZV_READ_TRY(enter());
    auto& object = out.data.template emplace<std::conditional_t<std::is_same_v<Node, Value>, Object, SubtreeObject>>();
    std::string_view key;
    while (true) {
        ZV_READ_TRY_ASSIGN(more, next_key(key));
        if (!more) break;
        if constexpr (std::is_same_v<Node, Value>) {
            Value& member = object[std::string(key)];
            // Without the reset, `{"a":1,"a":null}` would keep 1, because reading null assigns
            // nothing.
            member = Value();  // a repeated key keeps its last value
            ZV_READ_TRY(build(member));
        } else {
            auto& member = append_with_room(object, kExpectedMembers);
            // Copies the key before the value is built, as an escaped string inside the value
            // would overwrite the buffer the view may point to.
            member.first = key;
            ZV_READ_TRY(build(member.second));
        }
    }
    if constexpr (std::is_same_v<Node, Subtree>) trim_spare(object);
    return {};
}

Result<Subtree, ReadError> TextIn::buffer() {
    Subtree out;
    ZV_READ_TRY(build(out));
    return out;
}

Result<Value, ReadError> TextIn::value() {
    Value out;
    ZV_READ_TRY(build(out));
    return out;
}

// A fault in the value itself takes precedence over the type error, as each failed read returns
// its own error.
ReadError TextIn::invalid_type(std::string_view expecting) {
    auto kind = peek();
    if (!kind) return std::move(kind).error();
    std::string found;
    switch (*kind) {
        case Kind::Null: {
            if (auto r = null(); !r) return std::move(r).error();
            found = text::kFoundNull;
            break;
        }
        case Kind::Bool: {
            auto b = boolean();
            if (!b) return std::move(b).error();
            found = found_bool(*b);
            break;
        }
        case Kind::Number: {
            auto n = scan_number();
            if (!n) return std::move(n).error();
            found = found_number(*n);
            break;
        }
        case Kind::String: {
            auto s = scan_string();
            if (!s) return std::move(s).error();
            found = found_string(*s);
            break;
        }
        // Containers are not consumed, so the error names the opening bracket: `[1]` at the start
        // of the text gives column 1, whereas `"abc"` is read first and gives column 5.
        case Kind::Array: return error_at_next(json::invalid_type(text::kFoundSequence, expecting));
        case Kind::Object: return error_at_next(json::invalid_type(text::kFoundMap, expecting));
    }
    return error(json::invalid_type(found, expecting));
}

// The number of keys is ignored; the error names the byte under the cursor.
ReadError TextIn::too_long(std::size_t) { return error_at_next(text::kTrailingCharacters); }

// Takes the place of the next_key() call that would return false, so it has to lower the depth
// itself. A comma is refused too, since no second member is allowed.
Result<void, ReadError> TextIn::close_object_strictly() {
    skip_white_space();
    if (p_ == end_) return unexpected(error(text::kEofObject));
    if (*p_ != '}') return unexpected(error_at_next(text::kExpectedValue));
    ++p_;
    --depth_;
    first_ = false;
    return {};
}

Result<void, ReadError> TextIn::finish() {
    skip_white_space();
    if (p_ != end_) return unexpected(error_at_next(text::kTrailingCharacters));
    return {};
}

Result<Value, ReadError> parse_value(std::string_view text) {
    TextIn in(text);
    // The result owns its strings, so it outlives both the cursor and the text.
    ZV_READ_TRY_ASSIGN(value, in.value());
    ZV_READ_TRY(in.finish());
    return value;
}

}  // namespace zv::json
