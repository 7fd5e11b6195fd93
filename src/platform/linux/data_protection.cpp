/*
 * Seals and opens secrets with AES-GCM under a key read from the user's key file for each
 * operation; no key is kept between calls. `protect` creates the key when there is none, while
 * `unprotect` only loads it, since a newly made key could not open older data. Both pass the same
 * associated data, which must stay unchanged for stored data to open.
 */
#include "platform/linux/data_protection.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "util/aes_gcm.hpp"
#include "util/atomic_file.hpp"
#include "util/read_file.hpp"
#include "util/secure_random.hpp"
#include "util/text_bytes.hpp"

namespace zv::platform {

namespace {

// Binds protected data to this use, so that no other sealed data of the same key passes for it.
constexpr std::string_view kAssociatedData = "zentrovale data protection v1";

// Joins the parts with colons, as in "cannot read the user key: /a/user.key: Permission denied";
// without an error code the last part is left out.
DataProtectionError failure(std::string what, const std::filesystem::path& path, std::error_code ec = {}) {
    std::string text = std::move(what) + ": " + path.string();
    if (ec) text += ": " + ec.message();
    return {std::move(text)};
}

std::optional<std::filesystem::path> absolute_base(const Environment& env, std::string_view name) {
    auto value = env.variable(name);
    // A relative base would depend on the working folder; such values are ignored, as for XDG.
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return std::filesystem::path(*value);
}

}  // namespace

std::optional<std::filesystem::path> user_key_file(const Environment& env) {
    // This value is taken as written, even when relative, unlike the two bases below.
    if (auto file = env.variable("ZENTROVALE_USER_KEY_FILE"); file && !file->empty())
        return std::filesystem::path(*file);
    if (auto data = absolute_base(env, "XDG_DATA_HOME")) return *data / "zentrovale" / "user.key";
    if (auto home = absolute_base(env, "HOME")) return *home / ".local" / "share" / "zentrovale" / "user.key";
    return std::nullopt;
}

LinuxDataProtection::LinuxDataProtection(std::optional<std::filesystem::path> key_file)
    : key_file_(std::move(key_file)) {}

Result<util::WipingBuffer, DataProtectionError> LinuxDataProtection::load_key() const {
    if (!key_file_) return unexpected(DataProtectionError{"no location for the user key"});
    auto key = util::read_secret_file(*key_file_);
    if (!key) return unexpected(failure("cannot read the user key", *key_file_, key.error()));
    // The length must match exactly: a 32-byte key followed by a newline has 33 bytes and is
    // refused.
    if (key->size() != util::kAesKeyBytes) return unexpected(failure("malformed user key", *key_file_));
    return std::move(*key);
}

Result<util::WipingBuffer, DataProtectionError> LinuxDataProtection::load_or_create_key() const {
    if (!key_file_) return unexpected(DataProtectionError{"no location for the user key"});
    std::error_code ec;
    // A failed check also gives false and goes on to the creation below. An existing key is still
    // not overwritten, because link() then ends with EEXIST.
    if (std::filesystem::exists(*key_file_, ec)) return load_key();

    const auto dir = key_file_->parent_path();
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, ec);
        if (ec) return unexpected(failure("cannot create the key folder", dir, ec));
    }
    util::WipingBuffer key(util::kAesKeyBytes);
    if (!util::fill_random(key.span())) return unexpected(DataProtectionError{"no random bytes"});
    // Written under a temporary name, then linked into place: link() never replaces a key that
    // another process made meanwhile, and nobody ever sees a partly written key.
    auto temp = std::filesystem::path(*key_file_).concat(".new-" + std::to_string(::getpid()));
    if (auto written = util::write_file_atomically(temp, key.span(), util::FileAccess::OwnerOnly); !written) {
        return unexpected(failure("cannot write the user key", temp, written.error()));
    }
    const int linked = ::link(temp.c_str(), key_file_->c_str());
    // Saved at once, because removing the temporary file may change errno.
    const int link_errno = errno;
    // Only the extra name goes away; a key that was linked stays under its final name.
    std::filesystem::remove(temp, ec);
    if (linked != 0 && link_errno != EEXIST) {
        return unexpected(failure("cannot store the user key", *key_file_, {link_errno, std::generic_category()}));
    }
    // With EEXIST another process stored its key first. The one made here is discarded and the
    // stored one loaded, so both seal under the same key.
    return linked == 0 ? std::move(key) : load_key();
}

Result<std::vector<std::uint8_t>, DataProtectionError> LinuxDataProtection::protect(
    std::span<const std::uint8_t> secret) {
    auto key = load_or_create_key();
    if (!key) return unexpected(key.error());
    auto sealed = util::gcm_seal(key->span(), secret, util::text_bytes(kAssociatedData));
    if (!sealed) return unexpected(DataProtectionError{"encryption failed"});
    return std::move(*sealed);
}

Result<util::WipingBuffer, DataProtectionError> LinuxDataProtection::unprotect(
    std::span<const std::uint8_t> protected_bytes) {
    auto key = load_key();
    if (!key) return unexpected(key.error());
    auto plain = util::gcm_open(key->span(), protected_bytes, util::text_bytes(kAssociatedData));
    // Opening checks the authentication tag, which fails alike for another key, altered bytes or
    // different associated data, so one message covers them all.
    if (!plain) return unexpected(DataProtectionError{"the data was not protected by this user's key or is damaged"});
    return std::move(*plain);
}

}  // namespace zv::platform
