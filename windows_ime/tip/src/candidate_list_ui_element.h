// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate list as the framework's UI element manager publishes it: an application that
// draws candidate lists itself reads the texts and the selection from here. The text service
// fills it; the application only reads it (and may say whether it is shown).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "module_counts.h"
#include "tip/com/com_ptr.h"
#include "tip/tsf/document.h"
#include "tip/tsf/ui_element.h"

namespace tavn::tip {

inline constexpr char16_t kCandidateListDescription[] = u"Tavn Type 候选列表";

class CCandidateListUIElement final : public tsf::ITfCandidateListUIElement {
 public:
  // The list of this document manager (null: none); the framework hears of it at the first ask.
  explicit CCandidateListUIElement(tsf::ITfDocumentMgr* document_mgr);

  com::HRESULT QueryInterface(const com::IID& iid, void** out) noexcept override;
  com::ULONG AddRef() noexcept override;
  com::ULONG Release() noexcept override;

  // ITfUIElement
  com::HRESULT GetDescription(com::BSTR* description) noexcept override;
  com::HRESULT GetGUID(com::GUID* guid) noexcept override;
  com::HRESULT Show(tsf::BOOL show) noexcept override;
  com::HRESULT IsShown(tsf::BOOL* shown) noexcept override;

  // ITfCandidateListUIElement. The flags are handed out once: asking clears them.
  com::HRESULT GetUpdatedFlags(tsf::DWORD* flags) noexcept override;
  // E_FAIL when the list belongs to no document manager.
  com::HRESULT GetDocumentMgr(tsf::ITfDocumentMgr** document_mgr) noexcept override;
  com::HRESULT GetCount(tsf::UINT* count) noexcept override;
  com::HRESULT GetSelection(tsf::UINT* index) noexcept override;
  // E_INVALIDARG for an index at or past the count.
  com::HRESULT GetString(tsf::UINT index, com::BSTR* text) noexcept override;
  // Every candidate is on one page, the first.
  com::HRESULT GetPageIndex(tsf::UINT* index, tsf::UINT size, tsf::UINT* page_count) noexcept override;
  com::HRESULT SetPageIndex(tsf::UINT* index, tsf::UINT page_count) noexcept override;
  com::HRESULT GetCurrentPage(tsf::UINT* page) noexcept override;

  // The text service's side. Each change adds its update flag; the same value changes nothing.
  // True when it changed.
  bool SetDocumentMgr(tsf::ITfDocumentMgr* document_mgr);
  bool SetCandidates(const std::vector<std::u16string>& candidates);
  bool SetSelection(std::uint32_t selection);
  // No candidates, selection 0 and no document manager, every flag of the change added: what an
  // application still holding the element reads once the list has gone.
  void Empty();

  tsf::ITfDocumentMgr* document_mgr() const { return document_mgr_.get(); }
  const std::vector<std::u16string>& candidates() const { return candidates_; }
  std::uint32_t selection() const { return selection_; }

 private:
  // Virtual so the deleting destructor follows the interface's slots; only Release deletes.
  virtual ~CCandidateListUIElement();

  CountedObject counted_;
  std::atomic<com::ULONG> references_{1};  // the creator's
  com::ComPtr<tsf::ITfDocumentMgr> document_mgr_;
  std::vector<std::u16string> candidates_;
  std::uint32_t selection_ = 0;
  tsf::BOOL shown_ = com::FALSE;
  tsf::DWORD updated_flags_ = 0;
};

}  // namespace tavn::tip
