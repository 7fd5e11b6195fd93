// Feeds arbitrary text to the XLIFF translation scanner over a guide with every kind of item.
// Nothing may crash, hang or leak; a file that is accepted adds its language to the guide once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "importer/xliff_import.hpp"
#include "xliff_guide.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zv;
    static const model::GuideDocument original = fuzz::xliff_guide();
    model::GuideDocument guide = original;
    const auto language =
        importer::apply_xliff_translations(guide, std::string_view(reinterpret_cast<const char*>(data), size));
    if (language && std::ranges::count(guide.languages, *language) != 1) std::abort();
    if (!language && guide != original) std::abort();
    return 0;
}
