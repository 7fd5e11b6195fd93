#include "util/secure_random.hpp"

#include <openssl/rand.h>

#include <climits>

#include "util/wiping_buffer.hpp"

namespace zv::util {

bool fill_random(std::span<std::uint8_t> out) {
    // RAND_bytes takes an int count; draw in chunks so any span size works.
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t chunk = std::min<std::size_t>(out.size() - done, INT_MAX);
        if (RAND_bytes(out.data() + done, static_cast<int>(chunk)) != 1) {
            wipe_bytes(out.data(), out.size());
            return false;
        }
        done += chunk;
    }
    return true;
}

}  // namespace zv::util
