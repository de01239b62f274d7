// SPDX-License-Identifier: Apache-2.0
// The user at the language bar: clicks, a button's menu and the pick from it, and what the bar
// reads to show an item.
#include "sim/langbar_items.h"

namespace tavn::sim {
namespace {

// The BSTR's text, freed whatever the call said; none for a failed call.
std::optional<std::u16string> take_text(HRESULT status, com::BSTR text) {
  std::optional<std::u16string> taken;
  // A success with a null BSTR counts as empty text, not as none. The length comes from the BSTR
  // itself, so a null character inside the text does not cut it short.
  if (com::succeeded(status)) taken.emplace(text == nullptr ? u"" : std::u16string(text, com::SysStringLen(text)));
  // Freeing null is allowed, so a call that left the pointer unset needs no case of its own.
  com::SysFreeString(text);
  return taken;
}

}  // namespace

std::expected<ComPtr<tsf::ITfLangBarItemButton>, HRESULT> LangBarItems::button(tsf::ITfLangBarItem* item) const {
  const Added* added = find_added(item);
  if (added == nullptr) return std::unexpected(com::E_INVALIDARG);
  // The query gives the caller a reference of its own, so the button outlives a call in which it
  // takes itself off the bar.
  ComPtr<tsf::ITfLangBarItemButton> button =
      added->item.query<tsf::ITfLangBarItemButton>(tsf::IID_ITfLangBarItemButton);
  if (!button) return std::unexpected(com::E_NOINTERFACE);
  return button;
}

HRESULT LangBarItems::click(tsf::ITfLangBarItem* item, tsf::TfLBIClick click) {
  const auto clicked = button(item);
  if (!clicked) return clicked.error();
  return (*clicked)->OnClick(click, kLangBarClickPoint, &kLangBarButtonArea);
}

LangBarMenu LangBarItems::menu(tsf::ITfLangBarItem* item) {
  const auto opened = button(item);
  // The error from button() stands in for InitMenu's result, so a menu that was never opened reads
  // as a failure with no items.
  if (!opened) return LangBarMenu{opened.error(), {}};
  const ComPtr<RecordingMenu> menu = RecordingMenu::create();
  const HRESULT result = (*opened)->InitMenu(menu.get());
  // The items are copied out before the local reference to the menu goes, and whatever InitMenu
  // returned: those added before a failure are kept.
  return LangBarMenu{result, menu->items()};
}

HRESULT LangBarItems::pick(tsf::ITfLangBarItem* item, UINT id) {
  const auto picked = button(item);
  if (!picked) return picked.error();
  return (*picked)->OnMenuSelect(id);
}

std::optional<std::u16string> LangBarItems::text(tsf::ITfLangBarItem* item) const {
  const auto shown = button(item);
  if (!shown) return std::nullopt;
  com::BSTR text = nullptr;
  const HRESULT status = (*shown)->GetText(&text);
  return take_text(status, text);
}

std::optional<std::u16string> LangBarItems::tooltip(tsf::ITfLangBarItem* item) const {
  const Added* added = find_added(item);
  if (added == nullptr) return std::nullopt;
  com::BSTR tooltip = nullptr;
  // Asked of the item itself, not through button(), so an item that is no button can still give a
  // tooltip.
  const HRESULT status = added->item->GetTooltipString(&tooltip);
  return take_text(status, tooltip);
}

std::optional<tsf::HICON> LangBarItems::icon(tsf::ITfLangBarItem* item) const {
  const auto shown = button(item);
  if (!shown) return std::nullopt;
  tsf::HICON icon = 0;
  // Only a failed call gives none; a success that leaves the handle at 0 returns 0.
  if (com::failed((*shown)->GetIcon(&icon))) return std::nullopt;
  return icon;
}

}  // namespace tavn::sim
