// SPDX-License-Identifier: Apache-2.0
// Where the caret goes after a write: placement never fails the write.
#include <algorithm>

#include "composition.h"

namespace tavn::tip {

namespace {

// Places the caret at the end of a written range or some units before it, working on a clone so
// that the caller's range keeps covering the text. The check is repeated between the range calls,
// and once it answers false the caret is left alone without any report. If shifting back or
// selecting fails, PlaceCaret settles for the end of the range.
bool select(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range) {
  tsf::TF_SELECTION selection{};
  selection.range = range;
  selection.style.ase = tsf::TF_AE_NONE;
  selection.style.fInterimChar = com::FALSE;
  return com::succeeded(context->SetSelection(cookie, 1, &selection));
}

}  // namespace

void CaretToEnd(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range, const WriteCheck& check) {
  com::ComPtr<tsf::ITfRange> caret;
  if (com::failed(range->Clone(caret.put())) || !caret || !check()) return;
  if (com::failed(caret->Collapse(cookie, tsf::TF_ANCHOR_END)) || !check() || !check()) return;
  (void)select(context, cookie, caret.get());
}

void PlaceCaret(tsf::ITfContext* context, tsf::TfEditCookie cookie, tsf::ITfRange* range, std::uint32_t caret_back,
                const WriteCheck& check) {
  if (caret_back == 0) {
    CaretToEnd(context, cookie, range, check);
    return;
  }
  com::ComPtr<tsf::ITfRange> caret;
  if (com::failed(range->Clone(caret.put())) || !caret || !check()) return;
  if (com::failed(caret->Collapse(cookie, tsf::TF_ANCHOR_END)) || !check()) return;
  tsf::LONG moved = 0;
  // Capped so that the value and its negation fit a LONG: 4000000000 becomes 2147483647.
  const auto back = static_cast<tsf::LONG>(std::min<std::uint32_t>(caret_back, 0x7FFFFFFF));
  // With "abcd" and caret_back 1, the clone sits after "d", stretches back to cover "d", and
  // collapses to its start, which leaves the caret between "c" and "d".
  if (com::failed(caret->ShiftStart(cookie, -back, &moved, nullptr))) {
    CaretToEnd(context, cookie, range, check);
    return;
  }
  if (!check() || com::failed(caret->Collapse(cookie, tsf::TF_ANCHOR_START)) || !check()) return;
  if (!select(context, cookie, caret.get())) CaretToEnd(context, cookie, range, check);
}

}  // namespace tavn::tip
