// Feeds arbitrary bytes to the shared package import as the package file, without and with a
// password, into a vault in memory-backed temporary storage. Nothing may crash, hang, leak or
// allocate without bound, whatever the archive declares.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "importer/shared_package.hpp"
#include "platform/linux/clock.hpp"
#include "storage/open_vault.hpp"
#include "storage/vault_layout.hpp"

namespace {

using namespace zv;

std::filesystem::path scratch_folder() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    const auto folder = base / ("zv-fuzz-package-" + std::to_string(::getpid()));
    for (const char* dir : {"guides", "captures", "revisions"}) std::filesystem::create_directories(folder / "vault" / dir);
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = scratch_folder();
    static const storage::OpenVault vault(folder / "vault", false,
                                          util::WipingBuffer(std::vector<std::uint8_t>(32, 0x5A)));
    static const platform::SystemClock clock;

    const auto package = folder / "package.zvale";
    std::ofstream(package, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    (void)importer::import_shared_package(package, std::nullopt, vault, clock);
    (void)importer::import_shared_package(package, util::WipingBuffer::from_text("pw"), vault, clock);

    // Keep the vault small: what an input stored is of no use to the next one.
    for (const char* dir : {"guides", "captures", "revisions"}) {
        std::filesystem::remove_all(folder / "vault" / dir);
        std::filesystem::create_directories(folder / "vault" / dir);
    }
    std::filesystem::remove(folder / "vault" / storage::layout::kLibraryIndexFile);
    return 0;
}
