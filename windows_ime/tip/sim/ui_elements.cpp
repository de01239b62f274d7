// SPDX-License-Identifier: Apache-2.0
#include "sim/ui_elements.h"

#include <algorithm>

#include "tip/com/bstr.h"
#include "tip/tsf/document.h"

namespace tavn::sim {

namespace {

// More is a broken element: the view stops there.
constexpr std::uint32_t kMostCandidatesRead = 4096;

// The BSTR's text, freed; empty for a failed call.
std::u16string take_text(HRESULT status, com::BSTR text) {
  // Stays empty for a failed call or a null string, so the caller needs no check of its own.
  std::u16string taken;
  // The length comes from the BSTR itself, so a null character inside the text doesn't cut it
  // short.
  if (com::succeeded(status) && text != nullptr) taken.assign(text, com::SysStringLen(text));
  // Runs on failure as well; SysFreeString accepts null.
  com::SysFreeString(text);
  return taken;
}

}  // namespace

std::optional<CandidateListView> read_candidate_list(tsf::ITfUIElement* element, DWORD id) {
  if (element == nullptr) return std::nullopt;
  void* raw = nullptr;
  if (com::failed(element->QueryInterface(tsf::IID_ITfCandidateListUIElement, &raw)) || raw == nullptr) {
    return std::nullopt;
  }
  // Takes over the reference QueryInterface added, so it is released on every way out from here.
  const auto list = ComPtr<tsf::ITfCandidateListUIElement>::adopt(static_cast<tsf::ITfCandidateListUIElement*>(raw));
  CandidateListView view;
  view.id = id;
  com::BSTR description = nullptr;
  const HRESULT described = list->GetDescription(&description);
  view.description = take_text(described, description);
  tsf::UINT count = 0;
  // A failed count reads as no candidates; the rest of the view is still filled in.
  if (com::failed(list->GetCount(&count))) count = 0;
  // A count of 5000 gives 4096 entries.
  for (tsf::UINT index = 0; index < std::min(count, kMostCandidatesRead); ++index) {
    com::BSTR text = nullptr;
    const HRESULT status = list->GetString(index, &text);
    if (com::failed(status)) {
      com::SysFreeString(text);
      // Stops rather than skips, so entry n of candidates is always the element's string n, and
      // selection counts by the same index.
      break;
    }
    view.candidates.push_back(take_text(status, text));
  }
  tsf::UINT selection = 0;
  if (com::succeeded(list->GetSelection(&selection))) view.selection = selection;
  BOOL shown = com::FALSE;
  view.shown = com::succeeded(list->IsShown(&shown)) && shown != com::FALSE;
  ComPtr<tsf::ITfDocumentMgr> document;
  // Only the address outlives this call, as the reference goes with document: compare it, never
  // dereference it.
  if (com::succeeded(list->GetDocumentMgr(document.put()))) view.document = document.get();
  return view;
}

HRESULT UiElements::begin(tsf::ITfUIElement* element, BOOL* show, DWORD* id) {
  if (element == nullptr || show == nullptr || id == nullptr) return com::E_INVALIDARG;
  *id = kInvalidUiElementId;
  // Fails once: the status is reset before it is returned, and no id is used up.
  if (next_begin_failure_) {
    const HRESULT failure = *next_begin_failure_;
    next_begin_failure_.reset();
    return failure;
  }
  const DWORD given = next_id_++;
  // Ids run from 1 to 0xFFFFFFFE and then start at 1 again, so neither 0 nor the invalid id is
  // given.
  if (next_id_ == kInvalidUiElementId) next_id_ = 1;
  begun_.push_back(Begun{given, ComPtr<tsf::ITfUIElement>(element)});
  last_read_ = read_candidate_list(element, given);
  // An element that is no candidate list reads as none, so the caller's *show stays.
  if (host_draws_candidates_ && last_read_) *show = com::FALSE;
  *id = given;
  ++begin_count_;
  return com::S_OK;
}

HRESULT UiElements::update(DWORD id) {
  const Begun* begun = find(id);
  if (begun == nullptr) return com::E_INVALIDARG;
  last_read_ = read_candidate_list(begun->element.get(), id);
  ++update_count_;
  return com::S_OK;
}

// Leaves last_read_ alone: it still tells the latest begin or update after the element has gone.
HRESULT UiElements::end(DWORD id) {
  const auto it = std::find_if(begun_.begin(), begun_.end(), [id](const Begun& held) { return held.id == id; });
  if (it == begun_.end()) return com::E_INVALIDARG;
  // Released after it left the list: its release may run the text service's code.
  const ComPtr<tsf::ITfUIElement> ended = std::move(it->element);
  begun_.erase(it);
  ++end_count_;
  return com::S_OK;
}

HRESULT UiElements::get(DWORD id, tsf::ITfUIElement** element) const {
  if (element == nullptr) return com::E_INVALIDARG;
  *element = nullptr;
  const Begun* begun = find(id);
  if (begun == nullptr) return com::E_INVALIDARG;
  return give_reference(begun->element.get(), element);
}

std::optional<CandidateListView> UiElements::current() const {
  // Newest first, passing over elements that are no candidate list: with a list begun before some
  // other element, the list is returned.
  for (auto it = begun_.rbegin(); it != begun_.rend(); ++it) {
    if (std::optional<CandidateListView> view = read_candidate_list(it->element.get(), it->id)) return view;
  }
  return std::nullopt;
}

const UiElements::Begun* UiElements::find(DWORD id) const {
  for (const Begun& held : begun_) {
    // Points into begun_, so it is good only until a begin, end or release_all changes the vector.
    if (held.id == id) return &held;
  }
  return nullptr;
}

}  // namespace tavn::sim
