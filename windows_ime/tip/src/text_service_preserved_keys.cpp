// SPDX-License-Identifier: Apache-2.0
// The input method's tools by key or by name: a preserved combination pressed, the language bar's
// click, the service's InvokeAction. Most go to the service as a PreservedKey request whose answer
// is applied like a key's; voice input keeps its own state around that.
#include "edit_session.h"
#include "platform/foreground_grant.h"
#include "platform/host_window.h"
#include "text_service.h"

namespace tavn::tip {

namespace {

constexpr std::string_view kVoiceClickStart = "voice_click_start";

bool needs_focus(std::string_view id) {
  return id == "emoji" || id == "translate" || id == "ocr" || id == kVoiceClickStart;
}

}  // namespace

HRESULT CTextService::RequestPreservedKey(tsf::ITfContext* context, std::string_view name, KeyResponse& reply) {
  return RequestAndApplyResponse(
      context,
      [this, name](tsf::TfEditCookie, KeyResponse& out) {
        ClearCandidateSpace();
        return pipe_.SendPreservedKey(name, out);
      },
      &reply, true);
}

HRESULT CTextService::OnPreservedKey(tsf::ITfContext* context, const com::GUID& guid, tsf::BOOL* eaten) {
  if (eaten == nullptr) return com::E_INVALIDARG;
  *eaten = com::FALSE;
  if (secure_mode_) return com::S_OK;
  if (profile_active_ && (resync_needed_ || !pipe_.is_connected()) && !Resync(false)) return com::S_OK;
  if (focus_report_pending_) {
    UpdateInputScope(context, kNoCookie, true);
    if (focus_report_pending_) return com::S_OK;
  }
  const std::optional<std::string> name = preserved_keys_.ActionForGuid(guid);
  if (!name) return com::S_OK;
  if (*name == "ocr") {
    *eaten = BeginTranslationPanel(context, false, true) == com::S_OK ? com::TRUE : com::FALSE;
    return com::S_OK;
  }
  if (*name == "emoji") {
    if (context != nullptr && BeginEmojiPanel(context, false) == com::S_OK) *eaten = com::TRUE;
    return com::S_OK;
  }
  if (*name == "translate") {
    if (BeginTranslationPanel(context, false, false) == com::S_OK) {
      *eaten = com::TRUE;
      return com::S_OK;
    }
    // No panel for this field: the service hears of the key all the same.
    KeyResponse discarded;
    *eaten = pipe_.SendPreservedKey("translate", discarded) ? com::TRUE : com::FALSE;
    return com::S_OK;
  }
  if (*name == "ai") {
    KeyResponse discarded;
    *eaten = pipe_.SendPreservedKey("ai", discarded) ? com::TRUE : com::FALSE;
    return com::S_OK;
  }
  const bool voice = *name == "voice";
  if (voice) {
    if (in_private_field_) return com::S_OK;
    // The key repeats while it is held: the hold is on already.
    if (voice_hold_) {
      *eaten = com::TRUE;
      return com::S_OK;
    }
    std::uint64_t running = 0;
    if (!pipe_.SendVoiceSession(running)) return com::S_OK;
    if (running != 0) {
      *eaten = com::TRUE;
      return com::S_OK;
    }
    voice_capture_ = 0;
    voice_epoch_ = focus_epoch_;
    voice_window_ = keyboard_focus_window();
  }
  if (context == nullptr) return com::S_OK;
  KeyResponse reply;
  if (RequestPreservedKey(context, *name, reply) != com::S_OK) return com::S_OK;
  *eaten = com::TRUE;
  std::uint64_t capture = 0;
  if (voice && pipe_.SendVoiceSession(capture) && capture != 0) {
    // Held until its key, or Shift, Ctrl or Alt, is released.
    voice_capture_ = capture;
    voice_revision_ = 0;
    voice_hold_ = true;
    voice_hold_vk_ = preserved_keys_.VirtualKeyFor("voice");
  }
  ReportCaret(context);
  UpdateCandidateUi(reply);
  return com::S_OK;
}

void CTextService::TriggerPreservedAction(std::string_view name) {
  if (name.empty()) return;
  if (name == "emoji") {
    if (const com::ComPtr<tsf::ITfContext> focused = GetFocusedContext()) (void)BeginEmojiPanel(focused.get(), true);
    return;
  }
  if (name == "translate" || name == "ocr") {
    const bool ocr = name == "ocr";
    const com::ComPtr<tsf::ITfContext> focused = GetFocusedContext();
    const HRESULT opened = BeginTranslationPanel(focused.get(), true, ocr);
    if (!ocr && opened != com::S_OK && opened != tsf::TF_S_ASYNC) {
      KeyResponse discarded;
      (void)pipe_.SendPreservedKey("translate", discarded);
    }
    return;
  }
  if (name == "voice_click_stop" || name == "ai") {
    KeyResponse discarded;
    (void)pipe_.SendPreservedKey(name, discarded);
    return;
  }
  const bool voice = name == kVoiceClickStart;
  if (voice) {
    std::uint64_t running = 0;
    if (secure_mode_ || in_private_field_ || focus_report_pending_ || !pipe_.SendVoiceSession(running) ||
        running != 0) {
      return;
    }
    voice_capture_ = 0;
    voice_epoch_ = focus_epoch_;
    voice_window_ = keyboard_focus_window();
    voice_active_ = true;
    ++voice_generation_;
  }
  const com::ComPtr<tsf::ITfContext> context = GetFocusedContext();
  if (!context) {
    if (voice) {
      voice_active_ = false;
      voice_window_ = 0;
    }
    return;
  }
  if (voice) ReportCaret(context.get());
  const std::uint64_t generation = voice_generation_;
  const HRESULT result = RequestAndApplyResponseAsync(
      context.get(), [this, action = std::string(name), voice, generation](KeyResponse& reply) {
        // A voice click ended before the session ran has nothing to start.
        if (voice && (!voice_active_ || voice_generation_ != generation)) return false;
        const bool sent = pipe_.SendPreservedKey(action, reply);
        if (!voice) return sent;
        std::uint64_t capture = 0;
        if (sent && pipe_.SendVoiceSession(capture) && capture != 0) {
          voice_capture_ = capture;
          voice_revision_ = 0;
        } else {
          voice_active_ = false;
          voice_capture_ = 0;
          voice_window_ = 0;
        }
        return sent;
      });
  if (voice && (com::failed(result) || result == com::S_FALSE) && voice_generation_ == generation &&
      voice_capture_ == 0) {
    voice_active_ = false;
    voice_window_ = 0;
  }
}

void CTextService::InvokeToolAction(const ServerAction& action, tsf::ITfContext* context) {
  const bool focus_needed = needs_focus(action.id);
  const auto suspended = [this] { return focus_report_pending_ || in_private_field_ || secure_mode_; };
  if (action.host_window == 0) {
    // A tool that works on the focused field must know that field first.
    if (context != nullptr && focus_report_pending_ && focus_needed &&
        is_window_of_this_thread(keyboard_focus_window())) {
      UpdateInputScope(context, kNoCookie, true);
      if (suspended()) return;
    }
  } else {
    // Meant for the window the user typed in when the service decided; not for another.
    if (!FocusMatchesAction(action)) return;
    if (focus_report_pending_ && focus_needed) {
      UpdateInputScope(context, kNoCookie, true);
      if (suspended() || !FocusMatchesAction(action)) return;
    }
  }
  TriggerPreservedAction(action.id);
}

void CTextService::CancelVoiceClick(tsf::ITfContext* context) {
  const std::uint64_t epoch = focus_epoch_;
  const std::uint64_t capture = voice_capture_;
  const std::uint64_t connection = pipe_.connection_epoch().load();
  EndVoiceClick(true);
  if (capture == 0) return;
  // The session may be queued: the text service must outlive it.
  const com::ComPtr<tsf::ITfTextInputProcessorEx> alive(static_cast<tsf::ITfTextInputProcessorEx*>(this));
  const com::ComPtr<tsf::ITfContext> target(context);
  const EditSessionBody cancel = [this, alive, target, epoch, capture, connection](tsf::TfEditCookie cookie) {
    if (pipe_.connection_epoch().load() != connection || !IsCurrentContext(target.get(), epoch)) return com::S_FALSE;
    return composition_.CancelVoice(target.get(), cookie, capture);
  };
  if (RunSyncWriteSession(context, client_id_, cancel) == tsf::TF_E_SYNCHRONOUS) {
    (void)RunWriteSession(context, client_id_, cancel);
  }
}

}  // namespace tavn::tip
