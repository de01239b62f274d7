// SPDX-License-Identifier: Apache-2.0
#pragma once
// A context's active view: the window it is shown in (set by the test, none by default) and the
// layout of its text. Until the application lays the text out GetTextExt answers TF_E_NOLAYOUT;
// then it measures ranges in the box layout. A test can script GetTextExt's answer instead. The
// view outlives its context when a text service holds it; it then answers TF_E_DISCONNECTED.
#include <optional>

#include "sim/box_layout.h"
#include "sim/com_object.h"
#include "tip/tsf/context_view.h"

namespace tavn::sim {

using tsf::HWND;
using tsf::RECT;
using tsf::TfEditCookie;

class SimContext;

struct TextExtAnswer {
  HRESULT status = com::S_OK;
  RECT rect;
  tsf::BOOL clipped = com::FALSE;
};

class SimContextView final : public ComObject<tsf::ITfContextView> {
 public:
  static ComPtr<SimContextView> create(SimContext& context);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // A read cookie of the context and a range of it (E_INVALIDARG otherwise); then the scripted
  // answer, TF_E_NOLAYOUT without a layout, or the range's extent (never clipped).
  HRESULT GetTextExt(TfEditCookie cookie, tsf::ITfRange* range, RECT* rect, tsf::BOOL* clipped) override;
  HRESULT GetWnd(HWND* window) override;

  const std::optional<BoxLayout>& layout() const { return layout_; }
  void set_layout(std::optional<BoxLayout> layout) { layout_ = layout; }
  // Every GetTextExt gives answer (after the cookie and range checks) until cleared with none.
  void script_text_ext(std::optional<TextExtAnswer> answer) { scripted_ = answer; }
  void set_window(HWND window) { window_ = window; }
  // The context is going.
  void detach() { context_ = nullptr; }

 private:
  explicit SimContextView(SimContext& context) : context_(&context) {}

  SimContext* context_;  // not held: the context holds its view
  std::optional<BoxLayout> layout_;
  std::optional<TextExtAnswer> scripted_;
  HWND window_ = 0;
};

}  // namespace tavn::sim
