/*
 * Holds typed characters as UTF-8 in a fixed array. The byte count places the next write, while
 * the character count enforces the limit.
 */
#include "capture/typed_text.hpp"

#include "util/unicode_text.hpp"
#include "util/wiping_buffer.hpp"

namespace zv::capture {

namespace {

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void TypedText::push_typed_char(char32_t ch) {
    if (characters_ == kMaxCharacters) return;
    std::string encoded;  // at most four bytes: held inline, never on the heap
    util::append_utf8(encoded, ch);
    encoded.copy(bytes_.data() + size_, encoded.size());
    size_ += encoded.size();
    ++characters_;
    util::wipe_bytes(encoded.data(), encoded.size());
}

void TypedText::pop_typed_char() {
    if (characters_ == 0) return;
    // Steps back to the lead byte: for "é" (C3 A9) the size goes from 2 to 1, meets a continuation
    // byte and goes to 0.
    do {
        --size_;
    } while (size_ > 0 && is_continuation_byte(bytes_[size_]));
    --characters_;
}

std::optional<std::string> TypedText::take_typed_text() {
    if (size_ == 0) return std::nullopt;
    // Copied before the wipe, because the view points into the storage being zeroed.
    std::string text(view());
    wipe();
    return text;
}

void TypedText::wipe() {
    util::wipe_bytes(bytes_.data(), bytes_.size());
    size_ = 0;
    characters_ = 0;
}

}  // namespace zv::capture
