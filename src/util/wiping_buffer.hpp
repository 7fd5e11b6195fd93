#pragma once
// A byte container for secrets (keys, derived keys, decrypted plaintext). Its memory is overwritten
// with zero bytes before it is released: on destruction, on clear(), when it grows into a new
// allocation and when it shrinks. Spare capacity never holds stale secret bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace zv::util {

// Overwrites n bytes at p with zero bytes in a way the optimiser cannot drop.
void wipe_bytes(void* p, std::size_t n);

// Standard allocator that wipes every block before handing it back. Usable with any container of
// trivially destructible elements (e.g. UTF-16 working buffers of secret text).
template <typename T>
struct WipingAllocator {
    using value_type = T;

    WipingAllocator() = default;
    template <typename U>
    WipingAllocator(const WipingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        wipe_bytes(p, n * sizeof(T));
        std::allocator<T>{}.deallocate(p, n);
    }

    template <typename U>
    bool operator==(const WipingAllocator<U>&) const noexcept {
        return true;
    }
};

template <typename T>
using WipingVector = std::vector<T, WipingAllocator<T>>;

class WipingBuffer {
public:
    WipingBuffer() = default;
    // n zero bytes.
    explicit WipingBuffer(std::size_t n) : bytes_(n) {}
    explicit WipingBuffer(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}
    static WipingBuffer from_text(std::string_view text);

    WipingBuffer(const WipingBuffer&) = default;
    // Wipes the old contents first: a plain vector copy would leave them in the spare capacity.
    WipingBuffer& operator=(const WipingBuffer& other);
    WipingBuffer(WipingBuffer&& other) noexcept = default;
    // The moved-from buffer is left empty; its old block is wiped when this one releases it.
    WipingBuffer& operator=(WipingBuffer&& other) noexcept = default;
    ~WipingBuffer() = default;  // the allocator wipes the block

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }

    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }
    auto begin() { return bytes_.begin(); }
    auto end() { return bytes_.end(); }
    auto begin() const { return bytes_.begin(); }
    auto end() const { return bytes_.end(); }

    std::span<std::uint8_t> span() { return bytes_; }
    std::span<const std::uint8_t> span() const { return bytes_; }
    operator std::span<const std::uint8_t>() const { return bytes_; }
    // The bytes read as text (e.g. decrypted JSON); valid while the buffer is unchanged.
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

    // Shrinking wipes the dropped tail; growing fills with zero bytes.
    void resize(std::size_t n);
    void reserve(std::size_t n) { bytes_.reserve(n); }
    void append(std::span<const std::uint8_t> bytes);
    void append(std::string_view text);
    // Wipes the contents and leaves the buffer empty (the capacity stays, already zeroed).
    void clear();

    // Constant-time comparison of the contents.
    bool operator==(const WipingBuffer& other) const;

private:
    WipingVector<std::uint8_t> bytes_;
};

}  // namespace zv::util
