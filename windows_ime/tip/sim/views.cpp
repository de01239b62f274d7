// SPDX-License-Identifier: Apache-2.0
#include "sim/views.h"

#include "sim/contexts.h"
#include "sim/ranges.h"

namespace tavn::sim {

// Tells a text service which window a context is shown in and what rectangle a range of its text
// takes. GetTextExt clears its outputs, then checks the context, the cookie and the range before
// it answers. The context pointer is not counted and detach nulls it, so any use of it must follow
// the null check.
ComPtr<SimContextView> SimContextView::create(SimContext& context) {
  return ComPtr<SimContextView>::adopt(new SimContextView(context));
}

HRESULT SimContextView::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfContextView) {
    return hand_out(static_cast<tsf::ITfContextView*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT SimContextView::GetTextExt(TfEditCookie cookie, tsf::ITfRange* range, RECT* rect, tsf::BOOL* clipped) {
  if (rect == nullptr || clipped == nullptr) return com::E_INVALIDARG;
  *rect = RECT{};
  *clipped = com::FALSE;
  if (context_ == nullptr) return kTfEDisconnected;
  if (const HRESULT locked = context_->check(cookie, LockMode::Read); com::failed(locked)) return locked;
  const SimRange* ours = SimRange::of(range);
  if (ours == nullptr || ours->context() != context_) return com::E_INVALIDARG;
  // Comes before the layout check, so a script answers even without a layout; its rectangle goes
  // out even with a failing status.
  if (scripted_) {
    *rect = scripted_->rect;
    *clipped = scripted_->clipped;
    return scripted_->status;
  }
  if (!layout_) return tsf::TF_E_NOLAYOUT;
  *rect = text_extent(*layout_, ours->anchors());
  return com::S_OK;
}

HRESULT SimContextView::GetWnd(HWND* window) {
  if (window == nullptr) return com::E_INVALIDARG;
  *window = window_;
  return com::S_OK;
}

}  // namespace tavn::sim
