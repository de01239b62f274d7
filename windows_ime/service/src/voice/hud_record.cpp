#include "voice/hud_record.h"

namespace tavn {

std::optional<HudVoiceRecord> current_hud_record(UiHandle& ui) {
  auto slot = ui.voice.lock();
  if (!slot) return std::nullopt;
  return (*slot)->record;
}

}  // namespace tavn
