#pragma once
// The characters typed between two named keys: at most 64, held in storage that is reserved once,
// never moved and overwritten with zeros whenever its content is discarded, so typed text leaves
// no copy behind.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zv::capture {

class TypedText {
public:
    static constexpr std::size_t kMaxCharacters = 64;

    TypedText() = default;
    TypedText(const TypedText&) = delete;
    TypedText& operator=(const TypedText&) = delete;
    ~TypedText() { wipe(); }

    // Appends `ch` unless 64 characters are held already.
    void push_typed_char(char32_t ch);
    // Removes the last character, if any.
    void pop_typed_char();
    // The text held, then wiped; none when empty.
    std::optional<std::string> take_typed_text();
    // Zeros the whole storage and empties the buffer.
    void wipe();

    bool empty() const { return size_ == 0; }

private:
    std::string_view view() const { return {bytes_.data(), size_}; }

    std::array<char, kMaxCharacters * 4> bytes_{};  // UTF-8 needs at most four bytes a character
    std::size_t size_ = 0;
    std::size_t characters_ = 0;
};

}  // namespace zv::capture
