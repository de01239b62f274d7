// SPDX-License-Identifier: Apache-2.0
// The text just before the caret, which the service reads to continue a word or a sentence, and
// the space the text service committed after a candidate.
#include "native_editor_text.h"
#include "platform/foreground_grant.h"
#include "private_field.h"
#include "range_text.h"
#include "text_service.h"

namespace tavn::tip {

namespace {

constexpr tsf::LONG kTextBeforeLimit = 64;

// The default selection when it is a caret; null otherwise.
com::ComPtr<tsf::ITfRange> CaretRange(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  tsf::TF_SELECTION selection;
  tsf::ULONG fetched = 0;
  if (com::failed(context->GetSelection(cookie, tsf::TF_DEFAULT_SELECTION, 1, &selection, &fetched)) || fetched != 1 ||
      selection.range == nullptr) {
    return {};
  }
  com::ComPtr<tsf::ITfRange> range = com::ComPtr<tsf::ITfRange>::adopt(selection.range);
  tsf::BOOL empty = com::FALSE;
  if (com::failed(range->IsEmpty(cookie, &empty)) || empty == com::FALSE) return {};
  return range;
}

// The framework's text before the caret; false when the read fails anywhere.
bool ReadFrameworkTextBefore(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string& text,
                             bool& document_start) {
  const com::ComPtr<tsf::ITfRange> caret = CaretRange(context, cookie);
  if (!caret) return false;
  com::ComPtr<tsf::ITfRange> before;
  if (com::failed(caret->Clone(before.put())) || !before) return false;
  tsf::LONG moved = 0;
  if (com::failed(before->Collapse(cookie, tsf::TF_ANCHOR_START)) ||
      com::failed(before->ShiftStart(cookie, -kTextBeforeLimit, &moved, nullptr)) || moved < -kTextBeforeLimit ||
      moved > 0) {
    return false;
  }
  com::ComPtr<tsf::ITfRange> start;
  tsf::LONG order = 1;
  document_start = com::succeeded(context->GetStart(cookie, start.put())) && start &&
                   com::succeeded(before->CompareStart(cookie, start.get(), tsf::TF_ANCHOR_START, &order)) &&
                   order == 0;
  const auto length = static_cast<std::size_t>(-moved);
  return ReadRangeText(before.get(), cookie, length, text) && text.size() == length;
}

}  // namespace

bool CTextService::CollectTextBefore(tsf::ITfContext* context, tsf::TfEditCookie cookie, std::u16string* text,
                                     bool* document_start, WindowCaretInsert* snapshot) {
  if (context == nullptr || text == nullptr || document_start == nullptr || secure_mode_ || composition_.active()) {
    return false;
  }
  text->clear();
  *document_start = false;
  if (isPasswordField(context, cookie) || isRestrictedField(context, cookie)) return false;
  // A transitory context shows the framework only an echo of the window's text.
  const bool framework = !IsTransitoryContext(context) && ReadFrameworkTextBefore(context, cookie, *text, *document_start);
  if (!framework) {
    text->clear();
    *document_start = false;
  }
  if (framework && (!text->empty() || !*document_start)) return true;
  // Editors of the traditional script often show the framework nothing: the window itself is read.
  if (language_ != "mvf") return framework;
  if (!IsCurrentContext(context, focus_epoch_)) return false;
  std::u16string native;
  bool native_start = false;
  switch (ReadTextBeforeCaret(keyboard_focus_window(), kTextBeforeLimit, &native, &native_start, snapshot)) {
    case NativeRead::Read:
      if (!IsCurrentContext(context, focus_epoch_)) break;
      *text = std::move(native);
      *document_start = native_start;
      return true;
    case NativeRead::NoObjectModel:
      return framework;
    case NativeRead::Failed:
      break;
  }
  text->clear();
  *document_start = false;
  return false;
}

bool CTextService::IsCandidateSpace(tsf::ITfContext* context, tsf::TfEditCookie cookie) const {
  if (!space_range_ || context != space_context_.get() || composition_.active()) return false;
  const com::ComPtr<tsf::ITfRange> caret = CaretRange(context, cookie);
  if (!caret) return false;
  tsf::LONG order = 1;
  if (com::failed(space_range_->CompareEnd(cookie, caret.get(), tsf::TF_ANCHOR_START, &order)) || order != 0) {
    return false;
  }
  std::u16string text;
  (void)ReadRangeText(space_range_.get(), cookie, 2, text);
  return text == u" ";
}

void CTextService::TrackCandidateSpace(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* committed) {
  ClearCandidateSpace();
  if (committed == nullptr) return;
  com::ComPtr<tsf::ITfRange> space;
  tsf::LONG moved = 0;
  if (com::failed(committed->Clone(space.put())) || !space || com::failed(space->Collapse(cookie, tsf::TF_ANCHOR_END)) ||
      com::failed(space->ShiftStart(cookie, -1, &moved, nullptr)) || moved != -1) {
    return;
  }
  std::u16string text;
  (void)ReadRangeText(space.get(), cookie, 2, text);
  if (text != u" ") return;
  space_range_ = std::move(space);
  space_context_ = com::ComPtr<tsf::ITfContext>(context);
  if (!IsCandidateSpace(context, cookie)) ClearCandidateSpace();
}

void CTextService::ClearCandidateSpace() {
  space_range_.reset();
  space_context_.reset();
}

}  // namespace tavn::tip
