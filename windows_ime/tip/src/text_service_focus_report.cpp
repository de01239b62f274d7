// SPDX-License-Identifier: Apache-2.0
// Telling the service where the user types: the private state, the text before the caret and
// the focused window, sent when the focus moved or the private state changed.
#include <string>

#include "edit_session.h"
#include "platform/foreground_grant.h"
#include "platform/host_window.h"
#include "private_field.h"
#include "text_service.h"
#include "tip_log.h"

namespace tavn::tip {

namespace {

// Filled by read_facts inside a session. If that session is never granted, done stays false and
// UpdateInputScope reports nothing; text_ok separates unreadable text from text that is empty.
struct FocusFacts {
  bool private_field = false;
  std::u16string text_before;
  bool document_start = false;
  bool text_ok = false;
  bool candidate_space = false;
  bool done = false;
};

bool ThreadHasKeyboardFocus() {
  const std::uint64_t focus = foreground_focus_window();
  return focus != 0 && is_window_of_this_thread(focus);
}

}  // namespace

// Reads the field under the caller's cookie if there is one, otherwise in a synchronous read
// session of its own.
void CTextService::UpdateInputScope(tsf::ITfContext* context, tsf::TfEditCookie cookie, bool forced) {
  const bool has_cookie = cookie != kNoCookie;
  if (context != nullptr && !has_cookie && profile_active_ && resync_needed_ && !Resync(false)) {
    // Keys pass through until the service can be reached.
    focus_report_pending_ = true;
    ClearCandidateSpace();
    return;
  }

  // A call with a cookie, such as the one from OnEndEdit, is never the same focus. An application
  // edit therefore raises the epoch, which invalidates queued work, and sends the text before the
  // caret again.
  const bool same = !has_cookie && !forced && IsSameFocus(context) && IsCurrentContext(context, focus_epoch_);
  const bool was_private = in_private_field_;
  if (!same) transitory_commit_.reset();
  shortcut_presses_.clear();
  if (!same) EndVoiceClick(false);
  if (context != nullptr) DropPanelTargetsNotOf(context);

  if (!same) ++focus_epoch_;
  const std::uint64_t epoch = focus_epoch_;

  // While this is set IsCurrentContext refuses every context. A run that stops early leaves it
  // set, so the next call cannot count as the same focus and makes a full report.
  focus_report_pending_ = true;
  bool thread_focus = ThreadHasKeyboardFocus();
  // The framework's word is taken only on a forced call, when no window of this thread holds the
  // foreground focus.
  if (!thread_focus && forced && thread_mgr_) {
    tsf::BOOL framework_focus = com::FALSE;
    thread_focus = com::succeeded(thread_mgr_->IsThreadFocus(&framework_focus)) && framework_focus != com::FALSE;
  }
  has_focus_ = context != nullptr && thread_focus;
  if (!(same && has_focus_)) ClearCandidateSpace();

  if (!has_focus_) {
    if (same) EndVoiceClick(false);
    if (pipe_.is_connected()) (void)pipe_.SendFocusChanged(in_private_field_, std::nullopt, false, false);
    return;
  }

  FocusFacts facts;
  // The last known state stands until the field has been read.
  facts.private_field = was_private;
  const auto read_facts = [&](tsf::TfEditCookie read_cookie) {
    facts.private_field = isPasswordField(context, read_cookie) || isRestrictedField(context, read_cookie);
    facts.done = true;
    if (same && space_range_ && !facts.private_field) {
      // A read-only document, or one whose status cannot be read, leaves candidate_space false,
      // and the remembered space is cleared below.
      tsf::TF_STATUS status;
      if (com::succeeded(context->GetStatus(&status)) && (status.dwDynamicFlags & tsf::TF_SD_READONLY) == 0) {
        facts.candidate_space = IsCandidateSpace(context, read_cookie);
      }
    }
    // The text of a private field is never collected.
    if (!facts.private_field) {
      facts.text_ok = CollectTextBefore(context, read_cookie, &facts.text_before, &facts.document_start);
    }
    return com::S_OK;
  };
  if (context != nullptr) {
    if (has_cookie) {
      (void)read_facts(cookie);
    } else {
      (void)RunSyncReadSession(context, client_id_, read_facts);
    }
  }

  // The caret left the space that followed the last candidate.
  if (same && focus_epoch_ == epoch && !facts.candidate_space) ClearCandidateSpace();

  // Either the session was not granted or the focus moved on during it; the facts are missing or
  // stale, so nothing is sent.
  if (!facts.done || focus_epoch_ != epoch) {
    if (same) EndVoiceClick(false);
    return;
  }
  focus_report_pending_ = false;
  in_private_field_ = facts.private_field;
  if (facts.private_field && same) EndVoiceClick(false);
  if (com::succeeded(ReadNativeMode())) (void)PushProfile();
  // Checked again because the calls just above may have let the focus move, which makes these
  // facts outdated.
  if (focus_epoch_ != epoch) return;

  // Context and window are stored only after a successful read; IsReportedFocus compares against
  // this pair.
  if (report_context_.get() != context) report_context_ = com::ComPtr<tsf::ITfContext>(context);
  focus_window_ = keyboard_focus_window();
  WatchHostWindow(context);
  // With the same focus and an unchanged private state no focus message is sent, only the caret is
  // reported.
  if (!same || facts.private_field != was_private) {
    // Unreadable text goes out as no value, distinct from an empty string, which says that nothing
    // precedes the caret.
    const std::optional<std::u16string_view> host_text =
        facts.text_ok ? std::optional<std::u16string_view>(facts.text_before) : std::nullopt;
    (void)pipe_.SendFocusChanged(facts.private_field, host_text, facts.document_start, true);
    tip_log("焦点变化：password={} 上文 {} 字", facts.private_field ? 1 : 0, facts.text_before.size());
  }
  if (!facts.private_field) ReportCaret(context);
  // A panel result that waited for the focus to come back is written now.
  FlushEmojiCommit();
  FlushTranslationCommit();
}

}  // namespace tavn::tip
