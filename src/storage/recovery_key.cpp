/*
 * Makes recovery keys from random bytes and turns a typed key into the key-encryption key. Typed
 * text passes through normalize_recovery_key before Argon2id sees it, so spellings that differ
 * only in case, hyphens or outer white space derive the same key from the same salt. A generated
 * key contains hyphens that the derivation drops, so only its 24 letters and digits count.
 */
#include "storage/recovery_key.hpp"

#include <argon2.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <array>

#include "util/secure_random.hpp"
#include "util/unicode_text.hpp"

namespace zv::storage {

namespace {

using Utf16 = util::WipingVector<UChar>;

VaultError crypto(std::string detail) { return VaultError::of(VaultErrorKind::Crypto, std::move(detail)); }

// Runs an ICU conversion that reports its output length: once to size the output, once to fill it.
template <typename Output, typename Convert>
bool icu_convert(Output& out, Convert convert) {
    UErrorCode status = U_ZERO_ERROR;
    // With no buffer ICU reports the needed length and sets U_BUFFER_OVERFLOW_ERROR, which is the
    // expected answer here and not a failure.
    const int32_t needed = convert(nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
    out.resize(static_cast<std::size_t>(needed));
    // ICU functions return at once when handed a failed status, so the overflow of the sizing call
    // must be cleared. The second call fills the buffer exactly, without a terminator; ICU reports
    // that as a warning, which U_SUCCESS accepts.
    status = U_ZERO_ERROR;
    convert(out.data(), needed, &status);
    return U_SUCCESS(status);
}

}  // namespace

std::string encode_recovery_key_group(std::span<const std::uint8_t> bytes) {
    std::string group;
    group.reserve(bytes.size());
    // For example, byte 40 gives 40 % 31 = 9, the letter 'B'.
    for (std::uint8_t b : bytes) group.push_back(kRecoveryKeyAlphabet[b % kRecoveryKeyAlphabet.size()]);
    return group;
}

Result<std::string, VaultError> generate_recovery_key() {
    util::WipingBuffer bytes(kRecoveryKeyGroups * kRecoveryKeyGroupLength);
    if (!util::fill_random(bytes.span())) return unexpected(crypto("no random bytes"));
    std::string key;
    for (std::size_t g = 0; g < kRecoveryKeyGroups; ++g) {
        if (g != 0) key.push_back('-');
        // Group g takes bytes 4g to 4g + 3; six groups and five hyphens make 29 characters.
        key += encode_recovery_key_group(bytes.span().subspan(g * kRecoveryKeyGroupLength, kRecoveryKeyGroupLength));
    }
    return key;
}

// For example, " 7kq2-mz9a " becomes "7KQ2MZ9A". White space inside the key stays.
Result<util::WipingBuffer, VaultError> normalize_recovery_key(std::string_view typed) {
    const std::string_view trimmed = util::trim_unicode_whitespace(typed);
    util::WipingBuffer without_hyphens;
    without_hyphens.reserve(trimmed.size());
    // Going byte by byte is sound in UTF-8, where the byte of '-' never occurs inside a longer
    // character.
    for (char c : trimmed) {
        if (c != '-') without_hyphens.append(std::string_view(&c, 1));
    }
    if (without_hyphens.empty()) return without_hyphens;  // ICU refuses a null source
    const auto* src = reinterpret_cast<const char*>(without_hyphens.data());
    const auto src_len = static_cast<int32_t>(without_hyphens.size());

    Utf16 utf16;
    Utf16 upper;
    util::WipingBuffer result;
    // Each step reads the buffer the step before it filled, and && stops at the first failure.
    // Every output is sized anew because upper-casing can change the length, as "ß" becomes "SS".
    const bool ok =
        icu_convert(utf16,
                    [&](UChar* d, int32_t cap, UErrorCode* s) {
                        int32_t len = 0;
                        u_strFromUTF8(d, cap, &len, src, src_len, s);
                        return len;
                    }) &&
        icu_convert(upper,
                    [&](UChar* d, int32_t cap, UErrorCode* s) {
            // The root locale: the same mapping for every user, no language-specific rules.
                        return u_strToUpper(d, cap, utf16.data(), static_cast<int32_t>(utf16.size()), "", s);
                    }) &&
        icu_convert(result, [&](std::uint8_t* d, int32_t cap, UErrorCode* s) {
            int32_t len = 0;
            u_strToUTF8(reinterpret_cast<char*>(d), cap, &len, upper.data(), static_cast<int32_t>(upper.size()), s);
            return len;
        });
    if (!ok) return unexpected(crypto("recovery key is not valid text"));
    return result;
}

Result<util::WipingBuffer, VaultError> derive_recovery_kek(std::string_view typed, std::span<const std::uint8_t> salt) {
    auto password = normalize_recovery_key(typed);
    if (!password) return unexpected(password.error());
    util::WipingBuffer kek(kKekBytes);

    // Zeroed fields mean no secret, no associated data and libargon2's own allocator.
    argon2_context ctx{};
    ctx.out = kek.data();
    ctx.outlen = static_cast<uint32_t>(kek.size());
    ctx.pwd = password->data();
    ctx.pwdlen = static_cast<uint32_t>(password->size());
    // libargon2 takes the salt through a non-const pointer; it only reads it.
    ctx.salt = const_cast<std::uint8_t*>(salt.data());
    ctx.saltlen = static_cast<uint32_t>(salt.size());
    // Passes, memory, lanes and version all enter the result: changing one derives a different key
    // from the same text and salt.
    ctx.t_cost = kKekPasses;
    ctx.m_cost = kKekMemoryKib;
    ctx.lanes = kKekLanes;
    ctx.threads = kKekLanes;
    ctx.version = ARGON2_VERSION_13;
    ctx.flags = ARGON2_DEFAULT_FLAGS;
    const int rc = argon2_ctx(&ctx, Argon2_id);
    if (rc != ARGON2_OK) return unexpected(crypto(argon2_error_message(rc)));  // `kek` is wiped on return
    return kek;
}

}  // namespace zv::storage
