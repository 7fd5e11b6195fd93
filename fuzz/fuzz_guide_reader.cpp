// Feeds arbitrary bytes to the guide readers: as stored text, as a parsed save_guide argument and
// as a buffered guide item. None may crash, leak or read out of bounds; a guide that reads must
// write and read back equal, in both layouts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/text_in.hpp"
#include "model/read_guide.hpp"

namespace {

using namespace zv;

void expect_round_trip(const model::GuideDocument& guide) {
    const std::string compact = model::write_guide_json(guide);
    std::string pretty;
    model::write_guide_json_pretty(guide, pretty);
    for (const std::string_view text : {std::string_view(compact), std::string_view(pretty)}) {
        auto again = model::read_guide_document(text);
        if (!again || !(*again == guide)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto guide = model::read_guide_document(text)) expect_round_trip(*guide);
    if (auto value = json::parse_value(text)) {
        if (auto guide = model::read_guide_document_from_value(*value)) expect_round_trip(*guide);
    }
    json::TextIn in(text);
    if (auto item = in.buffer()) (void)json::read_from_subtree<model::GuideItem>(std::move(*item));
    return 0;
}
