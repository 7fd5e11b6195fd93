#include "util/sha256.hpp"

#include <openssl/sha.h>

namespace zv::util {

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
    Sha256Digest digest{};
    SHA256(bytes.data(), bytes.size(), digest.data());
    return digest;
}

}  // namespace zv::util
