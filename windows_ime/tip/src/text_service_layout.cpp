// The application's text layout: the caret is reported when a layout appears or changes.
#include "text_service.h"

namespace tavn::tip {

HRESULT CTextService::OnLayoutChange(tsf::ITfContext* context, tsf::TfLayoutCode code, tsf::ITfContextView*) {
  if (code == tsf::TF_LC_DESTROY) {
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
