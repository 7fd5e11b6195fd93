// Feeds arbitrary text to the step-recorder document reader. Nothing may crash, hang or leak; every
// picture it returns is a non-empty decoding of a Base64 body.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "importer/psr_mht.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = zv::importer::parse_psr_mht(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& picture : document.pictures) {
        if (picture.bytes.empty() || picture.bytes.size() > size) std::abort();
    }
    for (const auto& text : document.step_texts) {
        if (text.size() < 3) std::abort();
    }
    return 0;
}
