#pragma once
// The JSON text source: a cursor that reads one JSON document front to back, in one pass, with
// one byte of look-ahead, building nothing unless asked. Strings without escapes are viewed in
// place; strings with escapes are decoded into one scratch buffer.
//
// Every value operation first skips white space (and the colon that follows an object key), so
// a reader calls next_key(), decides what to do with the key, then reads or skips the value.

#include <string>
#include <string_view>

#include "json/read_error.hpp"
#include "json/source.hpp"
#include "json/subtree.hpp"
#include "json/value.hpp"
#include "util/result.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::json {

class TextIn {
public:
    static constexpr Source kSource = Source::Text;

    explicit TextIn(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}
    TextIn(const TextIn&) = delete;
    TextIn& operator=(const TextIn&) = delete;
    // Decoded strings of decrypted vault files pass through the scratch buffer: wipe all of it.
    ~TextIn() {
        scratch_.resize(scratch_.capacity());
        util::wipe_bytes(scratch_.data(), scratch_.size());
    }

    // The kind of the next value; fails on a syntax fault, the end of the text or a missing colon.
    Result<Kind, ReadError> peek();
    // Each of these consumes the value that peek() announced as its kind.
    Result<void, ReadError> null();
    Result<bool, ReadError> boolean();
    Result<Number, ReadError> number();
    // The decoded text; the view lasts until the next call on this cursor.
    Result<std::string_view, ReadError> string_view();
    Result<void, ReadError> string(std::string& out);

    // Containers: begin_*() enters the one that peek() announced (one nesting level);
    // next_*() moves to the next member or element, and returns false once the container closed.
    Result<void, ReadError> begin_object();
    Result<bool, ReadError> next_key(std::string_view& key);
    Result<void, ReadError> begin_array();
    Result<bool, ReadError> next_element();
    // JSON text states no counts: lists start empty and grow.
    std::size_t stated_count() const { return 0; }

    // Passes over one well-formed value without recursion and without a nesting limit.
    Result<void, ReadError> skip();
    // Parses one value into memory, every level counting against the nesting limit.
    Result<Subtree, ReadError> buffer();
    Result<Value, ReadError> value();

    // The error for the value at the cursor being of the wrong kind (a scalar is consumed first,
    // so that the error can describe it).
    ReadError invalid_type(std::string_view expecting);
    // The error for an array form holding more elements than its record has keys.
    ReadError too_long(std::size_t keys);
    // An error where reading stopped, and one at the next byte (a byte looked at, not consumed).
    ReadError error(std::string_view message) const;
    ReadError error_at_next(std::string_view message) const;
    // Gives an error found in a buffer the position reached in the text.
    ReadError locate(ReadError e) const;

    // Closes an object that must end here: the end of an externally tagged single-key object.
    Result<void, ReadError> close_object_strictly();
    // The whole-text rule: nothing but white space may follow the document.
    Result<void, ReadError> finish();

private:
    void skip_white_space();
    Result<void, ReadError> consume_colon();
    Result<void, ReadError> literal(std::string_view word);
    Result<std::string_view, ReadError> scan_string();
    Result<void, ReadError> decode_escape();
    Result<Number, ReadError> scan_number();
    Result<bool, ReadError> advance(char close, std::string_view eof, std::string_view expected_comma);
    Result<bool, ReadError> advance_object(std::string_view* key);
    Result<bool, ReadError> advance_array();
    Result<void, ReadError> enter();
    template <typename Node>
    Result<void, ReadError> build(Node& out);
    ReadError error_at(const char* at, std::string_view message) const;

    const char* begin_;
    const char* p_;
    const char* end_;
    std::string scratch_;
    unsigned depth_ = 0;
    bool first_ = false;          // the container just entered has had no member yet
    bool colon_pending_ = false;  // a key was read; its colon is still to come
};

// Reads the whole text as one value: objects keep the last of repeated keys, in ascending byte
// order, and the nesting limit applies. Used for command arguments and small settings files.
Result<Value, ReadError> parse_value(std::string_view text);

}  // namespace zv::json
