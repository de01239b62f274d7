// SPDX-License-Identifier: Apache-2.0
#include "window/window_jobs_setup.h"

#include "window/account_events.h"
#include "window/action_works.h"
#include "window/backup_setup.h"
#include "window/offline_setup.h"
#include "window/recording_actions.h"
#include "window/recognize_works.h"
#include "window/service_status_poll.h"
#include "window/sync_job_starters.h"
#include "window/translation_events.h"
#include "window/wordpack_setup.h"

namespace tavn::settings_window {

void install_window_jobs(const std::filesystem::path& settings_path) {
  install_action_works(settings_path);
  install_account_handlers();
  install_sync_jobs();
  install_backup_jobs();
  install_offline_jobs();
  install_service_status_poll();
  install_wordpack_jobs();
  install_translation_jobs();
  install_recording_jobs();
  install_recognition_jobs();
}

}  // namespace tavn::settings_window
