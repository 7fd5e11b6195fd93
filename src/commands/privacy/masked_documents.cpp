#include "commands/privacy/masked_documents.hpp"

#include <algorithm>

#include "commands/privacy/step_screen_texts.hpp"
#include "model/capture_walk.hpp"
#include "storage/vault_paths.hpp"

namespace zv::commands {

bool mask_texts_showing(model::GuideDocument& guide, std::string_view picture) {
    bool changed = false;
    model::for_each_step(guide.items, [&](auto& step) {
        const bool shows = std::ranges::any_of(step.captures, [&](const model::CaptureItem& capture) {
            return storage::capture_file_name(capture.image_file) == picture;
        });
        if (shows) changed = mask_screen_texts(screen_texts_of(step)) || changed;
    });
    return changed;
}

}  // namespace zv::commands
