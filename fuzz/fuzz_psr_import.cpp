// Feeds arbitrary text to the step-recorder reader and then imports it as a recording. Nothing may
// crash, hang, leak or allocate without bound; every picture file the reader keeps is a non-empty
// decoding of a Base64 body that begins as a picture does, and an import either stores a guide or
// leaves the vault as it found it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "image/image_codec.hpp"
#include "importer/psr_archive_import.hpp"
#include "importer/psr_mht.hpp"
#include "platform/linux/clock.hpp"
#include "scratch_vault.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zv;
    static const fuzz::ScratchVault scratch("psr");
    static const platform::SystemClock clock;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto document = importer::parse_psr_mht(text)) {
        for (const auto& picture : document->pictures) {
            if (!picture.file) continue;
            const auto bytes = document->picture_files.read(*picture.file);
            if (!bytes || bytes->empty() || bytes->size() > size || !image::has_picture_signature(*bytes)) std::abort();
        }
        for (const auto& step : document->step_texts) {
            if (step.size() < 3) std::abort();
        }
    }

    const auto recording = scratch.folder() / "recording.mht";
    std::ofstream(recording, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
    const std::size_t before = scratch.stored_files();
    const auto imported = importer::import_psr_archive(recording, "ja-JP", scratch.vault(), clock);
    if (!imported && scratch.stored_files() != before) std::abort();
    scratch.clear();
    return 0;
}
