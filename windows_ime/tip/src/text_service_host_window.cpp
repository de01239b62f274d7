// SPDX-License-Identifier: Apache-2.0
// A transitory context's window, watched for the edits the application makes by itself: the
// framework tells the text service nothing of them.
#include "host_window_messages.h"
#include "platform/foreground_grant.h"
#include "platform/host_window.h"
#include "text_service.h"

namespace tavn::tip {

namespace {

bool IsHostEditMessage(std::uint32_t message) {
  switch (message) {
    case kWmLButtonDown:
    case kWmRButtonDown:
    case kWmMButtonDown:
    case kWmKillFocus:
    case kWmPointerDown:
    case kWmCut:
    case kWmPaste:
    case kWmClear:
    case kWmUndo:
      return true;
    default:
      return false;
  }
}

std::uintptr_t SubclassId(const CTextService* service) { return reinterpret_cast<std::uintptr_t>(service); }

}  // namespace

bool CTextService::IsTransitoryContext(tsf::ITfContext* context) {
  if (context == nullptr) return false;
  tsf::TF_STATUS status;
  return com::succeeded(context->GetStatus(&status)) && (status.dwStaticFlags & tsf::TF_SS_TRANSITORY) != 0;
}

void CTextService::WatchHostWindow(tsf::ITfContext* context) {
  const std::uint64_t window = IsTransitoryContext(context) ? keyboard_focus_window() : 0;
  if (window == subclassed_window_) return;
  remove_host_window_subclass(subclassed_window_, SubclassId(this));
  subclassed_window_ = 0;
  if (window != 0 &&
      subclass_host_window(window, &CTextService::HostWindowProc, SubclassId(this), reinterpret_cast<std::uintptr_t>(this))) {
    subclassed_window_ = window;
  }
}

void CTextService::NoteHostEdit(bool voice_click) {
  transitory_commit_.reset();
  focus_report_pending_ = true;
  ResetNativeSnapshot();
  ++focus_epoch_;
  if (!voice_click) EndVoiceInputIfAny();
}

std::intptr_t CTextService::HostWindowProc(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                           std::intptr_t lparam, std::uintptr_t, std::uintptr_t ref_data) {
  auto* service = reinterpret_cast<CTextService*>(ref_data);
  // The window's own procedure may let the last reference go.
  service->AddRef();
  const std::intptr_t result = service->OnHostWindowMessage(window, message, wparam, lparam);
  service->Release();
  return result;
}

std::intptr_t CTextService::OnHostWindowMessage(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                                std::intptr_t lparam) {
  const std::uint32_t time = current_message_time();
  const auto is_recorded_key = [&] {
    return last_key_.armed && last_key_.window == window && last_key_.vk == static_cast<std::uint32_t>(wparam) &&
           last_key_.key_data == static_cast<std::uint32_t>(lparam) && last_key_.message_time == time &&
           last_key_.focus_epoch == focus_epoch_;
  };
  bool key_matched = false;
  bool key_eaten = false;
  if (message == kWmKeyDown && is_recorded_key()) {
    key_matched = true;
    key_eaten = last_key_.eaten;
  }
  const bool pointer_down = message == kWmPointerDown || message == kWmLButtonDown;
  const bool voice_click = pointer_down && window == voice_window_ && voice_capture_ != 0 && !composition_.active();
  if (IsHostEditMessage(message)) NoteHostEdit(voice_click);

  if (message == kWmNcDestroy) {
    remove_host_window_subclass(window, SubclassId(this));
    subclassed_window_ = 0;
    if (window == voice_window_) EndVoiceInputIfAny();
    return default_host_window_proc(window, message, wparam, lparam);
  }

  const std::intptr_t result = default_host_window_proc(window, message, wparam, lparam);

  if (message == kWmKeyDown && (last_key_.armed || key_matched)) {
    // The key path may have recorded this very key while the window processed it.
    if (is_recorded_key()) {
      key_matched = true;
      key_eaten = last_key_.eaten;
      last_key_.armed = false;
    }
    if (key_matched && last_key_.focus_epoch == focus_epoch_ && !key_eaten && !writing_ && !replay_in_flight_) {
      // The application handled the key itself.
      NoteHostEdit(false);
    }
  }
  if (pointer_down) {
    if (window == keyboard_focus_window()) {
      const com::ComPtr<tsf::ITfContext> focused = GetFocusedContext();
      if (voice_click) {
        ReanchorTransitoryVoice(focused.get(), window);
      } else if (IsReportedFocus(focused.get())) {
        ReportCaret(focused.get());
      }
    } else if (voice_click) {
      EndVoiceInputIfAny();
    }
  }
  return result;
}

}  // namespace tavn::tip
