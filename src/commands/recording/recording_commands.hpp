#pragma once
// The commands that drive a recording: start, pause, resume and stop, and the status they answer.

#include <memory>
#include <string>

#include "commands/app_state.hpp"
#include "model/command_results.hpp"
#include "model/export_options.hpp"
#include "platform/shell.hpp"
#include "util/result.hpp"

namespace zv::commands {

// Ends a running recording first, then records `scope` into the guide. The administrator's
// enforced excluded applications join the settings' own. Fails with the recorder's start message.
Result<model::RecordingStatus, std::string> start_recording(std::shared_ptr<platform::AppHandle> app, AppState& state,
                                                            std::string guide_id, model::CaptureScope scope,
                                                            std::string mode);

// The status of the running recording after pausing or resuming it; the idle status without one.
model::RecordingStatus pause_recording(AppState& state);
model::RecordingStatus resume_recording(AppState& state);

// Ends the recording and removes the vault's recovery copy; guide "" and 0 steps without one.
model::RecordingStopResult stop_recording(AppState& state);

// Ends a running recording as the application ends, while the platform services it uses still
// exist. The recovery copy stays.
void end_recording_at_exit(AppState& state);

}  // namespace zv::commands
