#include "storage/guide_json.hpp"

#include <algorithm>

#include "json/writer.hpp"
#include "storage/encrypted_json.hpp"

namespace zv::storage {

Result<std::string, VaultError> write_stored_guide_json(const model::GuideDocument& guide, std::size_t expected_bytes) {
    std::string text;
    // Room for the usual growth of an edited guide (a step or a few more) without a second buffer.
    text.reserve(std::max(json::kInitialBufferBytes, expected_bytes + expected_bytes / 8));
    bool non_finite = false;
    {
        json::Writer w(text, json::Layout::Compact);
        write_json(w, guide);
        non_finite = w.wrote_non_finite();
    }  // the writer hands over its last bytes here
    if (non_finite) {
        wipe_text(text);
        return unexpected(VaultError::of(VaultErrorKind::Json, "a number in the guide is NaN or infinite"));
    }
    return text;
}

}  // namespace zv::storage
