// SPDX-License-Identifier: Apache-2.0
// Keys the service hands back to the application: Backspace, Delete, Home, End and the arrows are
// done the application's own way, replayed to its focused window as if the user had typed them,
// with the modifiers the service asked for; the CommitApplied says whether the replay happened.
#include <algorithm>

#include "edit_session.h"
#include "event_window_messages.h"
#include "platform/foreground_grant.h"
#include "platform/host_key_replay.h"
#include "platform/host_window.h"
#include "text_service.h"
#include "tip_log.h"

namespace tavn::tip {
namespace {

constexpr std::uint32_t kWmKeyDown = 0x0100;
constexpr std::uint32_t kWmKeyUp = 0x0101;
constexpr std::uint32_t kWmChar = 0x0102;
constexpr std::uint32_t kWmSysKeyDown = 0x0104;
constexpr std::uint32_t kWmSysKeyUp = 0x0105;
constexpr std::uint32_t kWmCommand = 0x0111;
constexpr std::uint32_t kWmNull = 0x0000;
constexpr std::uint32_t kVkBack = 0x08;
constexpr std::uint32_t kVkLeft = 0x25;
constexpr std::uint32_t kVkRight = 0x27;
constexpr int kHcAction = 0;
constexpr std::uintptr_t kPmRemove = 1;

bool is_key_message(std::uint32_t message) {
  return message == kWmKeyDown || message == kWmKeyUp || message == kWmSysKeyDown || message == kWmSysKeyUp;
}

// The text service replaying a host key on this thread; the hooks, which get no context of their
// own, find it here, and a second replay on the thread is refused while it is set.
thread_local CTextService* dispatching_service = nullptr;

}  // namespace

bool CTextService::TakeShortcutPress(tsf::ITfContext* context, std::uint64_t window, const KeyResponse& reply) {
  const std::uint64_t connection = pipe_.connection_epoch().load();
  auto& presses = shortcut_presses_.presses;
  const auto found = std::find_if(presses.begin(), presses.end(), [&](const ShortcutPress& press) {
    return press.focus_epoch == focus_epoch_ && press.connection_epoch == connection && press.context == context &&
           press.window == window && press.vk == reply.host_vk && press.key_data == reply.host_key_flags &&
           press.modifiers == reply.host_mods && press.key_up == reply.host_key_up;
  });
  if (found == presses.end()) return false;
  presses.erase(found);
  return true;
}

bool CTextService::HostKeyStillValid(const HostKeyDispatch& record) const {
  return record.connection_epoch == pipe_.connection_epoch().load() && record.focus_epoch == focus_epoch_ &&
         has_focus_ && !secure_mode_ && !in_private_field_ && native_mode_ && thread_mgr_ &&
         (!edit_sink_context_ || edit_sink_context_.get() == record.context.get()) &&
         keyboard_focus_window() == record.window && window_exists(record.window);
}

HRESULT CTextService::QueueHostKey(tsf::ITfContext* context, const KeyResponse& reply) {
  if (context == nullptr || host_key_dispatch_ || !EnsureEventWindow()) return com::E_UNEXPECTED;
  const std::uint64_t window = keyboard_focus_window();
  if (window == 0 || !is_window_of_this_thread(window) || !has_focus_ || secure_mode_ || in_private_field_ ||
      !native_mode_ || (edit_sink_context_ && edit_sink_context_.get() != context)) {
    return com::S_FALSE;
  }
  // A service cannot make the application run a shortcut the user did not press.
  if (is_letter_host_key(reply.host_vk) && !TakeShortcutPress(context, window, reply)) return com::S_FALSE;
  HostKeyDispatch record;
  record.context = com::ComPtr<tsf::ITfContext>(context);
  record.window = window;
  record.focus_epoch = focus_epoch_;
  record.connection_epoch = pipe_.connection_epoch().load();
  record.response = reply;
  record.response.batch.clear();
  host_key_dispatch_ = std::move(record);
  if (!post_window_message(event_window_, kWmDispatchHostKey)) {
    host_key_dispatch_.reset();
    return com::E_FAIL;
  }
  return com::S_OK;
}

void CTextService::DispatchHostKey() {
  if (!host_key_dispatch_) return;
  AddRef();  // the application may let go of the text service while its key runs
  HostKeyDispatch record = std::move(*host_key_dispatch_);
  host_key_dispatch_.reset();
  const auto done = [this] { Release(); };
  if (PostAfterEditSession(WindowHandle{event_window_}, kWmDispatchHostKey) || writing_) {
    host_key_dispatch_ = std::move(record);
    done();
    return;
  }
  const KeyResponse& response = record.response;
  const bool pending = !response.commit_token || pipe_.SendValidateHostKey(*response.commit_token);
  if (!HostKeyStillValid(record) || !pending || dispatching_service != nullptr) {
    CompleteHostKey(record, false, false);
    done();
    return;
  }
  if (is_letter_host_key(response.host_vk)) {
    // Through the application's own loop, so that its accelerators see the key: the hook turns the
    // event window's WM_APP+21 into the key as the loop takes it.
    dispatching_service = this;
    active_host_key_ = std::move(record);
    message_hook_ = install_get_message_hook(&GetMessageHookProc);
    call_hook_ = install_call_hook([](int code, std::uintptr_t wparam, std::intptr_t lparam) {
      CTextService* self = dispatching_service;
      if (self != nullptr && code == kHcAction) self->OnSendHook(lparam, false);
      return call_next_thread_hook(self != nullptr ? self->call_hook_ : 0, code, wparam, lparam);
    });
    return_hook_ = install_return_hook([](int code, std::uintptr_t wparam, std::intptr_t lparam) {
      CTextService* self = dispatching_service;
      const std::uint64_t hook = self != nullptr ? self->return_hook_ : 0;
      if (self != nullptr && code == kHcAction) self->OnSendHook(lparam, true);
      return call_next_thread_hook(hook, code, wparam, lparam);
    });
    if (message_hook_ == 0 || call_hook_ == 0 || return_hook_ == 0 ||
        !post_window_message(event_window_, kWmHookedHostKey)) {
      EndHookedHostKey(false);
    }
    done();
    return;
  }

  dispatching_service = this;
  message_hook_ = install_get_message_hook(&GetMessageHookProc);
  if (message_hook_ == 0 || !keyboard_override_.OverrideKeyboardState(response)) {
    RemoveReplayHooks();
    CompleteHostKey(record, false, false);
    done();
    return;
  }
  if (response.host_vk == kVkLeft || response.host_vk == kVkRight) {
    tip_log("native_horizontal_dispatch vk={} mods={}", response.host_vk, response.host_mods);
  } else {
    tip_log("native_edit_dispatch vk={} mods={}", response.host_vk, response.host_mods);
  }
  ClearCandidateSpace();
  replay_in_flight_ = true;
  const bool was_writing = writing_;
  writing_ = true;
  own_edit_pending_ = true;
  (void)send_to_window(record.window, response.host_key_up ? kWmKeyUp : kWmKeyDown, response.host_vk,
                       static_cast<std::intptr_t>(response.host_key_flags));
  if (response.host_vk == kVkBack && !response.host_key_up && HostKeyStillValid(record)) {
    (void)send_to_window(record.window, kWmChar, kVkBack, static_cast<std::intptr_t>(response.host_key_flags));
  }
  keyboard_override_.RestoreKeyboardState();
  replay_in_flight_ = false;
  RemoveReplayHooks();
  CompleteHostKey(record, true, HostKeyStillValid(record));
  if (event_window_ != 0) (void)post_window_message(event_window_, kWmAfterOwnWrite);
  writing_ = was_writing;
  done();
}

std::intptr_t CTextService::GetMessageHookProc(int code, std::uintptr_t remove, std::intptr_t message) {
  CTextService* self = dispatching_service;
  if (self == nullptr) return call_next_thread_hook(0, code, remove, message);
  return self->OnGetMessageHook(code, remove, message);
}

std::intptr_t CTextService::OnGetMessageHook(int code, std::uintptr_t remove, std::intptr_t message) {
  const std::intptr_t next = call_next_thread_hook(message_hook_, code, remove, message);
  if (code != kHcAction || remove != kPmRemove) return next;
  const std::optional<HookedMessage> taken = hooked_message(message);
  if (!taken) return next;
  // The override lasts until the application takes its next message after the replayed one.
  if (keyboard_override_.overridden()) {
    if (is_key_message(taken->message)) {
      keyboard_override_.NoteKeyDuringOverride(static_cast<std::uint32_t>(taken->wparam), taken->lparam,
                                               taken->message == kWmKeyUp || taken->message == kWmSysKeyUp);
    } else {
      keyboard_override_.RestoreKeyboardState();
    }
    replay_in_flight_ = false;
  }
  if (!active_host_key_) return next;
  HostKeyDispatch& active = *active_host_key_;
  const KeyResponse& response = active.response;
  // A replay gone stale must not type its control character.
  if (active.dispatched && taken->message == kWmChar && taken->window == active.window &&
      taken->wparam == response.host_vk - 64 && !HostKeyStillValid(active)) {
    rewrite_hooked_message(message, HookedMessage{taken->window, kWmNull, 0, 0});
    return next;
  }
  if (taken->message != kWmHookedHostKey || taken->window != event_window_ || active.dispatched) return next;
  rewrite_hooked_message(message, HookedMessage{taken->window, kWmNull, 0, 0});
  const bool pending = !response.commit_token || pipe_.SendValidateHostKey(*response.commit_token);
  if (!HostKeyStillValid(active) || foreground_root_window() != root_window_of(active.window) || !pending ||
      !keyboard_override_.OverrideKeyboardState(response)) {
    EndHookedHostKey(false);
    return next;
  }
  replay_in_flight_ = true;
  if (!post_window_message(event_window_, kWmEndHookedHostKey)) {
    EndHookedHostKey(false);
    return next;
  }
  active.dispatched = true;
  ClearCandidateSpace();
  rewrite_hooked_message(message, HookedMessage{active.window, response.host_key_up ? kWmKeyUp : kWmKeyDown,
                                                response.host_vk, static_cast<std::intptr_t>(response.host_key_flags)});
  return next;
}

void CTextService::OnSendHook(std::intptr_t lparam, bool returned) {
  if (!active_host_key_ || !active_host_key_->dispatched) return;
  HostKeyDispatch& active = *active_host_key_;
  const std::optional<HookedSend> sent = returned ? hooked_send_result(lparam) : hooked_send(lparam);
  if (!sent) return;
  const std::uint32_t vk = active.response.host_vk;
  // Completion waits for what the key makes the application send: its commands and the key itself.
  const bool counted = sent->message == kWmCommand ||
                       (sent->window == active.window &&
                        (((sent->message == kWmKeyDown || sent->message == kWmKeyUp) && sent->wparam == vk) ||
                         (sent->message == kWmChar && sent->wparam == vk - 64)));
  if (!counted) return;
  if (!returned) {
    ++active.message_count;
    return;
  }
  if (active.message_count == 0) return;
  --active.message_count;
  if (active.message_count == 0 && active.completion_pending) {
    active.completion_pending = false;
    (void)post_window_message_with(event_window_, kWmEndHookedHostKey, 1);
  }
}

void CTextService::OnHookedHostKeyMessage(std::uintptr_t stage) {
  if (!active_host_key_ || !active_host_key_->dispatched) return;
  switch (stage) {
    case 0:
      // One more turn of the loop, so that the rewritten key has been dispatched.
      if (!post_window_message_with(event_window_, kWmEndHookedHostKey, 1)) EndHookedHostKey(false);
      return;
    case 1:
      if (active_host_key_->message_count != 0) {
        active_host_key_->completion_pending = true;
      } else {
        EndHookedHostKey(true);
      }
      return;
    default:
      EndHookedHostKey(false);
  }
}

void CTextService::EndHookedHostKey(bool success) {
  if (!active_host_key_) return;
  HostKeyDispatch record = std::move(*active_host_key_);
  active_host_key_.reset();
  RemoveReplayHooks();
  if (replay_in_flight_) {
    keyboard_override_.RestoreKeyboardState();
    replay_in_flight_ = false;
  }
  const bool matched = success && HostKeyStillValid(record);
  CompleteHostKey(record, success, matched);
  if (event_window_ != 0) (void)post_window_message(event_window_, kWmAfterOwnWrite);
}

void CTextService::RemoveReplayHooks() {
  dispatching_service = nullptr;
  for (std::uint64_t* hook : {&message_hook_, &call_hook_, &return_hook_}) {
    remove_thread_hook(*hook);
    *hook = 0;
  }
}

void CTextService::CompleteHostKey(const HostKeyDispatch& record, bool success, bool matched) {
  const KeyResponse& response = record.response;
  if (!response.commit_token || record.connection_epoch != pipe_.connection_epoch().load()) return;
  const std::uint64_t actions = shortcut_epoch_;
  std::u16string host_text;
  bool document_start = false;
  bool collected = false;
  if (success && matched && record.context && !secure_mode_ && !in_private_field_ && !composition_.active()) {
    (void)RunSyncReadSession(record.context.get(), client_id_, [&](tsf::TfEditCookie cookie) -> HRESULT {
      collected = CollectTextBefore(record.context.get(), cookie, &host_text, &document_start);
      return com::S_OK;
    });
  }
  const bool continue_input = matched && HostKeyStillValid(record);
  const bool send_text = continue_input && collected && shortcut_epoch_ == actions;
  (void)pipe_.SendCommitApplied(*response.commit_token, success, continue_input,
                                send_text ? std::optional<std::u16string_view>(host_text) : std::nullopt,
                                send_text && document_start, std::nullopt, std::nullopt);
}

}  // namespace tavn::tip
