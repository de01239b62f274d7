// SPDX-License-Identifier: Apache-2.0
#include "window/wordpack_job_start.h"

#include <string>
#include <utility>

#include "control/control_route.h"
#include "control/wordpack_jobs.h"
#include "window/job_starter.h"
#include "window/page_navigation.h"
#include "window/window_choices.h"

namespace tavn::settings_window {

void start_wordpack_job(SettingsWindowState& state, ControlAction action) {
  settings_model::PageData& data = state.page_data;
  if (data.wordpack_busy) return;
  state.wordpack_last_action = action;
  data.wordpack_error.clear();
  data.wordpack_busy = true;
  refresh_page(state);
  // A body that throws or a thread that cannot be made still posts WordPacksLoaded, so that the
  // running mark always ends.
  start_single_event_job(
      [action = std::move(action)] {
        return settings_control::run_wordpack_job(settings_control::job_route(), action);
      },
      settings_control::wordpack_job_failure);
}

std::optional<ControlAction> pack_button_action(const settings_model::row_kind::WordPack& pack, std::uint8_t op) {
  // The operation codes of the page's pack buttons.
  constexpr std::uint8_t kDisable = 0;
  constexpr std::uint8_t kEnable = 1;
  constexpr std::uint8_t kDownload = 2;
  switch (op) {
    case kDownload: return control_action::WordPackDownload{pack.lang, pack.pack_id};
    case kEnable:
    case kDisable: return control_action::WordPackSetEnabled{pack.lang, pack.pack_id, op == kEnable};
    default: return std::nullopt;
  }
}

ControlAction wordpack_list_action(const SettingsWindowState& state, bool refresh) {
  return control_action::WordPackList{std::string(language_code(wordpack_language_choice(state))), refresh};
}

}  // namespace tavn::settings_window
