/*
 * Converts between a hive's JSON form and the raw bytes that registry callers exchange. Loading
 * checks the file only down to the level of keys; a value entry is checked when decode_hive_value
 * turns it into bytes, so one malformed value fails its own query and leaves the rest of the hive
 * readable. Encoding is as strict in the other direction and refuses bytes that the JSON form
 * cannot hold. Keys and values are found by scanning with registry_names_equal, since the stored
 * spelling may differ from the one asked for.
 */
#include "platform/linux/registry_hive_file.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "json/text_in.hpp"
#include "json/writer.hpp"
#include "util/atomic_file.hpp"
#include "util/hex.hpp"
#include "util/read_file.hpp"
#include "util/text_bytes.hpp"
#include "util/unicode_text.hpp"

namespace zv::platform {

namespace {

// Serves both directions, decoding by name and encoding by type. A type added here also needs its
// case in decode_data and encode_data, or it ends in their shared error.
constexpr std::array<std::pair<RegistryType, std::string_view>, 7> kTypeNames = {{
    {RegistryType::None, "REG_NONE"},
    {RegistryType::Sz, "REG_SZ"},
    {RegistryType::ExpandSz, "REG_EXPAND_SZ"},
    {RegistryType::Binary, "REG_BINARY"},
    {RegistryType::Dword, "REG_DWORD"},
    {RegistryType::MultiSz, "REG_MULTI_SZ"},
    {RegistryType::Qword, "REG_QWORD"},
}};

RegistryError invalid(std::string description) { return {RegistryErrorCode::InvalidData, std::move(description)}; }

// Keeps refused access apart from other failures, so that callers can tell a hive they may not
// touch from a broken disk or path.
RegistryError file_error(const std::filesystem::path& path, std::error_code ec) {
    const bool denied = ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
    return {denied ? RegistryErrorCode::AccessDenied : RegistryErrorCode::Io, path.string() + ": " + ec.message()};
}

// Two digits make one byte, high digit first: "42" gives 4 * 16 + 2 = 66. An empty string gives no
// bytes, and one bad digit fails the whole value.
Result<std::vector<std::byte>, RegistryError> from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) return unexpected(invalid("odd number of hexadecimal digits"));
    std::vector<std::byte> out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = util::hex_digit_value(hex[i]), lo = util::hex_digit_value(hex[i + 1]);
        if (hi < 0 || lo < 0) return unexpected(invalid("not a hexadecimal digit"));
        out.push_back(static_cast<std::byte>(hi * 16 + lo));
    }
    return out;
}

// UTF-16 text of little-endian data, one trailing terminator dropped; none when not valid UTF-16.
std::optional<std::string> text_of(std::span<const std::byte> data) {
    // UTF-16 units take two bytes each, so an odd count cannot be text.
    if (data.size() % 2 != 0) return std::nullopt;
    std::u16string units = registry_utf16_units(data);
    // Data without a terminator is accepted as well. Only the last unit is looked at, so
    // terminators further in stay in the text, where the REG_MULTI_SZ case splits on them.
    if (!units.empty() && units.back() == u'\0') units.pop_back();
    return util::utf16_to_utf8(units);
}

// Each case returns when the JSON value has the form its type needs; a break leads to the common
// error at the end.
Result<std::vector<std::byte>, RegistryError> decode_data(RegistryType type, const json::Value& data) {
    switch (type) {
        case RegistryType::None:
            if (data.is<json::Null>()) return std::vector<std::byte>{};
            break;
        case RegistryType::Sz:
        case RegistryType::ExpandSz:
            if (data.is<std::string>()) return registry_sz_data(data.as<std::string>());
            break;
        case RegistryType::MultiSz:
            if (data.is<json::Array>()) {
                std::vector<std::byte> out;
                for (const auto& item : data.as<json::Array>()) {
                    if (!item.is<std::string>()) return unexpected(invalid("REG_MULTI_SZ item is not a string"));
                    const auto sz = registry_sz_data(item.as<std::string>());
                    out.insert(out.end(), sz.begin(), sz.end());
                }
                // Two zero bytes are one UTF-16 unit. An empty array therefore becomes just these
                // two bytes.
                out.insert(out.end(), 2, std::byte{0});  // the empty text that ends the list
                return out;
            }
            break;
        case RegistryType::Dword:
            // The range is checked before the cast: 4294967296 is refused, where the cast alone
            // would turn it into 0.
            if (data.is<std::uint64_t>() && data.as<std::uint64_t>() <= 0xFFFFFFFFu) {
                return registry_dword_data(static_cast<std::uint32_t>(data.as<std::uint64_t>()));
            }
            break;
        case RegistryType::Qword:
            if (data.is<std::uint64_t>()) return registry_qword_data(data.as<std::uint64_t>());
            break;
        case RegistryType::Binary:
            if (data.is<std::string>()) return from_hex(data.as<std::string>());
            break;
    }
    return unexpected(invalid("value data does not suit its type"));
}

// The reverse of decode_data, with the same pattern of returning on a fit and breaking to the
// common error. Numbers must have their exact width, and REG_NONE must be empty because null has
// no room for bytes.
Result<json::Value, RegistryError> encode_data(RegistryType type, std::span<const std::byte> data) {
    switch (type) {
        case RegistryType::None:
            if (data.empty()) return json::Value(json::Null{});
            break;
        case RegistryType::Sz:
        case RegistryType::ExpandSz:
            if (auto text = text_of(data)) return json::Value(std::move(*text));
            break;
        case RegistryType::MultiSz:
            if (auto text = text_of(data)) {
                json::Array items;
                std::string_view rest = *text;
                // For "ab", "c" and the closing empty text, text_of has already dropped the last
                // terminator, leaving "ab\0c\0". The first round takes "ab" and leaves "c\0", the
                // second takes "c" and leaves nothing.
                while (!rest.empty()) {  // texts end at each terminator; the list at an empty one
                    // With no terminator left, find returns npos and the minimum makes the text
                    // run to the end of the data.
                    const std::size_t end = std::min(rest.find('\0'), rest.size());
                    // Whatever follows an empty text is dropped: "a\0\0b" yields only "a".
                    if (end == 0) break;
                    items.emplace_back(std::string(rest.substr(0, end)));
                    // A last text without a terminator has end equal to the size, so end + 1 would
                    // step past the view, which remove_prefix does not allow.
                    rest.remove_prefix(std::min(end + 1, rest.size()));
                }
                return json::Value(std::move(items));
            }
            break;
        case RegistryType::Dword:
            if (data.size() == 4) return json::Value(registry_number(data));
            break;
        case RegistryType::Qword:
            if (data.size() == 8) return json::Value(registry_number(data));
            break;
        case RegistryType::Binary: {
            std::string hex;
            // Binary data of any length fits, including none, which becomes an empty string.
            util::append_hex(hex, {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
            return json::Value(std::move(hex));
        }
    }
    return unexpected(invalid("value data does not suit its type"));
}

}  // namespace

Result<json::Object, RegistryError> load_hive_file(const std::filesystem::path& path) {
    if (path.empty()) return json::Object{};
    auto bytes = util::read_file(path);
    if (!bytes) {
        // Only a missing file counts as an empty hive. Were other read errors treated alike, the
        // next write would replace an unreadable hive with one holding a single key.
        if (bytes.error() == std::errc::no_such_file_or_directory) return json::Object{};
        return unexpected(file_error(path, bytes.error()));
    }
    auto parsed = json::parse_value(util::bytes_text(*bytes));
    if (!parsed) return unexpected(invalid(path.string() + ": " + parsed.error().to_string()));
    if (!parsed->is<json::Object>()) return unexpected(invalid(path.string() + ": the hive is not a JSON object"));
    // Every key must map to an object, because values_of and FileRegistry's writes convert the
    // entries without asking again.
    for (const auto& [key, values] : parsed->as<json::Object>()) {
        if (!values.is<json::Object>())
            return unexpected(invalid(path.string() + ": key " + key + " is not an object"));
    }
    return std::move(parsed->as<json::Object>());
}

Result<void, RegistryError> save_hive_file(const std::filesystem::path& path, const json::Object& hive) {
    // Loading accepts an empty path but saving does not: without a home folder the user hive can
    // be read as empty, yet nothing can be stored.
    if (path.empty())
        return unexpected(RegistryError{RegistryErrorCode::Io, "no folder for the hive file (HOME is not set)"});
    std::error_code ec;
    // An existing folder is no error here; ec is set only when the folder cannot be made.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return unexpected(file_error(path.parent_path(), ec));
    std::string text = json::write_value(json::Value(hive), json::Layout::Indented);
    text.push_back('\n');
    const auto written = util::write_file_atomically(path, util::text_bytes(text));
    if (!written) return unexpected(file_error(path, written.error()));
    return {};
}

Result<RawValue, RegistryError> decode_hive_value(const json::Value& entry) {
    if (!entry.is<json::Object>()) return unexpected(invalid("value entry is not an object"));
    const auto& fields = entry.as<json::Object>();
    // The field names "type" and "data" and the type names are matched exactly, unlike key and
    // value names, where case does not count.
    const auto type_field = fields.find("type");
    if (type_field == fields.end() || !type_field->second.is<std::string>()) {
        return unexpected(invalid("value entry has no type"));
    }
    for (const auto& [type, name] : kTypeNames) {
        if (name != type_field->second.as<std::string>()) continue;
        const auto data_field = fields.find("data");
        auto data = decode_data(type, data_field == fields.end() ? json::Value() : data_field->second);
        if (!data) return unexpected(data.error());
        return RawValue{type, std::move(*data)};
    }
    return unexpected(invalid("unknown value type " + type_field->second.as<std::string>()));
}

Result<json::Value, RegistryError> encode_hive_value(RegistryType type, std::span<const std::byte> data) {
    for (const auto& [t, name] : kTypeNames) {
        // A type outside the table matches no row and falls through to the error below the loop.
        if (t != type) continue;
        auto encoded = encode_data(type, data);
        if (!encoded) return unexpected(encoded.error());
        return json::Value(json::Object{{"type", json::Value(std::string(name))}, {"data", std::move(*encoded)}});
    }
    return unexpected(invalid("unsupported value type"));
}

// The pointer leads into `object` and holds only as long as that entry does; null means no match.
const json::Value* lookup_entry(const json::Object& object, std::string_view name) {
    for (const auto& [stored, value] : object) {
        if (registry_names_equal(stored, name)) return &value;
    }
    return nullptr;
}

// The counterpart for changing a hive: it gives an iterator that can be passed to erase, or end()
// when nothing matches.
json::Object::iterator find_entry(json::Object& object, std::string_view name) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (registry_names_equal(it->first, name)) return it;
    }
    return object.end();
}

}  // namespace zv::platform
