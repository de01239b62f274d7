// SPDX-License-Identifier: Apache-2.0
#include "window/job_starters.h"

#include <utility>

#include "control/offline_jobs.h"
#include "control/request_jobs.h"
#include "window/job_starter.h"
#include "window/published_window.h"

namespace tavn::settings_window {
namespace {

using settings_control::job_route;

void start_done_job(std::function<JobEvent()> body) { start_single_event_job(std::move(body), done_failure); }

}  // namespace

void start_offline_status_job(SettingsWindowState& state, bool refresh) {
  const std::uint64_t request = ++state.jobs.offline_request;
  if (refresh) {
    state.jobs.offline_refreshing = true;
    state.jobs.offline_refresh_request = request;
  }
  start_job(
      [request, refresh](const JobPost& post) {
        settings_control::offline_status_job(job_route(), post, request, refresh);
      },
      [request](std::string text) {
        return JobEvent{std::move(text), settings_control::job_event::OfflineStatusLoaded{request, std::nullopt, true}};
      });
}

void start_batch_ocr_import_job(std::vector<std::filesystem::path> paths, std::uint64_t account_id) {
  start_done_job([paths = std::move(paths), account_id] {
    return settings_control::batch_ocr_import_job(job_route(), paths, account_id);
  });
}

void start_open_batch_ocr_job() {
  start_done_job([] { return settings_control::open_batch_ocr_job(job_route()); });
}

void start_open_writing_tool_job() {
  start_done_job([] { return settings_control::open_writing_tool_job(job_route()); });
}

void start_activate_language_job(Language language) {
  start_done_job([language] { return settings_control::activate_language_job(job_route(), language); });
}

void start_restore_job(control_action::CloudRestore restore) {
  start_done_job([restore = std::move(restore)] { return settings_control::restore_job(job_route(), restore); });
}

void start_unload_language_pack_job(Language language) {
  start_done_job([language] { return settings_control::unload_language_pack_job(job_route(), language); });
}

void start_offline_enable_job(std::string api_base, std::uint64_t request, std::uint64_t account_id, Language script) {
  start_single_event_job(
      [api_base, request, account_id, script] {
        return settings_control::offline_enable_job(job_route(), api_base, request, account_id, script);
      },
      [api_base, request, account_id, script](std::string text) {
        return JobEvent{{}, settings_control::job_event::OfflineEnabled{api_base, request, account_id, script,
                                                                        std::unexpected(std::move(text))}};
      });
}

void start_invoke_input_tool_job(settings_control::ForegroundTarget target, InputTool tool) {
  start_done_job([target, tool] {
    return settings_control::invoke_input_tool_job(
        job_route(), settings_control::steady_foreground_watch(published_settings_window), target, tool);
  });
}

}  // namespace tavn::settings_window
