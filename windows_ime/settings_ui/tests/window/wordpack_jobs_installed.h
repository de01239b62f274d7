// SPDX-License-Identifier: Apache-2.0
#pragma once
// The word packs joined to the window for a test, and taken away again: a slot left filled would
// start real jobs from the gestures of later tests.
#include "window/action_dispatch.h"
#include "window/job_drain.h"
#include "window/page_jobs.h"
#include "window/row_action_jobs.h"
#include "window/wordpack_setup.h"

namespace tavn::settings_window::testing {

inline void uninstall_wordpack_jobs() {
  (void)register_job_event_handler(JobEventKind::WordPacksLoaded, {});
  row_action_jobs().wordpack = {};
  page_job_starters().wordpack_list = {};
  register_action_work<pending::RemoveWordPack>({});
}

class InstalledWordPackJobs {
 public:
  InstalledWordPackJobs() { install_wordpack_jobs(); }
  ~InstalledWordPackJobs() { uninstall_wordpack_jobs(); }
  InstalledWordPackJobs(const InstalledWordPackJobs&) = delete;
  InstalledWordPackJobs& operator=(const InstalledWordPackJobs&) = delete;
};

}  // namespace tavn::settings_window::testing
