/*
 * Serves registry reads and writes out of the hive files that the environment points to. open_key
 * and create_key load a hive, pick out one key's values and hand them to a Key, which answers
 * queries from that copy without going back to the file. A write takes the longer path: the value
 * is encoded, the hive loaded again, changed and saved, the copy refreshed, and last the desktop
 * told when the key is a scheme's open command. A key from create_key points back at its
 * FileRegistry, which must outlive it.
 */
#include "platform/linux/registry.hpp"

#include <algorithm>

#include "platform/linux/registry_hive_file.hpp"

namespace zv::platform {

namespace {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset, so the callers' fallbacks apply to both.
std::optional<std::string> non_empty(const Environment& environment, std::string_view name) {
    auto value = environment.variable(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

// An XDG base folder: the variable when it holds an absolute path, else `fallback` under $HOME.
fs::path xdg_dir(const Environment& environment, std::string_view variable, std::string_view fallback) {
    // A relative path is passed over: XDG_CONFIG_HOME=conf with HOME=/home/u gives
    // /home/u/.config.
    if (auto dir = non_empty(environment, variable); dir && fs::path(*dir).is_absolute()) return *dir;
    if (auto home = non_empty(environment, "HOME")) return fs::path(*home) / fallback;
    return {};
}

// Keeps "no folder" empty. Joining the child to an empty base would give a relative path such as
// "applications", which means a place in the working directory.
fs::path under(const fs::path& base, std::string_view child) { return base.empty() ? base : base / child; }

bool has_prefix_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && registry_names_equal(text.substr(0, prefix.size()), prefix);
}

// A key exists when it is stored, or when one of its subkeys is (parents exist with their children).
bool key_exists(const json::Object& hive, std::string_view path) {
    // The closing backslash makes the prefix end at a whole path part: "Software\Foo" exists
    // through "Software\Foo\Bar" but not through "Software\Foobar".
    const std::string parent = std::string(path) + "\\";
    return std::ranges::any_of(hive, [&](const auto& entry) {
        return registry_names_equal(entry.first, path) || has_prefix_ignoring_case(entry.first, parent);
    });
}

// A key that exists only through its subkeys has no entry of its own and yields no values. The
// conversion relies on load_hive_file having refused hives whose keys are not objects.
json::Object values_of(const json::Object& hive, std::string_view path) {
    const json::Value* key = lookup_entry(hive, path);
    return key ? key->as<json::Object>() : json::Object{};
}

}  // namespace

// An open key with a copy of its values, taken when it was opened and renewed only by its own
// successful writes. Changes made through another key do not show here.
class FileRegistry::Key : public RegistryKey {
public:
    // A key opened for writing carries its registry; one opened for reading does not.
    Key(const FileRegistry* writer, RegistryHive hive, std::string path, json::Object values)
        : writer_(writer), hive_(hive), path_(std::move(path)), values_(std::move(values)) {}

    Result<RegistryValueInfo, RegistryError> query_value(std::string_view name,
                                                         std::span<std::byte> buffer) const override {
        const json::Value* entry = lookup_entry(values_, name);
        if (!entry) return unexpected(RegistryError{RegistryErrorCode::NotFound, "no such value"});
        auto raw = decode_hive_value(*entry);
        if (!raw) return unexpected(raw.error());
        // Nothing is copied when the buffer is too small, and the error does not carry the size
        // needed. A larger buffer is fine: the returned size tells how much of it was filled.
        if (raw->data.size() > buffer.size()) {
            return unexpected(RegistryError{RegistryErrorCode::MoreData, "the value does not fit the buffer"});
        }
        std::ranges::copy(raw->data, buffer.begin());
        return RegistryValueInfo{raw->type, raw->data.size()};
    }

    Result<void, RegistryError> set_value(std::string_view name, RegistryType type,
                                          std::span<const std::byte> data) override {
        if (!writer_) return unexpected(RegistryError{RegistryErrorCode::AccessDenied, "the key is open for reading"});
        // Encoding comes first, so data that does not suit its type is refused before the file is
        // read or written.
        auto encoded = encode_hive_value(type, data);
        if (!encoded) return unexpected(encoded.error());
        const fs::path& file = writer_->file_of(hive_);
        // Starts from the file and not from values_, so that values written through other keys
        // since this one was opened are kept.
        auto hive = load_hive_file(file);
        if (!hive) return unexpected(hive.error());

        auto key = find_entry(*hive, path_);
        if (key == hive->end()) key = hive->emplace(path_, json::Object{}).first;
        auto& values = key->second.as<json::Object>();
        // The stored name may differ in case, so the old entry is removed first; otherwise "Path"
        // and "path" could stand side by side and lookups would find just one of them.
        if (auto old = find_entry(values, name); old != values.end()) values.erase(old);
        values.emplace(std::string(name), *encoded);
        if (auto saved = save_hive_file(file, *hive); !saved) return saved;
        values_ = values;
        // The hive is already saved at this point: an error from the desktop step does not undo
        // the stored value.
        return mirror_to_desktop(name, type, *encoded);
    }

private:
    // The desktop learns of a URL scheme's open command as the shell would from the user hive.
    Result<void, RegistryError> mirror_to_desktop(std::string_view name, RegistryType type,
                                                  const json::Value& encoded) const {
        // Only the unnamed value of the key, as REG_SZ in the user hive, is a scheme's command.
        // Anything else succeeds with nothing to do.
        if (hive_ != RegistryHive::CurrentUser || !name.empty() || type != RegistryType::Sz) return {};
        const auto scheme = url_scheme_of_command_key(path_);
        if (!scheme) return {};
        const auto& command = encoded.as<json::Object>().at("data").as<std::string>();
        return register_url_handler(writer_->files_.url_handler, *scheme, command);
    }

    // Not owned; null marks a key opened for reading, which set_value refuses.
    const FileRegistry* writer_;
    RegistryHive hive_;
    std::string path_;
    json::Object values_;
};

RegistryFiles registry_files_from_environment(const Environment& environment) {
    const fs::path config_home = xdg_dir(environment, "XDG_CONFIG_HOME", ".config");
    const fs::path data_home = xdg_dir(environment, "XDG_DATA_HOME", ".local/share");
    RegistryFiles files;
    files.machine_hive = non_empty(environment, "ZENTROVALE_HKLM_FILE").value_or("/etc/zentrovale/hklm.json");
    const auto user_hive = non_empty(environment, "ZENTROVALE_HKCU_FILE");
    // The variable's path is taken as it stands, even when relative. Without it and without a
    // config folder the path stays empty, which load_hive_file reads as no keys and save_hive_file
    // refuses.
    files.user_hive = user_hive ? fs::path(*user_hive) : under(config_home, "zentrovale/hkcu.json");
    files.url_handler = {under(data_home, "applications"), under(config_home, "mimeapps.list")};
    return files;
}

Result<std::unique_ptr<RegistryKey>, RegistryError> FileRegistry::open_key(RegistryHive hive, std::string_view path) {
    auto loaded = load_hive_file(file_of(hive));
    if (!loaded) return unexpected(loaded.error());
    // A parent known only from its children opens too, with no values. A missing hive file ends
    // here as well, as NotFound.
    if (!key_exists(*loaded, path)) return unexpected(RegistryError{RegistryErrorCode::NotFound, "no such key"});
    return std::unique_ptr<RegistryKey>(
        std::make_unique<Key>(nullptr, hive, std::string(path), values_of(*loaded, path)));
}

Result<std::unique_ptr<RegistryKey>, RegistryError> FileRegistry::create_key(RegistryHive hive, std::string_view path) {
    const fs::path& file = file_of(hive);
    auto loaded = load_hive_file(file);
    if (!loaded) return unexpected(loaded.error());
    // Asks for the key's own entry, not key_exists: a parent that exists only through its subkeys
    // gets an entry now. Parents of the new key are not stored, and an existing key causes no
    // write.
    if (find_entry(*loaded, path) == loaded->end()) {
        loaded->emplace(std::string(path), json::Object{});
        if (auto saved = save_hive_file(file, *loaded); !saved) return unexpected(saved.error());
    }
    return std::unique_ptr<RegistryKey>(std::make_unique<Key>(this, hive, std::string(path), values_of(*loaded, path)));
}

}  // namespace zv::platform
