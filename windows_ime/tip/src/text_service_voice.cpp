// The ends of voice input: a voice key released, or a voice click cancelled by the user or by a
// focus that moved on.
#include "service_pipe_client.h"
#include "text_service.h"

namespace tavn::tip {

void CTextService::EndVoiceClick(bool escape) {
  ++voice_generation_;
  voice_active_ = false;
  voice_capture_ = 0;
  voice_hold_ = false;
  voice_hold_vk_ = 0;
  voice_window_ = 0;
  if (!pipe_.is_connected()) return;
  KeyResponse discarded;
  (void)pipe_.SendPreservedKey(escape ? "voice_click_escape" : "voice_click_cancel", discarded);
}

void CTextService::EndVoiceHold() {
  if (!voice_hold_ && !voice_active_) return;
  voice_active_ = false;
  voice_hold_ = false;
  voice_hold_vk_ = 0;
  KeyResponse discarded;
  (void)pipe_.SendPreservedKey("voice_end", discarded);
}

void CTextService::EndVoiceInputIfAny() {
  if (voice_active_ || voice_capture_ != 0 || voice_hold_) EndVoiceClick(false);
}

}  // namespace tavn::tip
