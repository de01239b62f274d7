// SPDX-License-Identifier: Apache-2.0
#pragma once
// UI elements: what a text service would draw itself (here, its candidate list), published to the
// framework's UI element manager so that an application may draw it instead.
#include "tip/com/bstr.h"
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

using UINT = std::uint32_t;

struct ITfDocumentMgr;
// Never used by the text service; named for the manager's slot order only.
struct IEnumTfUIElements;

inline constexpr IID IID_ITfUIElementMgr{0xEA1EA135, 0x19DF, 0x11D7, {0xA6, 0xD2, 0x00, 0x06, 0x5B, 0x84, 0x43, 0x5C}};
inline constexpr IID IID_ITfUIElement{0xEA1EA137, 0x19DF, 0x11D7, {0xA6, 0xD2, 0x00, 0x06, 0x5B, 0x84, 0x43, 0x5C}};
inline constexpr IID IID_ITfCandidateListUIElement{
    0xEA1EA138, 0x19DF, 0x11D7, {0xA6, 0xD2, 0x00, 0x06, 0x5B, 0x84, 0x43, 0x5C}};

// ITfCandidateListUIElement::GetUpdatedFlags: what changed since the framework last asked.
inline constexpr DWORD TF_CLUIE_DOCUMENTMGR = 0x1;
inline constexpr DWORD TF_CLUIE_COUNT = 0x2;
inline constexpr DWORD TF_CLUIE_SELECTION = 0x4;
inline constexpr DWORD TF_CLUIE_STRING = 0x8;
inline constexpr DWORD TF_CLUIE_PAGEINDEX = 0x10;
inline constexpr DWORD TF_CLUIE_CURRENTPAGE = 0x20;

struct ITfUIElement : com::IUnknown {
  // A new BSTR the caller frees.
  virtual HRESULT GetDescription(com::BSTR* description) = 0;
  virtual HRESULT GetGUID(GUID* guid) = 0;
  // Whether the text service itself draws the element.
  virtual HRESULT Show(BOOL show) = 0;
  virtual HRESULT IsShown(BOOL* shown) = 0;

 protected:
  ~ITfUIElement() = default;
};

struct ITfCandidateListUIElement : ITfUIElement {
  virtual HRESULT GetUpdatedFlags(DWORD* flags) = 0;
  virtual HRESULT GetDocumentMgr(ITfDocumentMgr** document_mgr) = 0;
  virtual HRESULT GetCount(UINT* count) = 0;
  virtual HRESULT GetSelection(UINT* index) = 0;
  // A new BSTR the caller frees.
  virtual HRESULT GetString(UINT index, com::BSTR* text) = 0;
  // The first candidate of each page into index (size entries); the number of pages into count.
  virtual HRESULT GetPageIndex(UINT* index, UINT size, UINT* page_count) = 0;
  virtual HRESULT SetPageIndex(UINT* index, UINT page_count) = 0;
  virtual HRESULT GetCurrentPage(UINT* page) = 0;

 protected:
  ~ITfCandidateListUIElement() = default;
};

struct ITfUIElementMgr : com::IUnknown {
  // show comes in TRUE and goes out FALSE when the application draws the element itself.
  virtual HRESULT BeginUIElement(ITfUIElement* element, BOOL* show, DWORD* element_id) = 0;
  virtual HRESULT UpdateUIElement(DWORD element_id) = 0;
  virtual HRESULT EndUIElement(DWORD element_id) = 0;
  virtual HRESULT GetUIElement(DWORD element_id, ITfUIElement** element) = 0;
  virtual HRESULT EnumUIElements(IEnumTfUIElements** enumerator) = 0;

 protected:
  ~ITfUIElementMgr() = default;
};

}  // namespace tavn::tsf
