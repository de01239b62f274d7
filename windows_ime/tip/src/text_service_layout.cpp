// SPDX-License-Identifier: Apache-2.0
// The application's text layout: the caret is reported when a layout appears or changes.
#include "query_interface.h"
#include "text_service.h"

namespace tavn::tip {

HRESULT CTextService::OnLayoutChange(tsf::ITfContext* context, tsf::TfLayoutCode code, tsf::ITfContextView*) {
  if (code == tsf::TF_LC_DESTROY) {
    if (emoji_target_ && same_object(emoji_target_->context.get(), context)) DropEmojiTarget(true);
    if (translation_target_ && same_object(translation_target_->context.get(), context)) DropTranslationTarget(true);
    caret_tracker_.Stop();
    return com::S_OK;
  }
  ReportCaret(context);
  return com::S_OK;
}

void CTextService::ReportCaret(tsf::ITfContext* context) {
  CaretQuery caret;
  if (caret_tracker_.Query(context, client_id_, caret)) (void)pipe_.SendCaretRect(caret.rect, caret.dpi, caret.fallback);
}

}  // namespace tavn::tip
