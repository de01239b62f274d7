// SPDX-License-Identifier: Apache-2.0
// The offline page's and the recognition tools' actions: the packages downloaded for the chosen
// languages, the download paused or cancelled, the package status looked up again, the packages'
// deletion asked for, the offline screen capture with the script it reads, its text copied, and
// files chosen for batch recognition.
#include <algorithm>

#include "model/offline_page.h"
#include "window/activation.h"
#include "window/job_starters.h"
#include "window/navigation_targets.h"
#include "window/offline_pack_jobs.h"
#include "window/page_navigation.h"
#include "window/row_action_outcome.h"
#include "window/stored_login.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;

// The try-out language's choice: 0 mvf, 1 mn_cyrl, 2 zh.
std::optional<Language> try_out_language(const SettingsWindowState& state) {
  constexpr Language kChoices[] = {Language::Mvf, Language::MnCyrl, Language::Zh};
  const std::optional<std::size_t> choice = window_row_value(state, "ux.opt.input_lang").as_choice();
  if (!choice || *choice >= std::size(kChoices)) return std::nullopt;
  return kChoices[*choice];
}

// The script last chosen for the capture, else the try-out language, when offered; else the first
// offered one; none without an offered script.
std::optional<Language> capture_script(const SettingsWindowState& state) {
  const std::vector<Language> offered = settings_model::mongolian_scripts_in_use(state.page_data);
  for (const std::optional<Language> preferred : {state.page_data.capture_language, try_out_language(state)}) {
    if (preferred && std::ranges::find(offered, *preferred) != offered.end()) return preferred;
  }
  if (offered.empty()) return std::nullopt;
  return offered.front();
}

RowOutcome capture_screen(SettingsWindowState& state, const RowActionContext& context) {
  settings_model::PageData& data = state.page_data;
  if (data.capture_busy) return RowOutcome::silent();
  const std::optional<Language> script = capture_script(state);
  if (!script) return RowOutcome::silent();
  const std::optional<std::uint64_t> user_id = stored_login_user_id(state.data_dir);
  if (!user_id) {
    open_sheet(state, settings_model::SheetKind::Login);
    return RowOutcome::silent();
  }
  const std::uint64_t request = ++state.jobs.capture_request;
  data.capture_busy = true;
  if (data.offline_status && data.offline_status->enabled) {
    state.pending_actions.emplace_back(pending::OfflineCaptureTest{request, *script});
  } else {
    // The capture goes on from the job's OfflineEnabled once recognition is switched on.
    start_offline_enable_job(context.api_base, request, *user_id, *script);
  }
  refresh_page(state);
  return RowOutcome::silent();
}

RowOutcome copy_capture_text(SettingsWindowState& state, const RowActionContext& context) {
  const std::optional<std::string>& text = state.page_data.capture_result;
  if (text && !text->empty()) state.pending_actions.emplace_back(pending::CopyText{*text, context.text("msg.copied")});
  return RowOutcome::silent();
}

RowOutcome choose_batch_files(SettingsWindowState& state) {
  if (const std::optional<std::uint64_t> user_id = stored_login_user_id(state.data_dir)) {
    state.pending_actions.emplace_back(pending::ChooseBatchOcrFiles{*user_id});
  } else {
    open_sheet(state, settings_model::SheetKind::Login);
  }
  return RowOutcome::silent();
}

// The languages chosen on the page, in their order; none chosen sends nothing.
RowOutcome download_packages(SettingsWindowState& state, const RowActionContext& context) {
  const std::vector<std::string>& langs = state.settings.offline_ai_languages;
  if (langs.empty()) return RowOutcome::error(context.text("msg.offline.pick_lang"));
  start_offline_pack_job(state, control_action::OfflineDownload{langs}, "msg.offline.download_started");
  return RowOutcome::working();
}

RowOutcome pack_job(SettingsWindowState& state, ControlAction action, std::string_view done_key) {
  start_offline_pack_job(state, std::move(action), done_key);
  return RowOutcome::working();
}

}  // namespace

std::optional<RowOutcome> run_offline_row_action(SettingsWindowState& state, const RowAction& action,
                                                 const RowActionContext& context) {
  switch (action.kind()) {
    case RowActionKind::DownloadOfflinePackages: return download_packages(state, context);
    case RowActionKind::PauseOfflineDownload:
      return pack_job(state, control_action::OfflinePauseDownload{}, "msg.offline.paused");
    case RowActionKind::CancelOfflineDownload:
      return pack_job(state, control_action::OfflineCancelDownload{}, "msg.offline.cancelled");
    case RowActionKind::RefreshOfflineStatus:
      start_offline_status_job(state, !state.settings.offline_mode);
      return RowOutcome::working();
    case RowActionKind::DeleteOfflinePackages: return queue_action(state, pending::DeleteOfflinePacks{context.texts});
    case RowActionKind::CaptureScreenOffline: return capture_screen(state, context);
    case RowActionKind::CopyOfflineCaptureText: return copy_capture_text(state, context);
    case RowActionKind::ChooseBatchOcrFiles: return choose_batch_files(state);
    default: return std::nullopt;
  }
}

}  // namespace tavn::settings_window
