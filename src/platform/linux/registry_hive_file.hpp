#pragma once
// One registry hive kept as a JSON file:
//   {"<key path>": {"<value name>": {"type": "REG_DWORD", "data": 1}, ...}, ...}
// Text values hold their text (without terminator), REG_MULTI_SZ an array of texts, REG_DWORD and
// REG_QWORD a number, REG_BINARY a string of hexadecimal digits, REG_NONE null.

#include <filesystem>
#include <span>
#include <vector>

#include "json/value.hpp"
#include "platform/registry.hpp"

namespace zv::platform {

// The hive's keys; a missing file is a hive without keys.
Result<json::Object, RegistryError> load_hive_file(const std::filesystem::path& path);
// Replaces the file atomically, creating its folder when needed.
Result<void, RegistryError> save_hive_file(const std::filesystem::path& path, const json::Object& hive);

struct RawValue {
    RegistryType type;
    std::vector<std::byte> data;
};

// A stored value entry as raw typed data, and back.
Result<RawValue, RegistryError> decode_hive_value(const json::Value& entry);
Result<json::Value, RegistryError> encode_hive_value(RegistryType type, std::span<const std::byte> data);

// The first stored entry whose name (a key path or value name) matches `name` without case.
const json::Value* lookup_entry(const json::Object& object, std::string_view name);
json::Object::iterator find_entry(json::Object& object, std::string_view name);

}  // namespace zv::platform
