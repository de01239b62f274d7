// SPDX-License-Identifier: Apache-2.0
// The framework's key event sink: every key is first tested, then (when the test claimed it)
// handled; the key focus coming and going.
#include "text_service.h"

namespace tavn::tip {

HRESULT CTextService::OnTestKeyDown(tsf::ITfContext* context, tsf::WPARAM wparam, tsf::LPARAM lparam,
                                    tsf::BOOL* eaten) {
  return RouteKey(context, wparam, lparam, true, false, eaten);
}

HRESULT CTextService::OnKeyDown(tsf::ITfContext* context, tsf::WPARAM wparam, tsf::LPARAM lparam, tsf::BOOL* eaten) {
  return RouteKey(context, wparam, lparam, false, false, eaten);
}

HRESULT CTextService::OnTestKeyUp(tsf::ITfContext* context, tsf::WPARAM wparam, tsf::LPARAM lparam, tsf::BOOL* eaten) {
  return RouteKey(context, wparam, lparam, true, true, eaten);
}

HRESULT CTextService::OnKeyUp(tsf::ITfContext* context, tsf::WPARAM wparam, tsf::LPARAM lparam, tsf::BOOL* eaten) {
  return RouteKey(context, wparam, lparam, false, true, eaten);
}

HRESULT CTextService::OnSetFocus(tsf::BOOL foreground) {
  if (foreground != com::FALSE) RequestResync();
  shortcut_presses_.clear();
  focus_report_pending_ = true;
  has_focus_ = foreground != com::FALSE;
  ++focus_epoch_;
  if (foreground != com::FALSE) return com::S_OK;
  ResetNativeSnapshot();
  EndVoiceHold();
  ClearCandidateSpace();
  KeyResponse discarded;
  (void)pipe_.SendCandidateAction("close", 0, 0, discarded, std::nullopt);
  return com::S_OK;
}


}  // namespace tavn::tip
