// SPDX-License-Identifier: Apache-2.0
#include "sim/contexts.h"

#include <algorithm>

#include "sim/ranges.h"

namespace tavn::sim {

// Gives a text service access to one document's text, selections, view and properties. Calls that
// read or replace the selection, or ask for a range at either end of the text, check the edit
// cookie first, while the application's own calls change the same state without one. Selections
// are anchors tracked by the store, so they follow its edits. A layout change reaches the view
// first and the sinks second.
ComPtr<SimContext> SimContext::create(tsf::ITfDocumentMgr* document, std::shared_ptr<EditSessions> sessions,
                                      std::shared_ptr<SinkCookies> cookies, std::u16string text) {
  return ComPtr<SimContext>::adopt(new SimContext(document, std::move(sessions), std::move(cookies), std::move(text)));
}

// The store comes before the selection, input scopes and attributes, which are built on it.
// Members are initialised in declaration order, so layout_sinks_ copies cookies before
// text_edit_sinks_ moves it away, and both lists draw on one cookie source.
SimContext::SimContext(tsf::ITfDocumentMgr* document, std::shared_ptr<EditSessions> sessions,
                       std::shared_ptr<SinkCookies> cookies, std::u16string text)
    : document_(document),
      sessions_(std::move(sessions)),
      store_(std::move(text)),
      selection_(store_, Anchors{}),
      input_scopes_(store_),
      view_(SimContextView::create(*this)),
      layout_sinks_({tsf::IID_ITfTextLayoutSink}, cookies),
      text_edit_sinks_({tsf::IID_ITfTextEditSink}, std::move(cookies)),
      attributes_(store_) {}

// A text service may keep the view beyond the context.
SimContext::~SimContext() { view_->detach(); }

HRESULT SimContext::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfContext) {
    return hand_out(static_cast<tsf::ITfContext*>(this), out);
  }
  if (iid == tsf::IID_ITfSource) return hand_out(static_cast<tsf::ITfSource*>(this), out);
  if (iid == tsf::IID_ITfInsertAtSelection && insert_at_selection_present_) {
    return hand_out(static_cast<tsf::ITfInsertAtSelection*>(this), out);
  }
  if (iid == tsf::IID_ITfContextComposition && context_composition_present_) {
    return hand_out(static_cast<tsf::ITfContextComposition*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT SimContext::RequestEditSession(TfClientId client_id, tsf::ITfEditSession* session, DWORD flags,
                                       HRESULT* result) {
  return sessions_->request(*this, client_id, session, flags, result);
}

// The first selection always exists, so the result is never empty and index 0 never fails the
// bound in GetSelection. The others get the default style.
std::vector<Selection> SimContext::selections() const {
  std::vector<Selection> all{selection()};
  for (const auto& more : more_selections_) all.push_back({more->get(), TF_SELECTIONSTYLE{}});
  return all;
}

HRESULT SimContext::GetSelection(TfEditCookie cookie, ULONG index, ULONG count, TF_SELECTION* selections,
                                 ULONG* fetched) {
  if (fetched == nullptr || (count > 0 && selections == nullptr)) return com::E_INVALIDARG;
  *fetched = 0;
  if (const HRESULT locked = check(cookie, LockMode::Read); com::failed(locked)) return locked;
  if (on_selection_read_) on_selection_read_();
  // Read after the reaction, so the caller sees any selection it has just changed.
  const std::vector<Selection> all = this->selections();
  const std::size_t first = index == tsf::TF_DEFAULT_SELECTION ? 0 : index;
  if (first >= all.size()) return com::E_INVALIDARG;
  // With three selections, index 1 and count 5 give min(5, 2) = 2. The check above keeps first
  // below the size, so the subtraction can't wrap.
  const std::size_t given = std::min<std::size_t>(count, all.size() - first);
  for (std::size_t i = 0; i < given; ++i) {
    // detach passes the new range's reference to the caller, who must release it.
    selections[i].range = SimRange::create(*this, all[first + i].anchors).detach();
    selections[i].style = all[first + i].style;
  }
  *fetched = static_cast<ULONG>(given);
  return com::S_OK;
}

HRESULT SimContext::SetSelection(TfEditCookie cookie, ULONG count, const TF_SELECTION* selections) {
  if (count != 1 || selections == nullptr) return com::E_INVALIDARG;
  if (const HRESULT locked = check(cookie, LockMode::ReadWrite); com::failed(locked)) return locked;
  const SimRange* range = SimRange::of(selections[0].range);
  // Positions are offsets into one store, so a range from another context is refused before its
  // anchors are copied.
  if (range == nullptr || range->context() != this) return com::E_INVALIDARG;
  selection_.get() = range->anchors();
  selection_style_ = selections[0].style;
  more_selections_.clear();
  return com::S_OK;
}

HRESULT SimContext::GetStart(TfEditCookie cookie, tsf::ITfRange** start) { return give_range(cookie, 0, start); }

HRESULT SimContext::GetEnd(TfEditCookie cookie, tsf::ITfRange** end) {
  return give_range(cookie, store_.length(), end);
}

HRESULT SimContext::GetActiveView(tsf::ITfContextView** view) {
  if (view == nullptr) return com::E_INVALIDARG;
  *view = nullptr;
  if (active_view_failure_) return *active_view_failure_;
  return give_reference(static_cast<tsf::ITfContextView*>(view_.get()), view);
}

HRESULT SimContext::GetStatus(TF_STATUS* status) {
  if (status == nullptr) return com::E_INVALIDARG;
  *status = status_;
  return com::S_OK;
}

HRESULT SimContext::GetProperty(const GUID& guid, tsf::ITfProperty** property) {
  if (property == nullptr) return com::E_INVALIDARG;
  *property = nullptr;
  if (guid != tsf::GUID_PROP_ATTRIBUTE) return com::E_INVALIDARG;
  *property = SimAttributeProperty::create(*this).detach();
  return com::S_OK;
}

HRESULT SimContext::GetAppProperty(const GUID& guid, tsf::ITfReadOnlyProperty** property) {
  if (property == nullptr) return com::E_INVALIDARG;
  *property = nullptr;
  // Asked again at each call, so the property appears as soon as scopes are declared; until then
  // S_OK comes with null, and the caller must test the pointer.
  if (guid == tsf::GUID_PROP_INPUTSCOPE && input_scopes_.any_declared()) {
    *property = SimInputScopeProperty::create(*this).detach();
  }
  return com::S_OK;
}

HRESULT SimContext::GetDocumentMgr(tsf::ITfDocumentMgr** document_mgr) {
  if (document_mgr == nullptr) return com::E_INVALIDARG;
  return give_reference(document_.get(), document_mgr);
}

HRESULT SimContext::AdviseSink(const IID& iid, IUnknown* sink, DWORD* cookie) {
  // Every other IID goes to the layout list, whose advise decides whether to take it.
  if (iid != tsf::IID_ITfTextEditSink) return layout_sinks_.advise(iid, sink, cookie);
  if (text_edit_sink_refusal_) {
    // Overwritten so that the caller isn't left with an old value that could name another sink.
    if (cookie != nullptr) *cookie = tsf::TF_INVALID_COOKIE;
    return *text_edit_sink_refusal_;
  }
  return text_edit_sinks_.advise(iid, sink, cookie);
}

HRESULT SimContext::UnadviseSink(DWORD cookie) {
  // Cookies are unique across the host's sources: one names a sink of one list at most.
  const HRESULT layout = layout_sinks_.unadvise(cookie);
  // Only an unknown cookie moves on to the second list; any other answer from the first is final.
  return layout == tsf::CONNECT_E_NOCONNECTION ? text_edit_sinks_.unadvise(cookie) : layout;
}

void SimContext::set_selection(std::size_t start, std::size_t end, TF_SELECTIONSTYLE style) {
  // The start is clamped first because std::clamp needs a lower bound no greater than the upper
  // one. With 5 units of text, 7 to 9 becomes 5 to 5, and 4 to 2 becomes 4 to 4.
  start = std::min(start, store_.length());
  selection_.get() = Anchors{start, std::clamp(end, start, store_.length())};
  selection_style_ = style;
  more_selections_.clear();
}

void SimContext::set_selections(const std::vector<Anchors>& selections, TF_SELECTIONSTYLE style) {
  if (selections.empty()) return;
  // Must come before the loop: it clears more_selections_, which the loop then fills.
  set_selection(selections.front().start, selections.front().end, style);
  for (auto it = selections.begin() + 1; it != selections.end(); ++it) {
    const std::size_t start = std::min(it->start, store_.length());
    more_selections_.push_back(
        std::make_unique<TrackedAnchors>(store_, Anchors{start, std::clamp(it->end, start, store_.length())}));
  }
}

std::size_t SimContext::create_layout(const BoxLayout& layout) {
  // The view takes the layout before the sinks are called, so a sink that looks at the view inside
  // OnLayoutChange finds the new one.
  view_->set_layout(layout);
  return notify_layout(tsf::TF_LC_CREATE);
}

std::size_t SimContext::change_layout(const BoxLayout& layout) {
  view_->set_layout(layout);
  return notify_layout(tsf::TF_LC_CHANGE);
}

std::size_t SimContext::destroy_layout() {
  // Removed before the sinks hear of it, so the view they are given already has no layout.
  view_->set_layout(std::nullopt);
  return notify_layout(tsf::TF_LC_DESTROY);
}

std::size_t SimContext::notify_layout(tsf::TfLayoutCode code) {
  const auto sinks = layout_sinks_.sinks_of<tsf::ITfTextLayoutSink>(tsf::IID_ITfTextLayoutSink);
  for (const auto& sink : sinks) {
    (void)sink->OnLayoutChange(static_cast<tsf::ITfContext*>(this), code, view_.get());
  }
  // Counts the sinks called, whatever each of them returned.
  return sinks.size();
}

HRESULT SimContext::give_range(TfEditCookie cookie, std::size_t at, tsf::ITfRange** range) {
  if (range == nullptr) return com::E_INVALIDARG;
  *range = nullptr;
  // The out pointer is already null here, so a refused cookie leaves no stale range behind.
  if (const HRESULT locked = check(cookie, LockMode::Read); com::failed(locked)) return locked;
  *range = SimRange::create(*this, Anchors{at, at}).detach();
  return com::S_OK;
}

}  // namespace tavn::sim
