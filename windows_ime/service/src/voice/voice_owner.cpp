// SPDX-License-Identifier: Apache-2.0
#include "voice/voice_owner.h"

#include <utility>

namespace tavn {

void take_voice_slot(PoisonMutex<std::optional<VoiceRequest>>& slot, std::optional<VoiceRequest> request) {
  auto pending = slot.lock();
  if (!pending) return;
  **pending = std::move(request);
}

void send_voice_stop(const AsrSender& channel, AsrInput command) { (void)channel.send(std::move(command)); }

}  // namespace tavn
