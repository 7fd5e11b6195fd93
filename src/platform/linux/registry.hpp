#pragma once
// The registry kept in two JSON files, one per hive (see registry_hive_file.hpp for the form).
// Every operation reads the file afresh; every write replaces it atomically. Writing a URL
// scheme's open command in the user hive also registers the scheme with the desktop
// (registry_url_handler.hpp), as the registry does on its own system.

#include <filesystem>

#include "platform/environment.hpp"
#include "platform/linux/registry_url_handler.hpp"
#include "platform/registry.hpp"

namespace zv::platform {

struct RegistryFiles {
    std::filesystem::path machine_hive;  // empty: a hive without keys that cannot be written
    std::filesystem::path user_hive;
    UrlHandlerFiles url_handler;
};

// $ZENTROVALE_HKLM_FILE (else /etc/zentrovale/hklm.json), $ZENTROVALE_HKCU_FILE (else
// $XDG_CONFIG_HOME/zentrovale/hkcu.json), and the user's desktop-entry and mimeapps.list places.
RegistryFiles registry_files_from_environment(const Environment& environment);

class FileRegistry final : public Registry {
public:
    explicit FileRegistry(RegistryFiles files) : files_(std::move(files)) {}

    Result<std::unique_ptr<RegistryKey>, RegistryError> open_key(RegistryHive hive, std::string_view path) override;
    Result<std::unique_ptr<RegistryKey>, RegistryError> create_key(RegistryHive hive, std::string_view path) override;

private:
    class Key;
    const std::filesystem::path& file_of(RegistryHive hive) const {
        return hive == RegistryHive::LocalMachine ? files_.machine_hive : files_.user_hive;
    }

    RegistryFiles files_;
};

}  // namespace zv::platform
