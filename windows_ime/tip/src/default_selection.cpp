// SPDX-License-Identifier: Apache-2.0
#include "default_selection.h"

#include "query_interface.h"
#include "tip/tsf/tsf_guids.h"

namespace tavn::tip {

com::HRESULT GetDefaultSelection(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::TF_SELECTIONSTYLE& style,
                                 com::ComPtr<tsf::ITfRange>& range) {
  range.reset();
  if (context == nullptr) return com::E_INVALIDARG;
  tsf::TF_SELECTION selection{};
  tsf::ULONG fetched = 0;
  const com::HRESULT status = context->GetSelection(cookie, tsf::TF_DEFAULT_SELECTION, 1, &selection, &fetched);
  range = com::ComPtr<tsf::ITfRange>::adopt(selection.range);
  style = selection.style;
  if (com::failed(status)) return status;
  return fetched == 1 && range ? com::S_OK : com::E_FAIL;
}

bool SelectionIs(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range,
                 const tsf::TF_SELECTIONSTYLE& style) {
  if (range == nullptr) return false;
  tsf::TF_SELECTIONSTYLE now{};
  com::ComPtr<tsf::ITfRange> selected;
  if (GetDefaultSelection(context, cookie, now, selected) != com::S_OK) return false;
  tsf::LONG start = 1;
  tsf::LONG end = 1;
  return com::succeeded(selected->CompareStart(cookie, range, tsf::TF_ANCHOR_START, &start)) &&
         com::succeeded(selected->CompareEnd(cookie, range, tsf::TF_ANCHOR_END, &end)) && start == 0 && end == 0 &&
         now.ase == style.ase && now.fInterimChar == style.fInterimChar;
}

SelectionExtent DefaultSelectionExtent(tsf::ITfContext* context, tsf::TfEditCookie cookie) {
  tsf::TF_SELECTIONSTYLE style{};
  com::ComPtr<tsf::ITfRange> range;
  if (GetDefaultSelection(context, cookie, style, range) != com::S_OK) return {};
  com::ComPtr<tsf::ITfRangeACP> characters;
  SelectionExtent extent;
  if (com::failed(query_interface(range.get(), tsf::IID_ITfRangeACP, characters)) || !characters ||
      com::failed(characters->GetExtent(&extent.start, &extent.length))) {
    return {};
  }
  return extent;
}

}  // namespace tavn::tip
