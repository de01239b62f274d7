// SPDX-License-Identifier: Apache-2.0
#include "candidate_list_ui_element.h"

#include "tip_ids.h"

namespace tavn::tip {

// Keeps a candidate list that the text service fills and COM callers read. The setters store a
// value only when it differs and gather change flags in updated_flags_; GetUpdatedFlags hands
// these out and clears them, so a reader asks for the flags and then fetches what they name. The
// object lives by its reference count, which starts at one for the creator, and the last Release
// deletes it. A new object already carries the document manager flag, so the first ask reports it
// even when the manager is null.
CCandidateListUIElement::CCandidateListUIElement(tsf::ITfDocumentMgr* document_mgr)
    : document_mgr_(document_mgr), updated_flags_(tsf::TF_CLUIE_DOCUMENTMGR) {}

CCandidateListUIElement::~CCandidateListUIElement() = default;

com::HRESULT CCandidateListUIElement::QueryInterface(const com::IID& iid, void** out) noexcept {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid != com::IID_IUnknown && iid != tsf::IID_ITfUIElement && iid != tsf::IID_ITfCandidateListUIElement) {
    return com::E_NOINTERFACE;
  }
  // One vtable serves all three: ITfCandidateListUIElement begins with the other two.
  *out = static_cast<tsf::ITfCandidateListUIElement*>(this);
  AddRef();
  return com::S_OK;
}

com::ULONG CCandidateListUIElement::AddRef() noexcept { return references_.fetch_add(1) + 1; }

com::ULONG CCandidateListUIElement::Release() noexcept {
  // fetch_sub returns the count before the call. The result is kept in a local because another
  // thread may change references_ at once, and because no member may be touched after the delete.
  const com::ULONG left = references_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

com::HRESULT CCandidateListUIElement::GetDescription(com::BSTR* description) noexcept {
  if (description == nullptr) return com::E_INVALIDARG;
  *description = com::SysAllocString(kCandidateListDescription);
  // The string is a fresh copy that the caller frees.
  return *description == nullptr ? com::E_OUTOFMEMORY : com::S_OK;
}

com::HRESULT CCandidateListUIElement::GetGUID(com::GUID* guid) noexcept {
  if (guid == nullptr) return com::E_INVALIDARG;
  *guid = kTextServiceClsid;
  return com::S_OK;
}

com::HRESULT CCandidateListUIElement::Show(tsf::BOOL show) noexcept {
  // Any nonzero value is stored as TRUE. No update flag is added, as this is the application's
  // change and not the text service's.
  shown_ = show != com::FALSE ? com::TRUE : com::FALSE;
  return com::S_OK;
}

com::HRESULT CCandidateListUIElement::IsShown(tsf::BOOL* shown) noexcept {
  if (shown == nullptr) return com::E_INVALIDARG;
  *shown = shown_;
  return com::S_OK;
}

com::HRESULT CCandidateListUIElement::GetUpdatedFlags(tsf::DWORD* flags) noexcept {
  if (flags == nullptr) return com::E_INVALIDARG;
  *flags = updated_flags_;
  // A second ask with no change in between gets 0.
  updated_flags_ = 0;
  return com::S_OK;
}

com::HRESULT CCandidateListUIElement::GetDocumentMgr(tsf::ITfDocumentMgr** document_mgr) noexcept {
  if (document_mgr == nullptr) return com::E_INVALIDARG;
  *document_mgr = nullptr;
  if (!document_mgr_) return com::E_FAIL;
  // This reference is the caller's to release.
  document_mgr_->AddRef();
  *document_mgr = document_mgr_.get();
  return com::S_OK;
}

com::HRESULT CCandidateListUIElement::GetCount(tsf::UINT* count) noexcept {
  if (count == nullptr) return com::E_INVALIDARG;
  *count = static_cast<tsf::UINT>(candidates_.size());
  return com::S_OK;
}

com::HRESULT CCandidateListUIElement::GetSelection(tsf::UINT* index) noexcept {
  if (index == nullptr) return com::E_INVALIDARG;
  *index = selection_;
  return com::S_OK;
}

com::HRESULT CCandidateListUIElement::GetString(tsf::UINT index, com::BSTR* text) noexcept {
  if (text == nullptr) return com::E_INVALIDARG;
  *text = nullptr;
  // With no candidates even index 0 is refused.
  if (index >= candidates_.size()) return com::E_INVALIDARG;
  const std::u16string& candidate = candidates_[index];
  *text = com::SysAllocStringLen(candidate.data(), static_cast<std::uint32_t>(candidate.size()));
  return *text == nullptr ? com::E_OUTOFMEMORY : com::S_OK;
}

com::HRESULT CCandidateListUIElement::GetPageIndex(tsf::UINT* index, tsf::UINT size, tsf::UINT* page_count) noexcept {
  if (page_count == nullptr) return com::E_INVALIDARG;
  *page_count = 1;
  // A caller asking only for the number of pages passes no array.
  if (index == nullptr) return com::S_OK;
  // The array needs room for the one page's start.
  if (size == 0) return com::E_INVALIDARG;
  // The page starts at candidate 0; an empty list is also reported as one page.
  index[0] = 0;
  return com::S_OK;
}

// The single page is fixed, so an application's own paging is refused.
com::HRESULT CCandidateListUIElement::SetPageIndex(tsf::UINT*, tsf::UINT) noexcept { return com::E_NOTIMPL; }

com::HRESULT CCandidateListUIElement::GetCurrentPage(tsf::UINT* page) noexcept {
  if (page == nullptr) return com::E_INVALIDARG;
  *page = 0;
  return com::S_OK;
}

bool CCandidateListUIElement::SetDocumentMgr(tsf::ITfDocumentMgr* document_mgr) {
  if (document_mgr == document_mgr_.get()) return false;
  // Takes a reference to the new manager and lets the old one go; null leaves the list with none.
  document_mgr_ = com::ComPtr<tsf::ITfDocumentMgr>(document_mgr);
  updated_flags_ |= tsf::TF_CLUIE_DOCUMENTMGR;
  return true;
}

bool CCandidateListUIElement::SetCandidates(const std::vector<std::u16string>& candidates) {
  if (candidates == candidates_) return false;
  candidates_ = candidates;
  // Both flags go out for any difference: from {a, b} to {a, c} the count is flagged too, though
  // it is still 2. The selection is left to SetSelection.
  updated_flags_ |= tsf::TF_CLUIE_COUNT | tsf::TF_CLUIE_STRING;
  return true;
}

bool CCandidateListUIElement::SetSelection(std::uint32_t selection) {
  if (selection == selection_) return false;
  selection_ = selection;
  updated_flags_ |= tsf::TF_CLUIE_SELECTION;
  return true;
}

// Adds the flags without comparing, unlike the setters, so a list that was already empty reports
// them again. shown_ keeps its value.
void CCandidateListUIElement::Empty() {
  candidates_.clear();
  selection_ = 0;
  updated_flags_ |= tsf::TF_CLUIE_COUNT | tsf::TF_CLUIE_SELECTION | tsf::TF_CLUIE_STRING;
  // Lets the document manager go now, even if an application holds this element for longer.
  document_mgr_.reset();
  updated_flags_ |= tsf::TF_CLUIE_DOCUMENTMGR;
}

}  // namespace tavn::tip
