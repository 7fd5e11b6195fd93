#pragma once
// In-memory registry for tests: two hives, keys compared without case, raw typed values, and
// failures that a test can switch on per hive and operation.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.hpp"

namespace zv::test {

class FakeRegistry : public platform::Registry {
public:
    struct StoredValue {
        platform::RegistryType type;
        std::vector<std::byte> data;
    };

    // Setting up and inspecting the hives directly.
    void add_key(platform::RegistryHive hive, std::string_view path);
    void set_value(platform::RegistryHive hive, std::string_view path, std::string_view name,
                   platform::RegistryType type, std::vector<std::byte> data);
    void set_dword(platform::RegistryHive hive, std::string_view path, std::string_view name, std::uint32_t v);
    void set_sz(platform::RegistryHive hive, std::string_view path, std::string_view name, std::string_view text);
    bool has_key(platform::RegistryHive hive, std::string_view path) const;
    std::optional<StoredValue> value(platform::RegistryHive hive, std::string_view path, std::string_view name) const;
    // The text of a stored REG_SZ value without its terminator; none when absent or of another type.
    std::optional<std::string> sz(platform::RegistryHive hive, std::string_view path, std::string_view name) const;

    // Failures: every open_key of `hive`; create_key of `path`; set_value on key `path`.
    void fail_open(platform::RegistryHive hive, platform::RegistryErrorCode code);
    void fail_create(std::string_view path, platform::RegistryErrorCode code);
    void fail_set(std::string_view path, platform::RegistryErrorCode code);

    Result<std::unique_ptr<platform::RegistryKey>, platform::RegistryError> open_key(platform::RegistryHive hive,
                                                                                     std::string_view path) override;
    Result<std::unique_ptr<platform::RegistryKey>, platform::RegistryError> create_key(platform::RegistryHive hive,
                                                                                       std::string_view path) override;

private:
    class Key;
    // Values of one key by folded name: (name as first written, value).
    using Values = std::map<std::string, std::pair<std::string, StoredValue>>;
    using Hive = std::map<std::string, Values>;  // by folded key path

    Hive& hive(platform::RegistryHive h) { return hives_[static_cast<int>(h)]; }
    const Hive& hive(platform::RegistryHive h) const { return hives_[static_cast<int>(h)]; }

    Hive hives_[2];
    std::optional<platform::RegistryErrorCode> open_failure_[2];
    std::map<std::string, platform::RegistryErrorCode> create_failures_;
    std::map<std::string, platform::RegistryErrorCode> set_failures_;
};

}  // namespace zv::test
