// SPDX-License-Identifier: Apache-2.0
#include "shared_state/hud_voice_record.h"

#include <utility>

#include "shared_state/ui_post.h"

namespace tavn {

std::uint64_t replace_hud_record(UiHandle& ui, std::optional<HudVoiceRecord> record) {
  std::uint64_t generation = 0;
  {
    auto slot = ui.voice.lock();
    if (slot) {
      (*slot)->record = std::move(record);
      generation = ++(*slot)->generation;
    }
  }
  // Dropped here, outside the lock, when it could not be stored.
  record.reset();
  request_redraw(ui);
  return generation;
}

std::optional<HudVoiceRecord> current_hud_record(UiHandle& ui) {
  auto slot = ui.voice.lock();
  if (!slot) return std::nullopt;
  return (*slot)->record;
}

}  // namespace tavn
