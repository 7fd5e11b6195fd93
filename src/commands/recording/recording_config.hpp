#pragma once
// What a recording is started with: its arguments and a copy of the settings of that moment. The
// recording worker keeps it for the whole recording.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/recording/recording_texts.hpp"
#include "model/export_options.hpp"
#include "model/settings.hpp"

namespace zv::commands {

struct RecordingConfig {
    std::string guide_id;
    std::string mode;  // only reported back by the status
    std::string guide_language;
    std::vector<std::string> excluded_apps;
    std::string excluded_app_mode;
    model::CaptureScope scope;
    bool auto_highlight_uia = true;
    bool capture_short_text_input = false;
    std::uint64_t control_lookup_ms = recording_texts::kControlLookupMs;
};

// The configuration a recording takes from the settings of the moment it starts.
inline RecordingConfig recording_config_from(const model::AppSettings& settings, std::string guide_id,
                                             model::CaptureScope scope, std::string mode) {
    return {
        .guide_id = std::move(guide_id),
        .mode = std::move(mode),
        .guide_language = settings.guide_language,
        .excluded_apps = settings.excluded_apps,
        .excluded_app_mode = settings.excluded_app_mode,
        .scope = std::move(scope),
        .auto_highlight_uia = settings.auto_highlight_uia,
        .capture_short_text_input = settings.capture_short_text_input,
    };
}

}  // namespace zv::commands
