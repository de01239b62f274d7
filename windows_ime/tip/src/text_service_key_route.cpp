// SPDX-License-Identifier: Apache-2.0
// A key the framework offers: facts collected, the service asked, its answer applied, and the
// key claimed or left to the application. The service decides what a key means; a slow or absent
// service leaves every key to the application.
#include "edit_session.h"
#include "key_classes.h"
#include "platform/foreground_grant.h"
#include "platform/host_window.h"
#include "text_service.h"

namespace tavn::tip {

namespace {

bool ReplyChanges(const KeyResponse& reply) {
  return reply.has_commit_text || reply.has_composing || reply.delete_before != 0 || !reply.batch.empty();
}

}  // namespace

HRESULT CTextService::RouteKey(tsf::ITfContext* context, std::uintptr_t wparam, std::intptr_t lparam, bool test,
                               bool release, tsf::BOOL* eaten) {
  const std::uint32_t modifiers = CurrentModifiers();
  const std::uint32_t time = current_message_time();
  const HRESULT result = HandleKeyInContext(context, wparam, lparam, test, release, eaten);
  const auto vk = static_cast<std::uint32_t>(wparam);
  const bool shortcut = (modifiers & kShortcutMask) != 0;
  if (!release && eaten != nullptr && result == com::S_OK && !is_modifier_key(vk) && !replay_in_flight_ &&
      !focus_report_pending_ && IsSameFocus(context) && (!shortcut || is_navigation_or_deletion(vk))) {
    last_key_ = LastKey{keyboard_focus_window(), vk, static_cast<std::uint32_t>(lparam), time, focus_epoch_,
                        *eaten != com::FALSE, true};
  }
  return result;
}

HRESULT CTextService::HandleKeyInContext(tsf::ITfContext* context, std::uintptr_t wparam, std::intptr_t lparam,
                                         bool test, bool release, tsf::BOOL* eaten) {
  if (eaten == nullptr) return com::E_INVALIDARG;
  *eaten = com::FALSE;
  const auto vk = static_cast<std::uint32_t>(wparam);
  const auto key_data = static_cast<std::uint32_t>(lparam);
  if (replay_in_flight_) {
    // The text service's own replay reaching the sink passes; any other key ends the override.
    const ReplayedKey& replayed = keyboard_override_.replayed_key();
    constexpr std::uint32_t kReplayModifiers = kHostModShift | kHostModCtrl | kHostModAlt | kHostModWin;
    if (vk == replayed.vk && key_data == replayed.key_data && release == replayed.key_up &&
        (CurrentModifiers() & kReplayModifiers) == (replayed.mods & kReplayModifiers)) {
      return com::S_OK;
    }
    keyboard_override_.NoteKeyDuringOverride(vk, lparam, release);
  }

  if (release && voice_hold_ && (vk == voice_hold_vk_ || is_shift_ctrl_alt(vk))) {
    *eaten = com::TRUE;
    if (!test) EndVoiceHold();
    return com::S_OK;
  }
  if (secure_mode_) return com::S_OK;
  if (profile_active_ && (resync_needed_ || !pipe_.is_connected())) {
    if (test) {
      // Claimed so that the real call follows and reconnects.
      *eaten = com::TRUE;
      return com::S_OK;
    }
    if (!Resync(false)) return com::S_OK;
  }
  if (focus_report_pending_) {
    UpdateInputScope(context, kNoCookie, true);
    if (focus_report_pending_) return com::S_OK;
  }
  if (in_private_field_) return com::S_OK;

  KeyCall call;
  call.context = context;
  call.vk = vk;
  call.key_data = key_data;
  call.scan = (key_data >> 16) & 0xFF;
  call.test = test;
  call.release = release;
  call.modifiers = CurrentModifiers() | ((key_data & (1U << 24)) != 0 ? kModExtended : 0);
  call.modifier_key = is_modifier_key(vk);
  const bool real_press = !test && !release;
  const bool shortcut = (call.modifiers & kShortcutMask) != 0;
  if (vk == kVkEscape && !release && (key_data & (1U << 24)) == 0 && (call.modifiers & ~kModExtended) == 0 &&
      IsOcrCapture()) {
    *eaten = com::TRUE;
    if (!test) DropTranslationTarget(true);
    return com::S_OK;
  }
  if (vk == kVkEscape && !release && (call.modifiers & kModifierKeysMask) == 0 && voice_active_ &&
      IsCurrentContext(context, voice_epoch_) && keyboard_focus_window() == voice_window_) {
    *eaten = com::TRUE;
    if (!test) CancelVoiceClick(context);
    return com::S_OK;
  }
  // A key handed back earlier must reach the application before this shortcut does.
  if (real_press && shortcut && host_key_dispatch_) DispatchHostKey();
  if (real_press && !call.modifier_key) {
    ResolvePendingCopy(context);
    transitory_commit_.reset();
    call.fvs_key = language_ == "mvf" && (call.scan == 0x21 || call.scan == 0x24 || call.scan == 0x25);
    call.earlier_snapshot = std::move(native_snapshot_);
    ResetNativeSnapshot();
  }
  const std::uint32_t held = call.modifiers & kModifierKeysMask;
  call.copy = held == kModCtrl && (vk == 'C' || vk == kVkInsert) && language_ == "zh" && voice_capture_ == 0 &&
              !voice_active_;
  if (release && (vk == 'C' || vk == kVkInsert)) DropShortcutCompositionRange();
  if (!release && !call.modifier_key && shortcut && LeaveShortcutToApplication(call, eaten)) return com::S_OK;

  KeyResponse reply;
  bool success = false;
  if (test) {
    success = RunKeyRequest(call, kNoCookie, reply);
  } else {
    const bool apply_always = !release && !call.modifier_key && !shortcut;
    success = RequestAndApplyResponse(
                  context, [&](tsf::TfEditCookie cookie, KeyResponse& out) { return RunKeyRequest(call, cookie, out); },
                  &reply, apply_always) == com::S_OK;
  }
  if (!success) {
    if (test) return com::S_OK;
    if (!release && !call.modifier_key) ClearCandidateSpace();
    *eaten = reply.eaten ? com::TRUE : com::FALSE;
    return com::S_OK;
  }
  MirrorVariationSelector(call, reply);
  if (call.unhandled_shortcut) {
    *eaten = reply.eaten ? com::TRUE : com::FALSE;
    return com::S_OK;
  }
  if (call.modifier_key && !ReplyChanges(reply)) {
    *eaten = reply.eaten ? com::TRUE : com::FALSE;
    return com::S_OK;
  }
  if (test) {
    if (!reply.batch.empty()) return com::S_OK;
    if (reply.eaten || (!release && (composition_.active() || voice_capture_ != 0))) *eaten = com::TRUE;
    return com::S_OK;
  }
  *eaten = reply.eaten ? com::TRUE : com::FALSE;
  if (ReplyChanges(reply) || reply.eaten) {
    if (reply.has_composing || reply.candidates_visible) ReportCaret(context);
  } else if (!release && composition_.active() && reply.candidates_visible) {
    ReportCaret(context);
  }
  if (!release) UpdateCandidateUi(reply);
  return com::S_OK;
}

bool CTextService::LeaveShortcutToApplication(KeyCall& call, tsf::BOOL* eaten) {
  // What the service would do with the shortcut, asked without touching anything.
  KeyResponse probe;
  if (!SendKey(call, true, {}, false, probe) || probe.eaten || ReplyChanges(probe)) return false;
  if (call.test) {
    *eaten = composition_.active() || writing_ || own_edit_pending_ ? com::TRUE : com::FALSE;
    return true;
  }
  // A copy keeps the composition: an application that ends it to copy gets it back afterwards.
  if (!call.copy && composition_.active() && !writing_ && SettleApplicationComposition(call.context) != com::S_OK) {
    return true;
  }
  KeyResponse real;
  if (!SendKey(call, false, {}, false, real) || real.eaten || ReplyChanges(real)) return false;
  const std::uint64_t actions = shortcut_epoch_;
  (void)RunSyncReadSession(call.context, client_id_, [&](tsf::TfEditCookie cookie) {
    BeginApplicationShortcut(call.context, cookie, call.copy);
    return com::S_OK;
  });
  if (shortcut_epoch_ == actions) {
    ++shortcut_epoch_;
    shortcut_target_.reset();
  }
  return true;
}

bool CTextService::SendKey(const KeyCall& call, bool test_only, std::optional<std::u16string_view> host_text,
                           bool document_start, KeyResponse& reply) {
  KeyEventFields key;
  key.vk = call.vk;
  key.scan = call.scan;
  key.key_flags = call.key_data;
  key.mods = call.modifiers;
  key.lang_hint = language_;
  key.test_only = test_only;
  key.key_up = call.release;
  key.host_text = host_text;
  key.document_start = document_start;
  key.candidate_space = call.candidate_space;
  key.manual_fvs = call.manual_fvs;
  return pipe_.SendKeyEvent(key, reply);
}

bool CTextService::RunKeyRequest(KeyCall& call, tsf::TfEditCookie cookie, KeyResponse& reply) {
  const bool real_press = !call.test && !call.release;
  const bool shortcut = (call.modifiers & kShortcutMask) != 0;
  std::u16string host_text;
  bool document_start = false;
  bool host_ok = false;
  // A plain typing key ends any pending shortcut.
  if (real_press && !call.modifier_key && !shortcut) shortcut_target_.reset();
  call.candidate_space = false;
  call.manual_fvs = false;
  if (real_press) {
    if (!call.modifier_key && voice_capture_ != 0) {
      if (com::failed(composition_.End(call.context, cookie))) return false;
      EndVoiceClick(false);
    }
    // The native editor is read into the fresh snapshot for an fvs key, or where the last key left
    // one to compare with.
    const bool snapshot_wanted =
        call.fvs_key || call.earlier_snapshot.document != 0 || call.earlier_snapshot.document_holder;
    host_ok = CollectTextBefore(call.context, cookie, &host_text, &document_start,
                                snapshot_wanted ? &call.fresh_snapshot : nullptr);
    call.candidate_space = IsCandidateSpace(call.context, cookie);
    if (!call.modifier_key) ClearCandidateSpace();
  }
  const std::uint64_t window = keyboard_focus_window();
  const std::uint64_t epoch = focus_epoch_;
  const std::uint64_t connection = pipe_.connection_epoch().load();
  call.manual_fvs = host_ok && SamePosition(call.earlier_snapshot, call.fresh_snapshot);
  const bool sent = SendKey(call, call.test, host_ok ? std::optional<std::u16string_view>(host_text) : std::nullopt,
                            document_start, reply);
  NoteVariationSelectorCommit(call, cookie, sent, reply);
  // A variation selector committed in a native editor updates its mirror with the editor bridge.
  if (sent && ((is_letter_key(call.vk) && (call.modifiers & kModifierKeysMask) == kModCtrl) ||
               (call.release && is_letter_key(call.vk)))) {
    const bool still = !call.test && reply.eaten && focus_epoch_ == epoch &&
                       pipe_.connection_epoch().load() == connection && keyboard_focus_window() == window &&
                       (!call.release || shortcut_presses_.down[call.vk] == 1);
    if (still) {
      RememberShortcutPress(call, window, connection);
    } else if (!call.test && call.release && !reply.eaten) {
      shortcut_presses_.down[call.vk] = 0;
    }
  }
  call.unhandled_shortcut = sent && !call.modifier_key && shortcut && !reply.eaten && !ReplyChanges(reply);
  if (call.unhandled_shortcut && real_press) BeginApplicationShortcut(call.context, cookie, call.copy);
  return sent;
}

void CTextService::RememberShortcutPress(const KeyCall& call, std::uint64_t window, std::uint64_t connection) {
  shortcut_presses_.down[call.vk] = call.release ? 0 : 1;
  shortcut_presses_.presses.push_back(ShortcutPress{call.context, window, focus_epoch_, connection, call.vk,
                                                    call.key_data, call.modifiers, call.release});
}

}  // namespace tavn::tip
