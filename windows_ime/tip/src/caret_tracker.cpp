// SPDX-License-Identifier: Apache-2.0
#include "caret_tracker.h"

#include <optional>

#include "edit_session.h"
#include "query_interface.h"
#include "tip/tsf/context_view.h"
#include "tip/tsf/thread_mgr.h"
#include "tip/tsf/tsf_guids.h"

namespace tavn::tip {

namespace {

// Finds the caret rectangle from the application's text layout, read in a synchronous read
// session, or else from the system caret, and converts it to physical pixels. read_layout reports
// through LayoutAnswer and returns S_OK even when it found nothing, so Query decides by the fields
// and not by a status. A missing layout makes Query advise the owner's layout sink, and a later
// rectangle removes it again. context_ and cookie_ belong together: they name the one place where
// the sink is advised.
struct LayoutAnswer {
  std::optional<WindowRect> rect;
  bool no_layout = false;
  std::uint64_t window = 0;
};

// The collapsed selection's extent in the active view; a point is no answer, as some
// applications give one for a caret they cannot place.
com::HRESULT read_layout(tsf::ITfContext& context, tsf::TfEditCookie cookie, LayoutAnswer& answer) {
  com::ComPtr<tsf::ITfContextView> view;
  if (com::failed(context.GetActiveView(view.put())) || !view) return com::S_OK;
  tsf::HWND window = 0;
  // Kept even if no rectangle follows, because Query also uses this window to convert the system
  // caret.
  if (com::succeeded(view->GetWnd(&window))) answer.window = window;
  tsf::TF_SELECTION selection{};
  tsf::ULONG fetched = 0;
  if (com::failed(context.GetSelection(cookie, tsf::TF_DEFAULT_SELECTION, 1, &selection, &fetched))) return com::S_OK;
  // GetSelection hands over a reference to the range, so it is adopted before the count is checked
  // and is released on every path.
  const auto range = com::ComPtr<tsf::ITfRange>::adopt(selection.range);
  if (fetched != 1 || !range) return com::S_OK;
  // The collapse is done on a clone, which leaves the selection's own range as it was.
  com::ComPtr<tsf::ITfRange> caret;
  if (com::failed(range->Clone(caret.put())) || !caret ||
      com::failed(caret->Collapse(cookie, tsf::TF_ANCHOR_START))) {
    return com::S_OK;
  }
  tsf::RECT extent{};
  tsf::BOOL clipped = 0;
  const com::HRESULT status = view->GetTextExt(cookie, caret.get(), &extent, &clipped);
  // A caret has no width but does have height: left 100, right 100, top 200, bottom 220 is
  // accepted, while equal sides in both directions are refused.
  if (status == tsf::TF_E_NOLAYOUT) {
    answer.no_layout = true;
  } else if (com::succeeded(status) && (extent.right != extent.left || extent.bottom != extent.top)) {
    answer.rect = WindowRect{extent.left, extent.top, extent.right, extent.bottom};
  }
  return com::S_OK;
}

}  // namespace

bool CaretTracker::Query(tsf::ITfContext* context, tsf::TfClientId client_id, CaretQuery& caret) {
  caret.fallback = false;
  LayoutAnswer layout;
  if (context != nullptr) {
    (void)RunSyncReadSession(context, client_id,
                             [&](tsf::TfEditCookie cookie) { return read_layout(*context, cookie, layout); });
  }
  WindowRect rect;
  std::uint64_t window = layout.window;
  if (layout.rect) {
    rect = *layout.rect;
    // The layout has answered, so there is nothing left to wait for.
    Stop();
  } else {
    // Only a reported lack of layout starts the watch; other failures go straight to the system
    // caret.
    if (layout.no_layout) (void)TrackLayout(context);
    const std::optional<ScreenCaret> system = system_caret();
    if (!system) return false;
    rect = system->rect;
    caret.fallback = true;
  }
  if (window == 0) window = foreground_caret_window();
  const CaretPlacement placed = to_physical(rect, monitor_dpi_at(rect.left, rect.top), window);
  caret.rect = placed.rect;
  caret.dpi = placed.dpi;
  return true;
}

com::HRESULT CaretTracker::TrackLayout(tsf::ITfContext* context) {
  if (context == nullptr || owner_ == nullptr) return com::E_INVALIDARG;
  // Already watching this context, so repeated queries do not stack up sinks.
  if (context == context_.get() && cookie_ != tsf::TF_INVALID_COOKIE) return com::S_OK;
  // There is room for one cookie, so the former context's sink is removed before the cookie is
  // overwritten.
  Stop();
  com::ComPtr<tsf::ITfSource> source;
  if (const com::HRESULT queried = query_interface(context, tsf::IID_ITfSource, source); com::failed(queried)) {
    return queried;
  }
  const com::HRESULT advised = source->AdviseSink(tsf::IID_ITfTextLayoutSink, owner_, &cookie_);
  if (com::failed(advised)) {
    cookie_ = tsf::TF_INVALID_COOKIE;
    return advised;
  }
  // Recorded only after the advise succeeded, so Stop never works on a context without a sink.
  context_ = com::ComPtr<tsf::ITfContext>(context);
  return com::S_OK;
}

void CaretTracker::Stop() {
  if (context_ && cookie_ != tsf::TF_INVALID_COOKIE) {
    com::ComPtr<tsf::ITfSource> source;
    if (com::succeeded(query_interface(context_.get(), tsf::IID_ITfSource, source))) (void)source->UnadviseSink(cookie_);
  }
  cookie_ = tsf::TF_INVALID_COOKIE;
  context_.reset();
}

}  // namespace tavn::tip
