#pragma once
// What a recording is started with: its arguments and a copy of the settings of that moment. The
// recording worker keeps it for the whole recording.

#include <cstdint>
#include <string>
#include <vector>

#include "commands/recording_texts.hpp"
#include "model/export_options.hpp"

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

}  // namespace zv::commands
