#pragma once
// Streaming JSON writer: appends straight into one growing byte buffer, in the compact layout
// (no white space) or the indented layout (two-space unit, one member per line, LF only).
// Records call key() then one value call per member; containers close with end_object/end_array.
// Tokens gather in a small chunk inside the writer and reach the output buffer in large appends;
// the output holds the whole text as soon as the top-level value is complete.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::json {

enum class Layout { Compact, Indented };

// Initial room of every one-call writer's buffer.
inline constexpr std::size_t kInitialBufferBytes = 128;

class Writer {
public:
    Writer(std::string& out, Layout layout) : out_(out), layout_(layout) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // The chunk held plaintext of whatever was written (vault files before encryption): wipe it.
    ~Writer() {
        flush();
        util::wipe_bytes(chunk_.data(), chunk_.size());
    }

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    void key(std::string_view name);

    void string(std::string_view text);
    void boolean(bool b);
    void null();
    void f64(double d);
    void i64(std::int64_t i);
    void u64(std::uint64_t u);
    void value(const Value& v);

    template <typename T>
    void optional_f64(const T& opt) {
        opt ? f64(*opt) : null();
    }
    template <typename T>
    void optional_u64(const T& opt) {
        opt ? u64(*opt) : null();
    }
    template <typename T>
    void optional_string(const T& opt) {
        opt ? string(*opt) : null();
    }

    Layout layout() const { return layout_; }
    // Whether a NaN or an infinity was written (as null, which no float reader accepts back).
    bool wrote_non_finite() const { return wrote_non_finite_; }

private:
    static constexpr std::size_t kChunkBytes = 4096;

    void open(char bracket);
    void close(char bracket);
    void before_value();
    void after_value();
    void new_line(std::size_t level);
    void quoted(std::string_view text);
    void flush();
    // Makes room for `n` more bytes in the chunk and returns where they start.
    char* room(std::size_t n);

    void put(char c) {
        if (used_ == kChunkBytes) flush();
        chunk_[used_++] = c;
    }
    void put(const char* text, std::size_t n) {
        if (n > kChunkBytes - used_) {
            flush();
            if (n > kChunkBytes) {
                out_.append(text, n);
                return;
            }
        }
        std::memcpy(chunk_.data() + used_, text, n);
        used_ += n;
    }

    std::string& out_;
    Layout layout_;
    // One entry per open container: whether it has a member yet.
    std::vector<bool> has_member_;
    bool after_key_ = false;
    bool wrote_non_finite_ = false;
    std::size_t used_ = 0;
    std::array<char, kChunkBytes> chunk_;
};

// Escapes and quotes `text` as a JSON string: only '"', '\\' and bytes below 0x20 are escaped.
void append_quoted(std::string& out, std::string_view text);
// Shortest round-trip text of a 64-bit float; "null" when not finite.
void append_f64(std::string& out, double d);

// Writes one value with `write(Writer&)` into a fresh buffer of the given layout.
template <typename F>
std::string write_to_string(Layout layout, F&& write) {
    std::string out;
    out.reserve(kInitialBufferBytes);
    Writer w(out, layout);
    write(w);
    return out;
}

std::string write_value(const Value& v, Layout layout = Layout::Compact);

}  // namespace zv::json
