/*
 * Overwrites secret bytes through OPENSSL_cleanse before they are dropped, whether the buffer
 * shrinks, is cleared or is assigned over.
 */
#include "util/wiping_buffer.hpp"

#include <openssl/crypto.h>

#include "util/text_bytes.hpp"

namespace zv::util {

void wipe_bytes(void* p, std::size_t n) {
    if (p != nullptr && n != 0) OPENSSL_cleanse(p, n);
}

WipingBuffer WipingBuffer::from_text(std::string_view text) {
    WipingBuffer buffer;
    buffer.append(text);
    return buffer;
}

// The self check matters: clear() would otherwise destroy the very bytes to be copied.
WipingBuffer& WipingBuffer::operator=(const WipingBuffer& other) {
    if (this != &other) {
        clear();
        append(other.span());
    }
    return *this;
}

void WipingBuffer::resize(std::size_t n) {
    // Must come before the resize, after which the tail is out of reach.
    if (n < bytes_.size()) wipe_bytes(bytes_.data() + n, bytes_.size() - n);
    bytes_.resize(n);
}

// `bytes` must not be a view of this buffer, as insert() forbids that.
void WipingBuffer::append(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void WipingBuffer::append(std::string_view text) { append(text_bytes(text)); }

void WipingBuffer::clear() {
    wipe_bytes(bytes_.data(), bytes_.size());
    bytes_.clear();
}

bool WipingBuffer::operator==(const WipingBuffer& other) const {
    // CRYPTO_memcmp needs equal lengths, so sizes are compared first.
    return size() == other.size() && CRYPTO_memcmp(data(), other.data(), size()) == 0;
}

}  // namespace zv::util
