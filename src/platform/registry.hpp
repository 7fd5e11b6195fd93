#pragma once
// The settings registry: two hives of keys, each key holding typed raw values. Text values are
// UTF-16 with a terminating zero, as the policy and URL-scheme code store and read them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace zv::platform {

enum class RegistryHive { LocalMachine, CurrentUser };

// The stored type of a value; the numbers are the registry's own type codes.
enum class RegistryType : std::uint32_t {
    None = 0,
    Sz = 1,
    ExpandSz = 2,
    Binary = 3,
    Dword = 4,
    MultiSz = 7,
    Qword = 11,
};

enum class RegistryErrorCode {
    NotFound,      // no such key or value
    AccessDenied,  // refused, or a write through a key opened for reading
    MoreData,      // the value does not fit the caller's buffer
    InvalidData,   // a stored hive or value that cannot be understood
    Io,            // the hive could not be read or written
};

struct RegistryError {
    RegistryErrorCode code;
    std::string description;  // the system's own words for it
};

struct RegistryValueInfo {
    RegistryType type;
    std::size_t size;  // bytes of data copied into the buffer
};

class RegistryKey {
public:
    virtual ~RegistryKey() = default;

    // Copies the data of value `name` ("" is the key's default value) into `buffer`. Data larger
    // than the buffer fails with MoreData.
    virtual Result<RegistryValueInfo, RegistryError> query_value(std::string_view name,
                                                                 std::span<std::byte> buffer) const = 0;
    // Creates or replaces value `name`; refused on a key opened for reading.
    virtual Result<void, RegistryError> set_value(std::string_view name, RegistryType type,
                                                  std::span<const std::byte> data) = 0;
};

class Registry {
public:
    virtual ~Registry() = default;

    // Opens an existing key for reading. `path` uses '\' separators and compares case-insensitively.
    virtual Result<std::unique_ptr<RegistryKey>, RegistryError> open_key(RegistryHive hive, std::string_view path) = 0;
    // Opens a key for writing, creating it (and its parents) when missing.
    virtual Result<std::unique_ptr<RegistryKey>, RegistryError> create_key(RegistryHive hive,
                                                                           std::string_view path) = 0;
};

// The data of a text value: `text` as little-endian UTF-16 with its terminating zero.
std::vector<std::byte> registry_sz_data(std::string_view text);
// The little-endian UTF-16 units of text data (an odd last byte is ignored).
std::u16string registry_utf16_units(std::span<const std::byte> data);
// The data of a 32-bit and a 64-bit number value, little-endian.
std::vector<std::byte> registry_dword_data(std::uint32_t value);
std::vector<std::byte> registry_qword_data(std::uint64_t value);
// The number that little-endian number data holds.
std::uint64_t registry_number(std::span<const std::byte> data);

// Whether two key paths or value names name the same thing (ASCII letters compare without case).
bool registry_names_equal(std::string_view a, std::string_view b);

}  // namespace zv::platform
