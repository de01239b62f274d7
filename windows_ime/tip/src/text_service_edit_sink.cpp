// SPDX-License-Identifier: Apache-2.0
// Edits of the focused context: the text service's own writes and their echoes are told apart
// from the application's, whose new text before the caret the service must hear of.
#include "event_window_messages.h"
#include "platform/host_window.h"
#include "query_interface.h"
#include "scintilla_insert.h"
#include "text_service.h"

namespace tavn::tip {

namespace {

// Whether the record says the text changed: its first changed range, if any.
bool TextChanged(tsf::ITfEditRecord* record, bool& failed) {
  com::ComPtr<tsf::IEnumTfRanges> ranges;
  if (com::failed(record->GetTextAndPropertyUpdates(tsf::TF_GTP_INCL_TEXT, nullptr, 0, ranges.put())) || !ranges) {
    failed = true;
    return false;
  }
  tsf::ITfRange* first = nullptr;
  tsf::ULONG fetched = 0;
  const HRESULT next = ranges->Next(1, &first, &fetched);
  const com::ComPtr<tsf::ITfRange> held = com::ComPtr<tsf::ITfRange>::adopt(first);
  if (com::failed(next)) {
    failed = true;
    return false;
  }
  return fetched == 1 && held;
}

// An empty document with one empty selection at its start.
bool IsEmptyDocumentAtStart(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  com::ComPtr<tsf::ITfRange> start;
  com::ComPtr<tsf::ITfRange> end;
  if (com::failed(context->GetStart(cookie, start.put())) || com::failed(context->GetEnd(cookie, end.put())) ||
      !start || !end) {
    return false;
  }
  tsf::LONG order = 1;
  if (com::failed(start->CompareStart(cookie, end.get(), tsf::TF_ANCHOR_END, &order)) || order != 0) return false;
  tsf::TF_SELECTION selection;
  tsf::ULONG fetched = 0;
  if (com::failed(context->GetSelection(cookie, tsf::TF_DEFAULT_SELECTION, 1, &selection, &fetched)) || fetched != 1 ||
      selection.range == nullptr) {
    return false;
  }
  const com::ComPtr<tsf::ITfRange> caret = com::ComPtr<tsf::ITfRange>::adopt(selection.range);
  tsf::BOOL empty = com::FALSE;
  tsf::LONG at_start = 1;
  return com::succeeded(caret->IsEmpty(cookie, &empty)) && empty != com::FALSE &&
         com::succeeded(caret->CompareStart(cookie, start.get(), tsf::TF_ANCHOR_START, &at_start)) && at_start == 0;
}

}  // namespace

HRESULT CTextService::WatchTextEdits(tsf::ITfContext* context) {
  StopWatchingTextEdits();
  if (context == nullptr) return com::S_OK;
  com::ComPtr<tsf::ITfSource> source;
  if (const HRESULT status = query_interface(context, tsf::IID_ITfSource, source); com::failed(status)) return status;
  const HRESULT advised =
      source->AdviseSink(tsf::IID_ITfTextEditSink, static_cast<tsf::ITfTextEditSink*>(this), &text_edit_sink_cookie_);
  if (com::failed(advised)) {
    text_edit_sink_cookie_ = tsf::TF_INVALID_COOKIE;
    return advised;
  }
  edit_sink_context_ = com::ComPtr<tsf::ITfContext>(context);
  return com::S_OK;
}

void CTextService::StopWatchingTextEdits() {
  if (!edit_sink_context_) return;
  com::ComPtr<tsf::ITfSource> source;
  if (text_edit_sink_cookie_ != tsf::TF_INVALID_COOKIE &&
      com::succeeded(query_interface(edit_sink_context_.get(), tsf::IID_ITfSource, source))) {
    (void)source->UnadviseSink(text_edit_sink_cookie_);
  }
  edit_sink_context_.reset();
  text_edit_sink_cookie_ = tsf::TF_INVALID_COOKIE;
}

bool CTextService::IsEchoOfTransitoryCommit(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  if (!transitory_commit_ || composition_.active() || !IsReportedFocus(context) ||
      !IsCurrentContext(context, transitory_commit_->focus_epoch) || !IsTransitoryContext(context)) {
    return false;
  }
  // A commit written natively into an editor: the editor must show just that.
  if (const std::shared_ptr<WindowCaretInsert> snapshot = transitory_commit_->snapshot) {
    if (VerifyScintillaInsert(*snapshot)) return true;
    if (transitory_commit_ && transitory_commit_->snapshot == snapshot) transitory_commit_.reset();
    return false;
  }
  // Such a context echoes a commit by showing an empty document with the caret at its start.
  if (!IsEmptyDocumentAtStart(context, cookie)) return false;
  transitory_commit_.reset();
  return true;
}

HRESULT CTextService::OnEndEdit(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfEditRecord* record) {
  // A replayed host key's own effect is not the application's edit.
  if (active_host_key_ && active_host_key_->dispatched && same_object(active_host_key_->context.get(), context) &&
      (record == nullptr || HostKeyStillValid(*active_host_key_))) {
    return com::S_OK;
  }
  if (record == nullptr) return com::S_OK;
  bool failed = false;
  tsf::BOOL selection_changed = com::FALSE;
  if (com::failed(record->GetSelectionStatus(&selection_changed))) failed = true;
  bool text_changed = false;
  if (!failed && selection_changed == com::FALSE) text_changed = TextChanged(record, failed);
  const bool changed = selection_changed != com::FALSE || text_changed;
  if (changed && IsEchoOfTransitoryCommit(context, cookie)) {
    own_edit_pending_ = false;
    return com::S_OK;
  }
  if (!changed && !failed) return com::S_OK;
  if (own_edit_pending_) {
    own_edit_pending_ = false;
    return com::S_OK;
  }
  if (writing_) return com::S_OK;
  // An application shortcut (or a copy) being followed: compared once the application is done.
  if (shortcut_target_) {
    if (EnsureEventWindow()) (void)post_window_message(event_window_, kWmFinishShortcut);
    return com::S_OK;
  }
  EndVoiceClick(false);
  voice_capture_ = 0;
  ClearCandidateSpace();
  if (!writing_ && !composition_.active()) UpdateInputScope(context, cookie);
  return com::S_OK;
}

}  // namespace tavn::tip
