// SPDX-License-Identifier: Apache-2.0
#include "window/translation_request.h"

#include "window/page_navigation.h"
#include "window/poll_timer.h"
#include "window/translate_starters.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

std::uint64_t begin_translation_request(SettingsWindowState& state) {
  ++state.jobs.translation_generation;
  ++state.jobs.document_sequence;
  state.page_data.translating = true;
  // A picture read now is not a page of the document: its result must not land in a page's slot,
  // and the document's decoder child goes with it.
  state.open_document.reset();
  show_document_summary(state);
  refresh_page(state);
  set_poll_timer(state);
  return state.jobs.translation_generation;
}

std::uint64_t begin_translation_request() {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return 0;
  return begin_translation_request(*state->get());
}

}  // namespace tavn::settings_window
