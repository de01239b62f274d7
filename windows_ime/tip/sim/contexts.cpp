#include "sim/contexts.h"

#include <algorithm>

#include "sim/ranges.h"

namespace tavn::sim {

ComPtr<SimContext> SimContext::create(tsf::ITfDocumentMgr* document, std::shared_ptr<EditSessions> sessions,
                                      std::u16string text) {
  return ComPtr<SimContext>::adopt(new SimContext(document, std::move(sessions), std::move(text)));
}

SimContext::SimContext(tsf::ITfDocumentMgr* document, std::shared_ptr<EditSessions> sessions, std::u16string text)
    : document_(document), sessions_(std::move(sessions)), store_(std::move(text)), selection_(store_, Anchors{}) {}

HRESULT SimContext::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfContext) {
    return hand_out(static_cast<tsf::ITfContext*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT SimContext::RequestEditSession(TfClientId client_id, tsf::ITfEditSession* session, DWORD flags,
                                       HRESULT* result) {
  return sessions_->request(*this, client_id, session, flags, result);
}

HRESULT SimContext::GetSelection(TfEditCookie cookie, ULONG index, ULONG count, TF_SELECTION* selections,
                                 ULONG* fetched) {
  if (fetched == nullptr || (count > 0 && selections == nullptr)) return com::E_INVALIDARG;
  *fetched = 0;
  if (const HRESULT locked = check(cookie, LockMode::Read); com::failed(locked)) return locked;
  if (index != 0 && index != tsf::TF_DEFAULT_SELECTION) return com::E_INVALIDARG;
  if (count == 0) return com::S_OK;
  selections[0].range = SimRange::create(*this, selection_.get()).detach();
  selections[0].style = selection_style_;
  *fetched = 1;
  return com::S_OK;
}

HRESULT SimContext::SetSelection(TfEditCookie cookie, ULONG count, const TF_SELECTION* selections) {
  if (count != 1 || selections == nullptr) return com::E_INVALIDARG;
  if (const HRESULT locked = check(cookie, LockMode::ReadWrite); com::failed(locked)) return locked;
  const SimRange* range = SimRange::of(selections[0].range);
  if (range == nullptr || range->context() != this) return com::E_INVALIDARG;
  selection_.get() = range->anchors();
  selection_style_ = selections[0].style;
  return com::S_OK;
}

HRESULT SimContext::GetStart(TfEditCookie cookie, tsf::ITfRange** start) { return give_range(cookie, 0, start); }

HRESULT SimContext::GetEnd(TfEditCookie cookie, tsf::ITfRange** end) {
  return give_range(cookie, store_.length(), end);
}

HRESULT SimContext::GetStatus(TF_STATUS* status) {
  if (status == nullptr) return com::E_INVALIDARG;
  *status = status_;
  return com::S_OK;
}

HRESULT SimContext::GetDocumentMgr(tsf::ITfDocumentMgr** document_mgr) {
  if (document_mgr == nullptr) return com::E_INVALIDARG;
  return give_reference(document_.get(), document_mgr);
}

void SimContext::set_selection(std::size_t start, std::size_t end, TF_SELECTIONSTYLE style) {
  start = std::min(start, store_.length());
  selection_.get() = Anchors{start, std::clamp(end, start, store_.length())};
  selection_style_ = style;
}

HRESULT SimContext::give_range(TfEditCookie cookie, std::size_t at, tsf::ITfRange** range) {
  if (range == nullptr) return com::E_INVALIDARG;
  *range = nullptr;
  if (const HRESULT locked = check(cookie, LockMode::Read); com::failed(locked)) return locked;
  *range = SimRange::create(*this, Anchors{at, at}).detach();
  return com::S_OK;
}

}  // namespace tavn::sim
