// SPDX-License-Identifier: Apache-2.0
// The ends of voice input: a voice key released, or a voice click cancelled by the user or by a
// focus that moved on.
#include "edit_session.h"
#include "platform/foreground_grant.h"
#include "private_field.h"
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

void CTextService::ReanchorTransitoryVoice(tsf::ITfContext* context, std::uint64_t window) {
  if (voice_capture_ == 0 || composition_.active() || window != voice_window_ || window != keyboard_focus_window() ||
      context == nullptr || !IsSameFocus(context) || secure_mode_) {
    EndVoiceClick(false);
    return;
  }
  const std::uint64_t epoch = focus_epoch_;
  bool ran = false;
  bool private_field = true;
  (void)RunSyncReadSession(context, client_id_, [&](tsf::TfEditCookie cookie) {
    ran = true;
    private_field = isPasswordField(context, cookie) || isRestrictedField(context, cookie);
    return com::S_OK;
  });
  if (!ran || private_field || focus_epoch_ != epoch || keyboard_focus_window() != window || !IsSameFocus(context)) {
    EndVoiceClick(false);
    return;
  }
  // The click in the same field is where the voice text goes now; the focus report it caused is
  // not a new focus.
  in_private_field_ = false;
  focus_report_pending_ = false;
  voice_epoch_ = focus_epoch_;
  ReportCaret(context);
}

void CTextService::EndVoiceInputIfAny() {
  if (voice_active_ || voice_capture_ != 0 || voice_hold_) EndVoiceClick(false);
}

}  // namespace tavn::tip
