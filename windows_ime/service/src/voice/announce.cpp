#include "voice/announce.h"

namespace tavn {

void announce_input_language(UiHandle& ui) {
  auto state = ui.state.lock();
  if (!state) return;
  if (!(*state)->pending_language || !(*state)->announcer) return;
  (*state)->announcer->announce_to_current_session(language_code(*(*state)->pending_language));
}

}  // namespace tavn
