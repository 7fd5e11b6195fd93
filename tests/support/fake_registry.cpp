/*
 * Keeps each hive as a map of folded key paths to maps of folded value names. A key handed out by
 * open_key or create_key holds no data of its own: it reads and writes through its owner, so a
 * write shows at once in other open keys and in direct inspection. The failures a test sets are
 * checked before the hives are touched.
 */
#include "support/fake_registry.hpp"

#include <algorithm>

#include "util/ascii.hpp"
#include "util/unicode_text.hpp"

namespace zv::test {

using platform::RegistryError;
using platform::RegistryErrorCode;
using platform::RegistryHive;
using platform::RegistryKey;
using platform::RegistryType;
using platform::RegistryValueInfo;

namespace {

// Paths and value names must pass through here before they serve as map keys, for failures as well
// as for stored data; an unfolded one would miss its entry.
std::string fold(std::string_view s) { return util::ascii_lowercase(s); }

RegistryError error(RegistryErrorCode code) { return {code, "fake registry failure"}; }

}  // namespace

// Holds a reference to the registry that made it, so it must not outlive that registry.
class FakeRegistry::Key : public RegistryKey {
public:
    Key(FakeRegistry& owner, RegistryHive hive, std::string path, bool writable)
        : owner_(owner), hive_(hive), path_(std::move(path)), writable_(writable) {}

    Result<RegistryValueInfo, RegistryError> query_value(std::string_view name,
                                                         std::span<std::byte> buffer) const override {
        // Looked up afresh on each query, so a value set after the key was opened is found.
        const auto stored = owner_.value(hive_, path_, name);
        if (!stored) return unexpected(error(RegistryErrorCode::NotFound));
        // Nothing is copied when the buffer is too small: 6 stored bytes fail with a 4-byte
        // buffer, while a buffer of exactly 6 is enough.
        if (stored->data.size() > buffer.size()) return unexpected(error(RegistryErrorCode::MoreData));
        std::ranges::copy(stored->data, buffer.begin());
        return RegistryValueInfo{stored->type, stored->data.size()};
    }

    Result<void, RegistryError> set_value(std::string_view name, RegistryType type,
                                          std::span<const std::byte> data) override {
        // Comes before the scripted failure, so a key from open_key reports AccessDenied even
        // where fail_set names another code.
        if (!writable_) return unexpected(error(RegistryErrorCode::AccessDenied));
        // Failures are kept by path alone, so one applies to that path in both hives, and also to
        // keys created before it was set.
        if (auto f = owner_.set_failures_.find(path_); f != owner_.set_failures_.end()) {
            return unexpected(error(f->second));
        }
        owner_.set_value(hive_, path_, name, type, {data.begin(), data.end()});
        return {};
    }

private:
    FakeRegistry& owner_;
    RegistryHive hive_;
    std::string path_;  // folded
    bool writable_;
};

void FakeRegistry::add_key(RegistryHive h, std::string_view path) {
    const std::string folded = fold(path);
    // Parents exist with their children, as in the real registry.
    for (std::size_t sep = folded.find('\\'); sep != std::string::npos; sep = folded.find('\\', sep + 1)) {
        // For `a\b\c` the loop adds `a` and then `a\b`, and the full path follows after it.
        // try_emplace leaves an existing key and its values alone.
        hive(h).try_emplace(folded.substr(0, sep));
    }
    hive(h).try_emplace(folded);
}

void FakeRegistry::set_value(RegistryHive h, std::string_view path, std::string_view name, RegistryType type,
                             std::vector<std::byte> data) {
    add_key(h, path);
    Values& values = hive(h)[fold(path)];
    // An existing entry keeps its first spelling and only its data is replaced: writing `Path` and
    // then `PATH` leaves one value, named `Path`, with the second data.
    auto [it, inserted] = values.try_emplace(fold(name), std::string(name), StoredValue{type, {}});
    it->second.second = StoredValue{type, std::move(data)};
}

void FakeRegistry::set_dword(RegistryHive h, std::string_view path, std::string_view name, std::uint32_t v) {
    set_value(h, path, name, RegistryType::Dword, platform::registry_dword_data(v));
}

void FakeRegistry::set_sz(RegistryHive h, std::string_view path, std::string_view name, std::string_view text) {
    set_value(h, path, name, RegistryType::Sz, platform::registry_sz_data(text));
}

bool FakeRegistry::has_key(RegistryHive h, std::string_view path) const { return hive(h).contains(fold(path)); }

std::optional<FakeRegistry::StoredValue> FakeRegistry::value(RegistryHive h, std::string_view path,
                                                             std::string_view name) const {
    const auto key = hive(h).find(fold(path));
    if (key == hive(h).end()) return std::nullopt;
    const auto v = key->second.find(fold(name));
    if (v == key->second.end()) return std::nullopt;
    return v->second.second;
}

std::optional<std::string> FakeRegistry::sz(RegistryHive h, std::string_view path, std::string_view name) const {
    const auto v = value(h, path, name);
    // At least one whole 16-bit unit is needed, or units.back() below would read from an empty
    // string.
    if (!v || v->type != RegistryType::Sz || v->data.size() < 2 || v->data.size() % 2 != 0) return std::nullopt;
    std::u16string units = platform::registry_utf16_units(v->data);
    if (units.back() != u'\0') return std::nullopt;
    units.pop_back();
    return util::utf16_to_utf8(units);
}

void FakeRegistry::fail_open(RegistryHive h, RegistryErrorCode code) { open_failure_[static_cast<int>(h)] = code; }

void FakeRegistry::fail_create(std::string_view path, RegistryErrorCode code) { create_failures_[fold(path)] = code; }

void FakeRegistry::fail_set(std::string_view path, RegistryErrorCode code) { set_failures_[fold(path)] = code; }

Result<std::unique_ptr<RegistryKey>, RegistryError> FakeRegistry::open_key(RegistryHive h, std::string_view path) {
    // Takes precedence over the lookup, so even a missing key gives the scripted code rather than
    // NotFound. create_key does not consult it.
    if (const auto& failure = open_failure_[static_cast<int>(h)]) return unexpected(error(*failure));
    if (!has_key(h, path)) return unexpected(error(RegistryErrorCode::NotFound));
    return std::unique_ptr<RegistryKey>(std::make_unique<Key>(*this, h, fold(path), false));
}

Result<std::unique_ptr<RegistryKey>, RegistryError> FakeRegistry::create_key(RegistryHive h, std::string_view path) {
    // Checked before add_key, so a failed creation leaves no key behind, nor any new parents.
    if (auto f = create_failures_.find(fold(path)); f != create_failures_.end()) {
        return unexpected(error(f->second));
    }
    add_key(h, path);
    return std::unique_ptr<RegistryKey>(std::make_unique<Key>(*this, h, fold(path), true));
}

}  // namespace zv::test
