// SPDX-License-Identifier: Apache-2.0
#pragma once
// The menu the language bar hands a button's InitMenu: it writes down each item the button adds
// (its id, flags and text; the bitmaps are not drawn, so not kept) and gives a submenu of the same
// kind to an item that asks for one.
#include <string>
#include <vector>

#include "sim/com_object.h"
#include "tip/tsf/langbar.h"

namespace tavn::sim {

using tsf::DWORD;
using tsf::UINT;

struct LangBarMenuItem {
  UINT id = 0;
  DWORD flags = 0;  // TF_LBMENUF_*
  std::u16string text;
  std::vector<LangBarMenuItem> submenu;  // what the button added to the item's submenu
  friend bool operator==(const LangBarMenuItem&, const LangBarMenuItem&) = default;
};

class RecordingMenu final : public ComObject<tsf::ITfMenu> {
 public:
  static ComPtr<RecordingMenu> create();

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // E_INVALIDARG for a null text with a length, or TF_LBMENUF_SUBMENU without a submenu pointer;
  // without the flag *submenu (when given) goes out null.
  HRESULT AddMenuItem(UINT id, DWORD flags, tsf::HBITMAP bitmap, tsf::HBITMAP mask, const char16_t* text,
                      ULONG length, tsf::ITfMenu** submenu) override;

  // The items added so far, in order, each with its submenu's items as they are now.
  std::vector<LangBarMenuItem> items() const;

 private:
  RecordingMenu() = default;

  struct Added {
    LangBarMenuItem item;  // its submenu is read from the menu below when asked
    ComPtr<RecordingMenu> submenu;
  };
  std::vector<Added> added_;
};

}  // namespace tavn::sim
