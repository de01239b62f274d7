#include "window/translation_request.h"

#include "window/page_navigation.h"
#include "window/poll_timer.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

std::uint64_t begin_translation_request() {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return 0;
  SettingsWindowState& window = *state->get();
  ++window.jobs.translation_generation;
  ++window.jobs.document_sequence;
  window.page_data.translating = true;
  refresh_page(window);
  set_poll_timer(window);
  return window.jobs.translation_generation;
}

}  // namespace tavn::settings_window
