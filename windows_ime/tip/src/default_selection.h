// SPDX-License-Identifier: Apache-2.0
#pragma once
// The document's one selection, as the text service reads it before and after the application's
// own edits.
#include "tip/com/com_ptr.h"
#include "tip/tsf/document.h"

namespace tavn::tip {

// S_OK with the range and style of exactly one selection; the read's failure or E_FAIL otherwise.
com::HRESULT GetDefaultSelection(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::TF_SELECTIONSTYLE& style,
                                 com::ComPtr<tsf::ITfRange>& range);

// The one selection starts and ends exactly where range does, with the same style.
bool SelectionIs(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range,
                 const tsf::TF_SELECTIONSTYLE& style);

// Its start and length in characters (ITfRangeACP); -1, -1 when the selection or its extent cannot
// be had.
struct SelectionExtent {
  tsf::LONG start = -1;
  tsf::LONG length = -1;
};
SelectionExtent DefaultSelectionExtent(tsf::ITfContext* context, tsf::TfEditCookie cookie);

}  // namespace tavn::tip
