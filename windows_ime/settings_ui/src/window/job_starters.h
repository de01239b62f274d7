// SPDX-License-Identifier: Apache-2.0
#pragma once
// The starters of the jobs whose work is a control request to the service. Each copies its inputs
// on the window's thread, names its job's failure event and starts the job, whose body takes the
// route to the service on its own thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "control/input_tool_job.h"
#include "ipc/messages.h"
#include "language/language.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The next offline request number; with refresh, the look-up is marked as running under it.
void start_offline_status_job(SettingsWindowState& state, bool refresh);

void start_batch_ocr_import_job(std::vector<std::filesystem::path> paths, std::uint64_t account_id);
void start_open_batch_ocr_job();
void start_open_writing_tool_job();
void start_activate_language_job(Language language);
void start_restore_job(control_action::CloudRestore restore);
void start_unload_language_pack_job(Language language);
// Offline recognition switched on for the screen capture under request; OfflineEnabled carries
// the request, the account and the script on.
void start_offline_enable_job(std::string api_base, std::uint64_t request, std::uint64_t account_id, Language script);
// The tool for the application window that was in front; the job waits for it to come back.
void start_invoke_input_tool_job(settings_control::ForegroundTarget target, InputTool tool);

}  // namespace tavn::settings_window
