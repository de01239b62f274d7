// SPDX-License-Identifier: Apache-2.0
#pragma once
// A context's view: where the application lays its text out on the screen, and the window that
// shows it. The caret's rectangle comes from here when the application has a layout.
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

struct ITfRange;

// A window handle as the window system numbers its windows; 0 is no window.
using HWND = std::uint64_t;

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};

// The application has not laid its text out (yet).
inline constexpr HRESULT TF_E_NOLAYOUT = com::hresult(0x80040206U);

struct ITfContextView : com::IUnknown {
  // The screen rectangle of the range's text; an empty range gives a zero-width rectangle where
  // the caret stands. clipped: part of it is hidden by the view's edges.
  virtual HRESULT GetTextExt(TfEditCookie cookie, ITfRange* range, RECT* rect, BOOL* clipped) = 0;
  // The window that shows the view; 0 (and S_OK) when there is none.
  virtual HRESULT GetWnd(HWND* window) = 0;

 protected:
  ~ITfContextView() = default;
};

}  // namespace tavn::tsf
