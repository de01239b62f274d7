// SPDX-License-Identifier: Apache-2.0
#pragma once
// The about page's two update actions, given their jobs: the check and the install each run on a
// job thread and end with their one result. Window thread only.
#include <string>
#include <string_view>

#include "text_catalog/ui_strings.h"
#include "window/job_starter.h"

namespace tavn::settings_update {

// The result of an update job that ended without one (it threw): the reason goes to the log at
// WARN, the user sees the catalog text of message_key, and the update controls are freed.
settings_window::JobFailure update_job_failure(std::string api_base, UiTables texts, std::string_view message_key);

// Fills the row actions' update slots.
void install_update_jobs();

}  // namespace tavn::settings_update
