// SPDX-License-Identifier: Apache-2.0
// The translation panel and the screen-capture OCR panel: the selection and the document captured
// before the service's panel opens, watched while it is open, and the result written in place of
// that selection only when nothing changed and the focus is back on its window.
#include "default_selection.h"
#include "edit_session.h"
#include "event_window_messages.h"
#include "platform/foreground_grant.h"
#include "platform/host_key_replay.h"
#include "platform/host_window.h"
#include "query_interface.h"
#include "range_text.h"
#include "text_service.h"
#include "tip/tsf/tsf_guids.h"
#include "tip_log.h"

namespace tavn::tip {

HRESULT CTextService::BeginTranslationPanel(tsf::ITfContext* context, bool async, bool ocr) {
  if (ocr && IsOcrCapture()) return com::S_FALSE;
  if (secure_mode_ || in_private_field_) return com::S_FALSE;
  NativeSelection native;
  const SelectionCapture scintilla = CaptureScintillaSelection(keyboard_focus_window(), native);
  if (scintilla == SelectionCapture::Failed) return com::S_FALSE;
  if (scintilla == SelectionCapture::Captured) {
    if (composition_.active() && (context == nullptr || SettleApplicationComposition(context) != com::S_OK)) {
      return com::S_FALSE;
    }
    if (!EnsureEventWindow() || !CaptureTranslationTarget(context, 0, keyboard_focus_window(), ocr)) return com::S_FALSE;
    const std::shared_ptr<TranslationTarget> captured = translation_target_;
    if (!pipe_.SendOpenCapturePanel(captured->capture, captured->window, captured->selected,
                                    captured->replace_selection, ocr)) {
      DropTranslationTarget(false);
      return com::S_FALSE;
    }
    return com::S_OK;
  }
  if (context == nullptr) return com::S_FALSE;
  if (composition_.active() && SettleApplicationComposition(context) != com::S_OK) return com::S_FALSE;
  const std::uint64_t epoch = focus_epoch_;
  const std::uint64_t window = keyboard_focus_window();
  if (window == 0 || !IsCurrentContext(context, epoch) || !EnsureEventWindow()) return com::S_FALSE;
  const com::ComPtr<tsf::ITfTextInputProcessorEx> alive(static_cast<tsf::ITfTextInputProcessorEx*>(this));
  const com::ComPtr<tsf::ITfContext> target(context);
  const EditSessionBody opener = [this, alive, target, epoch, window, ocr](tsf::TfEditCookie cookie) -> HRESULT {
    tsf::ITfContext* const x = target.get();
    if (!IsCurrentContext(x, epoch) || keyboard_focus_window() != window) return com::S_FALSE;
    ClearCandidateSpace();
    if (!CaptureTranslationTarget(x, cookie, window, ocr)) return com::S_FALSE;
    ReportCaret(x);
    const std::shared_ptr<TranslationTarget> captured = translation_target_;
    if (!pipe_.SendOpenCapturePanel(captured->capture, window, captured->selected, captured->replace_selection, ocr)) {
      captured->valid = false;
      if (translation_target_ == captured) translation_target_.reset();
      return com::S_FALSE;
    }
    return com::S_OK;
  };
  return async ? RunWriteSession(context, client_id_, opener) : RunSyncWriteSession(context, client_id_, opener);
}

bool CTextService::CaptureTranslationTarget(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::uint64_t window,
                                            bool ocr) {
  if (translation_target_) translation_target_->valid = false;
  translation_target_.reset();
  // One panel at a time.
  DropEmojiTarget(true);
  if (window == 0 || !window_exists(window) || window != keyboard_focus_window() || !is_window_of_this_thread(window) ||
      secure_mode_ || in_private_field_) {
    return false;
  }
  NativeSelection native;
  const SelectionCapture scintilla = CaptureScintillaSelection(window, native);
  if (scintilla == SelectionCapture::Failed) return false;
  if (scintilla == SelectionCapture::Captured) return CaptureScintillaTarget(context, window, ocr, std::move(native));
  if (context == nullptr || !IsCurrentContext(context, focus_epoch_)) return false;
  auto target = std::make_shared<TranslationTarget>();
  com::ComPtr<tsf::ITfRange> selected;
  if (GetDefaultSelection(context, cookie, target->style, selected) != com::S_OK) return false;
  target->ocr = ocr;
  target->context = com::ComPtr<tsf::ITfContext>(context);
  target->window = window;
  target->epoch = pipe_.connection_epoch().load();
  target->capture = NextPanelCapture();
  tsf::BOOL empty = com::FALSE;
  if (com::failed(selected->IsEmpty(cookie, &empty))) return false;
  target->replace_selection = empty == com::FALSE;
  std::optional<std::u16string> text = ReadWholeRange(selected.get(), cookie);
  if (!text || com::failed(selected->Clone(target->range.put())) || !target->range ||
      !ReadDocumentText(context, cookie, target->document)) {
    return false;
  }
  target->selected = std::move(*text);
  if (com::failed(query_interface(context, tsf::IID_ITfSource, target->source))) return false;
  target->observer = com::ComPtr<TranslationEditObserver>::adopt(new TranslationEditObserver(
      target.get(), [this] { return writing_ || own_edit_pending_; },
      [this](TranslationTarget& changed, const char*) { (void)pipe_.SendCancelTranslationPanel(changed.capture); }));
  if (com::failed(target->source->AdviseSink(tsf::IID_ITfTextEditSink,
                                             static_cast<tsf::ITfTextEditSink*>(target->observer.get()),
                                             &target->observer_cookie))) {
    target->observer_cookie = tsf::TF_INVALID_COOKIE;
    return false;
  }
  translation_target_ = std::move(target);
  return true;
}

bool CTextService::CaptureScintillaTarget(tsf::ITfContext* context, std::uint64_t window, bool ocr,
                                          NativeSelection native) {
  auto target = std::make_shared<TranslationTarget>();
  target->ocr = ocr;
  target->window = window;
  if (context != nullptr) target->context = com::ComPtr<tsf::ITfContext>(context);
  target->epoch = pipe_.connection_epoch().load();
  target->capture = NextPanelCapture();
  target->selected = native.selected_text;
  target->replace_selection = native.anchor != native.caret;
  target->native_selection = std::move(native);
  // Any change of the editor's selection or text that is not the text service's own cancels the
  // panel.
  const std::weak_ptr<TranslationTarget> weak = target;
  std::optional<WatchedSelection> watched = WatchNativeSelection(
      *target->native_selection, ocr || target->replace_selection, [this, weak] {
        const std::shared_ptr<TranslationTarget> changed = weak.lock();
        if (!changed || !changed->valid || writing_ || own_edit_pending_) return;
        changed->valid = false;
        (void)pipe_.SendCancelTranslationPanel(changed->capture);
      });
  if (!watched) return false;
  target->watch = std::move(watched->watch);
  translation_target_ = std::move(target);
  return true;
}

void CTextService::OnTranslationPanelCommit(const ServerAction& action) {
  const std::shared_ptr<TranslationTarget> target = translation_target_;
  if (!target || target->capture != action.capture) return;
  // A result that replaces text is written only into the window it was asked for.
  if ((target->ocr || target->replace_selection) && keyboard_focus_window() != target->window) {
    target->valid = false;
    translation_target_.reset();
    return;
  }
  const bool same_connection = target->epoch == action.epoch;
  if (target->valid && same_connection && window_exists(target->window)) {
    target->result = action.text;
    target->result_received = true;
    FlushTranslationCommit();
    return;
  }
  tip_log("翻译写回丢弃：valid={} epoch={}", target->valid ? 1 : 0, same_connection ? 1 : 0);
  target->valid = false;
  translation_target_.reset();
}

void CTextService::FlushTranslationCommit() {
  const std::shared_ptr<TranslationTarget> target = translation_target_;
  if (!target || !target->result_received || !window_exists(target->window) ||
      keyboard_focus_window() != target->window) {
    return;
  }
  if (target->native_selection) {
    target->result_received = false;
    if (IsTranslationTargetIntact(*target, 0)) {
      const bool was_writing = writing_;
      writing_ = true;
      if (!ReplaceScintillaSelection(*target->native_selection, target->result)) {
        tip_log("原生编辑器写回失败：原选区或文档已变化");
      }
      writing_ = was_writing;
    }
    if (translation_target_ == target) DropTranslationTarget(false);
    return;
  }
  if (!IsCurrentContext(target->context.get(), focus_epoch_)) return;
  target->result_received = false;
  const com::ComPtr<tsf::ITfTextInputProcessorEx> alive(static_cast<tsf::ITfTextInputProcessorEx*>(this));
  const std::uint64_t epoch = focus_epoch_;
  const std::u16string text = target->result;
  const auto let_go = [this, target] {
    target->valid = false;
    if (translation_target_ == target) translation_target_.reset();
  };
  const HRESULT requested = RunWriteSession(
      target->context.get(), client_id_, [this, alive, target, epoch, text, let_go](tsf::TfEditCookie cookie) -> HRESULT {
        tsf::ITfContext* const x = target->context.get();
        if (!IsCurrentContext(x, epoch) || !IsTranslationTargetIntact(*target, cookie)) {
          tip_log("翻译写回丢弃：原选区或文档已变化");
          let_go();
          return com::S_FALSE;
        }
        KeyResponse translation;
        translation.eaten = true;
        translation.has_commit_text = true;
        translation.commit_text = text;
        const bool was_writing = writing_;
        writing_ = true;
        own_edit_pending_ = true;
        const HRESULT applied = ApplyResponse(x, cookie, translation);
        writing_ = was_writing;
        let_go();
        if (event_window_ != 0) (void)post_window_message(event_window_, kWmAfterOwnWrite);
        return applied;
      });
  if (com::failed(requested) && translation_target_ == target) let_go();
}

bool CTextService::IsTranslationTargetIntact(const TranslationTarget& target, tsf::TfEditCookie cookie) {
  if (translation_target_.get() != &target || !target.valid || target.epoch != pipe_.connection_epoch().load() ||
      !pipe_.is_connected() || !window_exists(target.window) || keyboard_focus_window() != target.window ||
      secure_mode_ || in_private_field_) {
    return false;
  }
  if (target.native_selection) return SelectionUnchanged(*target.native_selection);
  tsf::ITfContext* const context = target.context.get();
  if (!IsCurrentContext(context, focus_epoch_) || !SelectionIs(context, cookie, target.range.get(), target.style)) {
    return false;
  }
  std::u16string document;
  return ReadDocumentText(context, cookie, document) && document == target.document;
}

void CTextService::DropTranslationTarget(bool cancel) {
  const std::shared_ptr<TranslationTarget> target = std::move(translation_target_);
  translation_target_.reset();
  if (!target) return;
  target->valid = false;
  if (cancel && target->epoch == pipe_.connection_epoch().load()) (void)pipe_.SendCancelTranslationPanel(target->capture);
}

}  // namespace tavn::tip
