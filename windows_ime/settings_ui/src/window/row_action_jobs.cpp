// SPDX-License-Identifier: Apache-2.0
#include "window/row_action_jobs.h"

namespace tavn::settings_window {

RowActionJobs& row_action_jobs() {
  static RowActionJobs jobs;
  return jobs;
}

}  // namespace tavn::settings_window
