// SPDX-License-Identifier: Apache-2.0
// The voice text the service recognises while the user speaks: interim revisions show as the
// composition of their capture, the finished one is committed and always answered.
#include "edit_session.h"
#include "event_window_messages.h"
#include "platform/foreground_grant.h"
#include "platform/host_window.h"
#include "range_text.h"
#include "text_service.h"

namespace tavn::tip {

bool CTextService::VoiceWindowHasFocus() const {
  return voice_window_ != 0 && keyboard_focus_window() == voice_window_;
}

void CTextService::ApplyVoiceRevision(const ServerAction& action, tsf::ITfContext* context) {
  if (context == nullptr || !IsCurrentContext(context, voice_epoch_) || !VoiceWindowHasFocus()) {
    if (action.finished) (void)pipe_.SendVoiceCommitApplied(action.capture, false);
    return;
  }
  if (action.revision == 0) {
    // A new voice text never replaces one already shown.
    if (voice_capture_ == 0) {
      voice_capture_ = action.capture;
      voice_revision_ = 0;
    }
    return;
  }
  if (action.capture != voice_capture_) {
    if (action.finished) (void)pipe_.SendVoiceCommitApplied(action.capture, false);
    return;
  }
  if (!action.finished) {
    (void)RequestAndApplyResponseAsync(context, [this, action](KeyResponse& reply) {
      if (action.capture != voice_capture_ || action.revision <= voice_revision_ || voice_epoch_ != focus_epoch_ ||
          !VoiceWindowHasFocus()) {
        return false;
      }
      voice_revision_ = action.revision;
      reply.voice_capture = action.capture;
      reply.eaten = true;
      reply.has_composing = true;
      reply.composing = action.text;
      return true;
    });
    return;
  }
  // The session may be queued: the text service stays alive until it has run.
  AddRef();
  const std::shared_ptr<CTextService> keep_alive(this, [](CTextService* service) { service->Release(); });
  const com::ComPtr<tsf::ITfContext> target(context);
  const std::uint64_t held_epoch = voice_epoch_;
  const HRESULT requested =
      RunWriteSession(context, client_id_, [keep_alive, target, action, held_epoch](tsf::TfEditCookie cookie) {
        return keep_alive->WriteFinalVoiceText(target.get(), cookie, action, held_epoch);
      });
  if (com::failed(requested)) {
    voice_capture_ = 0;
    voice_active_ = false;
    voice_window_ = 0;
    if (action.epoch == pipe_.connection_epoch().load()) (void)pipe_.SendVoiceCommitApplied(action.capture, false);
  }
}

HRESULT CTextService::WriteFinalVoiceText(tsf::ITfContext* context, tsf::TfEditCookie cookie,
                                          const ServerAction& action, std::uint64_t held_voice_epoch) {
  const bool current_connection = action.epoch == pipe_.connection_epoch().load();
  if (action.capture != voice_capture_ || action.revision <= voice_revision_ || !current_connection ||
      !IsCurrentContext(context, held_voice_epoch) || !VoiceWindowHasFocus()) {
    if (current_connection) (void)pipe_.SendVoiceCommitApplied(action.capture, false);
    return com::S_FALSE;
  }
  const bool was_writing = writing_;
  writing_ = true;
  own_edit_pending_ = true;
  ClearCandidateSpace();
  com::ComPtr<tsf::ITfRange> range;
  bool written = false;
  const HRESULT result = composition_.Commit(context, cookie, action.text, 0, 0, &range, &written);
  bool accepted = false;
  if (com::succeeded(result)) {
    if (action.text.empty()) {
      accepted = !range;
    } else if (written && range) {
      std::u16string back;
      accepted = ReadRangeText(range.get(), cookie, action.text.size(), back) && back == action.text;
    }
  }
  voice_revision_ = action.revision;
  voice_capture_ = 0;
  voice_active_ = false;
  voice_window_ = 0;
  (void)pipe_.SendVoiceCommitApplied(action.capture, accepted);
  (void)post_window_message(event_window_, kWmAfterOwnWrite);
  writing_ = was_writing;
  return result;
}

}  // namespace tavn::tip
