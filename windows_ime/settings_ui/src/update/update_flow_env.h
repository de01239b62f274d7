// SPDX-License-Identifier: Apache-2.0
#pragma once
// The update jobs' program wiring: the settings file, the real check, download, checks and
// installers, the registry stand-in, the started program and the instance channel of the window.
#include "log/log_sink.h"
#include "update/update_flow.h"

namespace tavn::settings_update {

// The program's log (service.log).
LogSink& update_log();

UpdateFlowEnv system_update_flow_env();

}  // namespace tavn::settings_update
