// SPDX-License-Identifier: Apache-2.0
#pragma once
// The about page's fresh update check, run on a job thread: the check itself (which rewrites
// version-check.json), then the one update-status result the page shows.
#include <functional>
#include <string>
#include <string_view>

#include "control/job_event.h"
#include "ime_core/base/result.h"
#include "log/log_sink.h"
#include "net/version_check_file.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_update {

using settings_control::JobEvent;

// check_for_update as the jobs call it; tests give their own.
using UpdateCheckRun = std::function<Result<UpdateCheck>(std::string_view api_base)>;

// UpdateChecked with api_base: "msg.update.failed" for a failed check (its reason logged at
// WARN), else the up-to-date or the available message of the newer release found.
JobEvent update_check_job(const std::string& api_base, const UiTables& texts, const UpdateCheckRun& check,
                          LogSink& log);

// The update status event around a message.
JobEvent update_status(std::string message, std::string api_base);

// The message for a successful check: up to date, or the newer release it found available.
std::string check_outcome_message(const UpdateCheck& check, const UiTables& texts);

}  // namespace tavn::settings_update
