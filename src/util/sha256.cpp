/*
 * Hashes a byte span in one call to OpenSSL's SHA256, and turns the digest into text with
 * append_hex, reserving the full length first.
 */
#include "util/sha256.hpp"

#include <openssl/sha.h>

#include "util/hex.hpp"

namespace zv::util {

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
    Sha256Digest digest{};
    SHA256(bytes.data(), bytes.size(), digest.data());
    return digest;
}

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
    const Sha256Digest digest = sha256(bytes);
    std::string text;
    text.reserve(digest.size() * 2);
    append_hex(text, digest);
    return text;
}

}  // namespace zv::util
