// Feeds arbitrary bytes to the shared package import as the package file, without and with a
// password. Nothing may crash, hang, leak or allocate without bound, whatever the archive declares,
// and an import either stores a guide or leaves the vault as it found it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "importer/shared_package.hpp"
#include "platform/linux/clock.hpp"
#include "scratch_vault.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zv;
    static const fuzz::ScratchVault scratch("package");
    static const platform::SystemClock clock;

    const auto package = scratch.folder() / "package.zvale";
    std::ofstream(package, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    for (const auto& password :
         {std::optional<util::WipingBuffer>(), std::optional(util::WipingBuffer::from_text("pw"))}) {
        const std::size_t before = scratch.stored_files();
        const auto imported = importer::import_shared_package(package, password, scratch.vault(), clock);
        if (!imported && scratch.stored_files() != before) std::abort();
    }
    scratch.clear();
    return 0;
}
