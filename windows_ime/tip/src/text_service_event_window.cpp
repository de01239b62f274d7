// SPDX-License-Identifier: Apache-2.0
// The event window: the service's events and the text service's own deferred work reach the
// application's thread through it, never inside another edit session.
#include "edit_session.h"
#include "event_window_messages.h"
#include "platform/event_window.h"
#include "platform/host_window.h"
#include "text_service.h"
#include "tip_log.h"

namespace tavn::tip {

// Created on first need and then reused. On false there is no window to post to, and
// BeginEmojiPanel, for one, gives up.
bool CTextService::EnsureEventWindow() {
  if (event_window_ != 0) return true;
  (void)register_event_window_class(kEventWindowClass, &CTextService::EventWindowProc);
  std::uint32_t error = 0;
  const std::optional<std::uint64_t> window = create_message_only_window(kEventWindowClass, &error);
  if (!window) {
    tip_log("message-only 窗口创建失败 err={}：事件下发不可用", error);
    return false;
  }
  event_window_ = *window;
  // EventWindowProc, a static function, finds its way back to this object through the window data.
  set_event_window_data(event_window_, reinterpret_cast<std::intptr_t>(this));
  return true;
}

void CTextService::DestroyEventWindow() {
  if (event_window_ == 0) return;
  // Cleared before the window is destroyed: messages that arrive during destruction then get
  // default handling and do not reach this object.
  set_event_window_data(event_window_, 0);
  pending_native_mode_.reset();
  host_key_dispatch_.reset();
  shortcut_target_.reset();
  (void)destroy_event_window(event_window_);
  event_window_ = 0;
  // Comes after the destruction, as a window class cannot be unregistered while a window of it
  // exists.
  unregister_event_window_class(kEventWindowClass);
}

void CTextService::StartEventChannel() {
  if (event_window_ == 0) return;
  (void)event_channel_.Start(event_window_, kWmServerEvents, pipe_.ProcessName(), pipe_.session_id(),
                             &pipe_.connection_epoch());
}

std::intptr_t CTextService::EventWindowProc(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                            std::intptr_t lparam) {
  auto* self = reinterpret_cast<CTextService*>(event_window_data(window));
  // Covers creation messages, which arrive before the pointer is stored, and anything outside the
  // range of private messages.
  if (self == nullptr || message < kWmServerEvents || message > kWmResync) {
    return default_event_window_proc(window, message, wparam, lparam);
  }
  // An action may let the application release the text service before it returns.
  self->AddRef();
  const std::intptr_t result = self->OnEventWindowMessage(message, wparam, lparam);
  self->Release();
  return result;
}

std::intptr_t CTextService::OnEventWindowMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  const WindowHandle window{event_window_};
  switch (message) {
    case kWmServerEvents: {
      // During an edit session or an own write nothing is taken, so the actions stay in the
      // channel. Otherwise it is drained, with the window tested before each action because the
      // previous one may have destroyed it.
      if (PostAfterEditSession(window, kWmServerEvents) || writing_) return 0;
      ServerAction action;
      while (event_window_ != 0 && event_channel_.Take(&action)) ApplyServerAction(action);
      return 0;
    }
    case kWmAfterOwnWrite:
      // An own write that caused no edit notification would leave this set, and the application's
      // next edit would be mistaken for its echo.
      own_edit_pending_ = false;
      ApplyPendingNativeMode();
      // Posted rather than called, so the host key is dispatched in a message of its own, after
      // the pending mode was handled.
      if (host_key_dispatch_ && event_window_ != 0) (void)post_window_message(event_window_, kWmDispatchHostKey);
      return 0;
    case kWmDispatchHostKey:
      DispatchHostKey();
      return 0;
    case kWmFinishShortcut:
      FinishApplicationShortcut();
      return 0;
    case kWmEndHookedHostKey:
      OnHookedHostKeyMessage(wparam);
      return 0;
    case kWmResync:
      // The order matters: PostAfterEditSession is asked only when a resync is needed and the pipe
      // is connected, so no needless message is posted. After a successful resync the focus is
      // reported anew.
      if (resync_needed_ && pipe_.is_connected() && !PostAfterEditSession(window, kWmResync) && !writing_ &&
          Resync(false)) {
        UpdateInputScope(GetFocusedContext().get(), kNoCookie, false);
      }
      return 0;
    default:
      return default_event_window_proc(event_window_, message, wparam, lparam);
  }
}

}  // namespace tavn::tip
