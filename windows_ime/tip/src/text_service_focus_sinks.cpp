// SPDX-License-Identifier: Apache-2.0
// The framework's word that the focus moved: to another document, another context on top, or
// away from the application thread. Each ends in a focus report.
#include "query_interface.h"
#include "text_service.h"

namespace tavn::tip {

HRESULT CTextService::OnInitDocumentMgr(tsf::ITfDocumentMgr*) { return com::S_OK; }

HRESULT CTextService::OnUninitDocumentMgr(tsf::ITfDocumentMgr*) { return com::S_OK; }

void CTextService::FocusMovedTo(tsf::ITfContext* context) {
  // The composing text stays where it was; it is the application's now, and so is its list.
  (void)composition_.Forget();
  EndCandidateUi();
  caret_tracker_.Stop();
  (void)WatchTextEdits(context);
  RequestResync();
  UpdateInputScope(context);
}

HRESULT CTextService::OnSetFocus(tsf::ITfDocumentMgr* focused, tsf::ITfDocumentMgr* previous) {
  if (focused != previous) ResetNativeSnapshot();
  com::ComPtr<tsf::ITfContext> top;
  if (focused != nullptr && com::failed(focused->GetTop(top.put()))) top.reset();
  if (IsReportedFocus(top.get())) {
    UpdateInputScope(top.get());
    return com::S_OK;
  }
  RequestResync();
  (void)composition_.Forget();
  EndCandidateUi();
  caret_tracker_.Stop();
  (void)WatchTextEdits(top.get());
  UpdateInputScope(top.get());
  return com::S_OK;
}

HRESULT CTextService::OnPushContext(tsf::ITfContext* context) {
  const com::ComPtr<tsf::ITfContext> focused = GetFocusedContext();
  if (!focused || focused.get() != context) return com::S_OK;
  if (context == edit_sink_context_.get()) return com::S_OK;
  FocusMovedTo(focused.get());
  return com::S_OK;
}

HRESULT CTextService::OnPopContext(tsf::ITfContext* context) {
  if (emoji_target_ && same_object(emoji_target_->context.get(), context)) DropEmojiTarget(true);
  if (translation_target_ && same_object(translation_target_->context.get(), context)) DropTranslationTarget(true);
  if (context == nullptr || context != edit_sink_context_.get()) return com::S_OK;
  const com::ComPtr<tsf::ITfContext> focused = GetFocusedContext();
  FocusMovedTo(focused.get());
  return com::S_OK;
}

HRESULT CTextService::OnSetThreadFocus() {
  const com::ComPtr<tsf::ITfContext> focused = GetFocusedContext();
  if (!focused) {
    RequestResync();
    UpdateInputScope(nullptr);
    return com::S_OK;
  }
  const bool same_report = IsReportedFocus(focused.get()) && IsCurrentContext(focused.get(), focus_epoch_);
  if (!same_report) RequestResync();
  UpdateInputScope(focused.get());
  return com::S_OK;
}

HRESULT CTextService::OnKillThreadFocus() {
  // A screen capture is the foreground's: another program taking it ends the capture.
  if (IsOcrCapture()) DropTranslationTarget(true);
  ResetNativeSnapshot();
  focus_report_pending_ = true;
  EndVoiceClick(false);
  has_focus_ = false;
  ++focus_epoch_;
  if (pipe_.is_connected()) (void)pipe_.SendFocusChanged(in_private_field_, std::nullopt, false, false);
  // The service hides its candidate window; an application drawing the list lets it go.
  EndCandidateUi();
  KeyResponse discarded;
  (void)pipe_.SendCandidateAction("close", 0, 0, discarded, std::nullopt);
  return com::S_OK;
}

void CTextService::RequestResync() {
  resync_needed_ = true;
  focus_report_pending_ = true;
  PostResync();
}

}  // namespace tavn::tip
