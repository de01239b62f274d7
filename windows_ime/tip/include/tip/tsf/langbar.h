// SPDX-License-Identifier: Apache-2.0
#pragma once
// The language bar: a button a text service adds to it (an icon, a text, a tooltip, a click and a
// menu) and the manager of the thread that shows it.
#include <cstdint>

#include "tip/com/bstr.h"
#include "tip/tsf/context_view.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

// An icon as the window system numbers its handles; 0 is none. The caller owns it.
using HICON = std::uint64_t;
using HBITMAP = std::uint64_t;
using UINT = std::uint32_t;

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

struct TF_LANGBARITEMINFO {
  com::GUID clsidService{};
  com::GUID guidItem{};
  DWORD dwStyle = 0;
  ULONG ulSort = 0;
  char16_t szDescription[32] = {};
};

inline constexpr DWORD TF_LBI_STYLE_SHOWNINTRAY = 0x2;
inline constexpr DWORD TF_LBI_STYLE_BTN_BUTTON = 0x10000;
inline constexpr DWORD TF_LBI_STYLE_BTN_MENU = 0x20000;

// What OnUpdate says changed.
inline constexpr DWORD TF_LBI_ICON = 0x1;
inline constexpr DWORD TF_LBI_TEXT = 0x2;
inline constexpr DWORD TF_LBI_TOOLTIP = 0x4;
inline constexpr DWORD TF_LBI_STATUS = 0x10000;

enum TfLBIClick : std::int32_t { TF_LBI_CLK_RIGHT = 1, TF_LBI_CLK_LEFT = 2 };

// AddMenuItem's flags.
inline constexpr DWORD TF_LBMENUF_CHECKED = 0x1;
inline constexpr DWORD TF_LBMENUF_SUBMENU = 0x2;
inline constexpr DWORD TF_LBMENUF_SEPARATOR = 0x4;
inline constexpr DWORD TF_LBMENUF_RADIOCHECKED = 0x8;
inline constexpr DWORD TF_LBMENUF_GRAYED = 0x10;

inline constexpr HRESULT CONNECT_E_ADVISELIMIT = com::hresult(0x80040201U);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = com::hresult(0x80040202U);

struct ITfMenu : com::IUnknown {
  // submenu: the new item's own menu when flags has TF_LBMENUF_SUBMENU (may be null otherwise).
  virtual HRESULT AddMenuItem(UINT id, DWORD flags, HBITMAP bitmap, HBITMAP mask, const char16_t* text, ULONG length,
                              ITfMenu** submenu) = 0;

 protected:
  ~ITfMenu() = default;
};

struct ITfLangBarItem : com::IUnknown {
  virtual HRESULT GetInfo(TF_LANGBARITEMINFO* info) = 0;
  virtual HRESULT GetStatus(DWORD* status) = 0;
  virtual HRESULT Show(BOOL show) = 0;
  virtual HRESULT GetTooltipString(com::BSTR* tooltip) = 0;

 protected:
  ~ITfLangBarItem() = default;
};

struct ITfLangBarItemButton : ITfLangBarItem {
  virtual HRESULT OnClick(TfLBIClick click, POINT point, const RECT* area) = 0;
  virtual HRESULT InitMenu(ITfMenu* menu) = 0;
  virtual HRESULT OnMenuSelect(UINT id) = 0;
  virtual HRESULT GetIcon(HICON* icon) = 0;
  virtual HRESULT GetText(com::BSTR* text) = 0;

 protected:
  ~ITfLangBarItemButton() = default;
};

// The framework's side of one item: told what to ask the item again.
struct ITfLangBarItemSink : com::IUnknown {
  virtual HRESULT OnUpdate(DWORD flags) = 0;

 protected:
  ~ITfLangBarItemSink() = default;
};

struct ITfLangBarItemMgr : com::IUnknown {
  virtual HRESULT AddItem(ITfLangBarItem* item) = 0;
  virtual HRESULT RemoveItem(ITfLangBarItem* item) = 0;

 protected:
  ~ITfLangBarItemMgr() = default;
};

inline constexpr IID IID_ITfLangBarItem{0x73540D69, 0xEDEB, 0x4EE9, {0x96, 0xC9, 0x23, 0xAA, 0x30, 0xB2, 0x59, 0x16}};
inline constexpr IID IID_ITfLangBarItemButton{0x28C7F1D0, 0xDE25, 0x11D2, {0xAF, 0xDD, 0x00, 0x10, 0x5A, 0x27, 0x99, 0xB5}};
inline constexpr IID IID_ITfLangBarItemSink{0x57DBE1A0, 0xDE25, 0x11D2, {0xAF, 0xDD, 0x00, 0x10, 0x5A, 0x27, 0x99, 0xB5}};
inline constexpr IID IID_ITfLangBarItemMgr{0xBA468C55, 0x9956, 0x4FB1, {0xA5, 0x9D, 0x52, 0xA7, 0xDD, 0x7C, 0xC6, 0xAA}};
inline constexpr IID IID_ITfMenu{0x6F8A98E4, 0xAAA0, 0x4F15, {0x8C, 0x5B, 0x07, 0xE0, 0xDF, 0x0A, 0x3D, 0xD8}};

}  // namespace tavn::tsf
