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
    // The replay through the application's own message loop comes with the shortcut path.
    CompleteHostKey(record, false, false);
    done();
    return;
  }

  dispatching_service = this;
  message_hook_ = install_get_message_hook([](int code, std::uintptr_t remove, std::intptr_t message) {
    CTextService* self = dispatching_service;
    const std::uint64_t hook = self != nullptr ? self->message_hook_ : 0;
    const std::intptr_t next = call_next_thread_hook(hook, code, remove, message);
    // The override lasts until the application takes its next message after the replayed one.
    if (self != nullptr && code == kHcAction && remove == kPmRemove && self->keyboard_override_.overridden()) {
      const std::optional<HookedMessage> taken = hooked_message(message);
      if (taken && is_key_message(taken->message)) {
        self->keyboard_override_.NoteKeyDuringOverride(static_cast<std::uint32_t>(taken->wparam), taken->lparam,
                                                       taken->message == kWmKeyUp || taken->message == kWmSysKeyUp);
      } else {
        self->keyboard_override_.RestoreKeyboardState();
      }
      self->replay_in_flight_ = false;
    }
    return next;
  });
  if (message_hook_ == 0 || !keyboard_override_.OverrideKeyboardState(response)) {
    remove_thread_hook(message_hook_);
    message_hook_ = 0;
    dispatching_service = nullptr;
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
  remove_thread_hook(message_hook_);
  message_hook_ = 0;
  dispatching_service = nullptr;
  CompleteHostKey(record, true, HostKeyStillValid(record));
  if (event_window_ != 0) (void)post_window_message(event_window_, kWmAfterOwnWrite);
  writing_ = was_writing;
  done();
}

void CTextService::CompleteHostKey(const HostKeyDispatch& record, bool success, bool matched) {
  const KeyResponse& response = record.response;
  if (!response.commit_token || record.connection_epoch != pipe_.connection_epoch().load()) return;
  const std::uint64_t actions = shortcut_actions_;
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
  const bool send_text = continue_input && collected && shortcut_actions_ == actions;
  (void)pipe_.SendCommitApplied(*response.commit_token, success, continue_input,
                                send_text ? std::optional<std::u16string_view>(host_text) : std::nullopt,
                                send_text && document_start, std::nullopt, std::nullopt);
}

}  // namespace tavn::tip
