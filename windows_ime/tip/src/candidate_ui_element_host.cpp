// SPDX-License-Identifier: Apache-2.0
#include "candidate_ui_element_host.h"

#include <new>

#include "query_interface.h"
#include "tip_log.h"

namespace tavn::tip {

namespace {

// Offers the candidate list to the application through the framework's UI element manager and
// keeps the application's answer on who draws it. Begin fills the element and registers it unless
// it is already registered, Update passes on changes while it is registered, and End withdraws it.
// An element_id_ other than kNoUiElementId is what marks it as registered. The manager is queried
// from the thread manager on each use, and a null thread manager or a failed query gives an empty
// pointer.
com::ComPtr<tsf::ITfUIElementMgr> ui_element_mgr(tsf::ITfThreadMgr* thread_mgr) {
  com::ComPtr<tsf::ITfUIElementMgr> manager;
  if (thread_mgr == nullptr || com::failed(query_interface(thread_mgr, tsf::IID_ITfUIElementMgr, manager))) {
    manager.reset();
  }
  return manager;
}

}  // namespace

bool CandidateUiElementHost::Begin(tsf::ITfThreadMgr* thread_mgr, tsf::ITfDocumentMgr* document_mgr,
                                   const std::vector<std::u16string>& candidates, std::uint32_t selection) {
  if (candidates.empty()) {
    End(thread_mgr);
    return false;
  }
  const com::ComPtr<tsf::ITfUIElementMgr> manager = ui_element_mgr(thread_mgr);
  if (!manager) {
    host_renders_ = false;
    return false;
  }
  if (!element_) {
    element_ = com::ComPtr<CCandidateListUIElement>::adopt(new (std::nothrow) CCandidateListUIElement(document_mgr));
    if (!element_) {
      host_renders_ = false;
      return false;
    }
  } else {
    (void)element_->SetDocumentMgr(document_mgr);
  }
  (void)element_->SetCandidates(candidates);
  (void)element_->SetSelection(selection);
  // The element is registered once per list, so a repeated Begin only refreshes its content and
  // repeats the answer given at registration.
  if (begun()) return host_renders_;

  // In and out value: it goes in as TRUE, and the manager turns it to FALSE when the application
  // draws the list itself.
  tsf::BOOL show = com::TRUE;
  tsf::DWORD id = kNoUiElementId;
  if (com::failed(manager->BeginUIElement(element_.get(), &show, &id))) {
    element_id_ = kNoUiElementId;
    host_renders_ = false;
    return false;
  }
  element_id_ = id;
  host_renders_ = show == com::FALSE;
  tip_log("UILess：宿主{}接管候选呈现", host_renders_ ? "" : "不");
  return host_renders_;
}

void CandidateUiElementHost::Update(tsf::ITfThreadMgr* thread_mgr, const std::vector<std::u16string>& candidates,
                                    std::uint32_t selection) {
  if (!begun() || !element_) return;
  const bool texts_changed = element_->SetCandidates(candidates);
  const bool selection_changed = element_->SetSelection(selection);
  if (!texts_changed && !selection_changed) return;
  if (const com::ComPtr<tsf::ITfUIElementMgr> manager = ui_element_mgr(thread_mgr)) {
    (void)manager->UpdateUIElement(element_id_);
  }
}

void CandidateUiElementHost::End(tsf::ITfThreadMgr* thread_mgr) {
  if (begun()) {
    if (const com::ComPtr<tsf::ITfUIElementMgr> manager = ui_element_mgr(thread_mgr)) {
      (void)manager->EndUIElement(element_id_);
    }
  }
  // Reset even when no manager could be reached, so that the next Begin registers anew.
  element_id_ = kNoUiElementId;
  host_renders_ = false;
  if (!element_) return;
  element_->Empty();
  element_.reset();
}

}  // namespace tavn::tip
