// SPDX-License-Identifier: Apache-2.0
#include "window/backup_job_starters.h"

#include <utility>
#include <vector>

#include "control/backup_jobs.h"
#include "window/job_starter.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

void start_done_job(std::function<JobEvent()> body) { start_single_event_job(std::move(body), done_failure); }

}  // namespace

void start_backup_list_job(SettingsWindowState& state) {
  start_done_job([api_base = state.settings.api_base_url] { return settings_control::backup_list_job(api_base); });
}

void start_backup_history_job(std::string api_base, Language language) {
  start_single_event_job(
      [api_base = std::move(api_base), language] { return settings_control::backup_history_job(api_base, language); },
      [language](std::string text) {
        return JobEvent{std::string(), ev::BackupHistory{{language, std::vector<std::string>{std::move(text)}}}};
      });
}

void start_backup_now_job(std::string api_base, Language language) {
  start_done_job([api_base = std::move(api_base), language] {
    return settings_control::backup_now_job(settings_control::job_route(), api_base, language);
  });
}

void start_delete_backup_job(std::string api_base, std::string done_text, Language language) {
  start_done_job([api_base = std::move(api_base), done_text = std::move(done_text), language] {
    return settings_control::delete_backup_job(api_base, done_text, language);
  });
}

}  // namespace tavn::settings_window
