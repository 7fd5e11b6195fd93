#pragma once
// A vault in memory-backed temporary storage for the fuzz targets that import into one, emptied
// between inputs: what one input stored is of no use to the next.

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "storage/open_vault.hpp"
#include "storage/vault_layout.hpp"

namespace zv::fuzz {

class ScratchVault {
public:
    explicit ScratchVault(std::string_view name)
        : folder_(base() / ("zv-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()))),
          vault_(prepared(folder_), false, util::WipingBuffer(std::vector<std::uint8_t>(32, 0x5A))) {}

    const storage::OpenVault& vault() const { return vault_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Files of the vault but its lock file, which stays once made.
    std::size_t stored_files() const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ / "vault")) {
            count += entry.is_regular_file() && entry.path().filename() != storage::layout::kLockFile;
        }
        return count;
    }

    void clear() const {
        for (const char* dir : {"guides", "captures", "revisions"}) {
            std::filesystem::remove_all(folder_ / "vault" / dir);
            std::filesystem::create_directories(folder_ / "vault" / dir);
        }
        std::filesystem::remove(folder_ / "vault" / storage::layout::kLibraryIndexFile);
    }

private:
    static std::filesystem::path base() { return std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp"; }
    // The vault's folder in `folder`, with the folders opening a vault makes.
    static std::filesystem::path prepared(const std::filesystem::path& folder) {
        for (const char* dir : {"guides", "captures", "revisions"})
            std::filesystem::create_directories(folder / "vault" / dir);
        return folder / "vault";
    }

    std::filesystem::path folder_;
    storage::OpenVault vault_;
};

}  // namespace zv::fuzz
