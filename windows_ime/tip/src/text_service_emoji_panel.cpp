// SPDX-License-Identifier: Apache-2.0
// The emoji panel: the caret's place captured before the service's panel opens, the chosen emoji
// written there once the focus is back on that window, dropped if the user went elsewhere.
#include "edit_session.h"
#include "event_window_messages.h"
#include "platform/foreground_grant.h"
#include "platform/host_key_replay.h"
#include "platform/host_window.h"
#include "query_interface.h"
#include "text_service.h"

namespace tavn::tip {

// Wraps past zero: after the highest value the increment gives 0, and 1 is handed out instead.
std::uint64_t CTextService::NextPanelCapture() {
  // Capture 0 never names a panel.
  if (++panel_capture_counter_ == 0) panel_capture_counter_ = 1;
  return panel_capture_counter_;
}

// Applies the service's answer to the "emoji" key, captures the target and asks for the panel, all
// within one write session. The session is queued or synchronous depending on async; S_FALSE means
// that no panel was asked for.
HRESULT CTextService::BeginEmojiPanel(tsf::ITfContext* context, bool async) {
  // Epoch and window are recorded now because the session may run later; the opener gives up if
  // either has changed by then.
  const std::uint64_t epoch = focus_epoch_;
  const std::uint64_t window = keyboard_focus_window();
  if (window == 0 || !IsCurrentContext(context, epoch) || !EnsureEventWindow()) return com::S_FALSE;
  // The opener holds this reference, so the service outlives a session that is still queued.
  const com::ComPtr<tsf::ITfTextInputProcessorEx> alive(static_cast<tsf::ITfTextInputProcessorEx*>(this));
  const com::ComPtr<tsf::ITfContext> target(context);
  const EditSessionBody opener = [this, alive, target, epoch, window](tsf::TfEditCookie cookie) -> HRESULT {
    tsf::ITfContext* const x = target.get();
    const auto still_there = [&] { return IsCurrentContext(x, epoch) && keyboard_focus_window() == window; };
    if (!still_there()) return com::S_FALSE;
    ClearCandidateSpace();
    KeyResponse reply;
    // The focus is checked again after the call to the service, so an answer that comes back to a
    // moved focus is not written.
    if (!pipe_.SendPreservedKey("emoji", reply) || !still_there()) return com::S_FALSE;
    // The former value is restored at the end rather than false, so a write nested in another
    // leaves the outer one marked.
    const bool was_writing = writing_;
    writing_ = true;
    HRESULT result = com::S_FALSE;
    // The answer is written first, then the target captured, and only then the panel requested:
    // the request carries the capture number that OnEmojiPanelCommit later compares.
    if (ApplyResponse(x, cookie, reply) == com::S_OK && CaptureEmojiTarget(x)) {
      UpdateCandidateUi(reply);
      ReportCaret(x);
      if (pipe_.SendOpenEmojiPanel(emoji_target_->capture, window)) {
        result = com::S_OK;
      } else {
        // No cancel is sent, as the request to open did not go through.
        DropEmojiTarget(false);
      }
    } else {
      DropEmojiTarget(false);
    }
    writing_ = was_writing;
    if (event_window_ != 0) (void)post_window_message(event_window_, kWmAfterOwnWrite);
    return result;
  };
  return async ? RunWriteSession(context, client_id_, opener) : RunSyncWriteSession(context, client_id_, opener);
}

// The old target is dropped before the checks, so a false return leaves no emoji target behind.
bool CTextService::CaptureEmojiTarget(tsf::ITfContext* context) {
  emoji_target_.reset();
  // One panel at a time.
  DropTranslationTarget(true);
  const std::uint64_t window = keyboard_focus_window();
  if (context == nullptr || window == 0) return false;
  // Shared because a queued write keeps its own reference; comparing that pointer with
  // emoji_target_ shows whether the target was replaced meanwhile.
  auto target = std::make_shared<EmojiTarget>();
  target->context = com::ComPtr<tsf::ITfContext>(context);
  target->window = window;
  target->capture = NextPanelCapture();
  target->epoch = pipe_.connection_epoch().load();
  emoji_target_ = std::move(target);
  return true;
}

// Takes the text only for the waiting capture on the same connection. Leaving the Waiting state
// makes a repeated answer for that capture fall through here.
void CTextService::OnEmojiPanelCommit(const ServerAction& action) {
  const std::shared_ptr<EmojiTarget> target = emoji_target_;
  if (!target || target->state != EmojiTargetState::Waiting || target->capture != action.capture ||
      target->epoch != action.epoch) {
    return;
  }
  target->state = EmojiTargetState::Received;
  target->text = action.text;
  // A negative count becomes 0 before the unsigned cast: -3 gives 0, not a huge number, and 2
  // stays 2.
  target->caret_back = static_cast<std::uint32_t>(std::max(0, action.caret_back));
  FlushEmojiCommit();
}

// Runs when the text arrives and again from UpdateInputScope, so text that finds the focus
// elsewhere stays Received until a later call can write it.
void CTextService::FlushEmojiCommit() {
  const std::shared_ptr<EmojiTarget> target = emoji_target_;
  if (!target || target->state != EmojiTargetState::Received) return;
  const std::uint64_t focused = keyboard_focus_window();
  if (!window_exists(target->window)) {
    emoji_target_.reset();
    return;
  }
  if (focused != target->window) {
    // Another window of the application: the user went elsewhere. The panel or another program
    // having the focus: the user may still come back.
    if (focused != 0 && is_window_of_this_thread(focused)) emoji_target_.reset();
    return;
  }
  // The window has the focus but its context is not current yet; the target is kept for the next
  // call.
  if (!IsCurrentContext(target->context.get(), focus_epoch_)) return;
  // Set before the request, so that another flush while the session is queued does not write the
  // emoji twice.
  target->state = EmojiTargetState::Writing;
  const com::ComPtr<tsf::ITfTextInputProcessorEx> alive(static_cast<tsf::ITfTextInputProcessorEx*>(this));
  const HRESULT requested =
      RunWriteSession(target->context.get(), client_id_, [this, alive, target](tsf::TfEditCookie cookie) -> HRESULT {
        tsf::ITfContext* const x = target->context.get();
        // Everything is checked again inside the session, since the focus, the target or the
        // connection may have changed while it waited.
        if (keyboard_focus_window() != target->window || !IsCurrentContext(x, focus_epoch_) ||
            emoji_target_ != target || target->epoch != pipe_.connection_epoch().load()) {
          if (emoji_target_ == target) emoji_target_.reset();
          return com::S_FALSE;
        }
        // A reply made up here lets the emoji take the same ApplyResponse path as an answer from
        // the service.
        KeyResponse emoji;
        emoji.eaten = true;
        emoji.has_commit_text = true;
        emoji.commit_text = target->text;
        emoji.caret_back = target->caret_back;
        const bool was_writing = writing_;
        writing_ = true;
        // Makes OnEndEdit take the resulting change for the text service's own, not for an
        // application edit.
        own_edit_pending_ = true;
        const HRESULT applied = ApplyResponse(x, cookie, emoji);
        writing_ = was_writing;
        if (emoji_target_ == target) emoji_target_.reset();
        if (event_window_ != 0) (void)post_window_message(event_window_, kWmAfterOwnWrite);
        return applied;
      });
  // A refused request would leave the target in Writing, a state that no flush picks up again.
  if (com::failed(requested) && emoji_target_ == target) DropEmojiTarget(false);
}

// The service hears of the cancel only while the target still waits on the same connection;
// otherwise the target is just forgotten. The member is emptied before the send.
void CTextService::DropEmojiTarget(bool cancel) {
  const std::shared_ptr<EmojiTarget> target = std::move(emoji_target_);
  emoji_target_.reset();
  if (cancel && target && target->state == EmojiTargetState::Waiting &&
      target->epoch == pipe_.connection_epoch().load()) {
    (void)pipe_.SendCancelEmojiPanel(target->capture);
  }
}

void CTextService::DropPanelTargetsNotOf(tsf::ITfContext* context) {
  if (emoji_target_ && !same_object(emoji_target_->context.get(), context)) DropEmojiTarget(true);
  if (translation_target_ && !same_object(translation_target_->context.get(), context)) DropTranslationTarget(true);
}

}  // namespace tavn::tip
