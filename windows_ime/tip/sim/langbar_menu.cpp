// SPDX-License-Identifier: Apache-2.0
#include "sim/langbar_menu.h"

namespace tavn::sim {

// Records a menu as a tree: AddMenuItem appends an entry, creating a child RecordingMenu for one
// that asks for a submenu, and items() walks the tree into plain values. The child is filled later
// through the pointer handed out, so its content is read only when items() is called.
ComPtr<RecordingMenu> RecordingMenu::create() { return ComPtr<RecordingMenu>::adopt(new RecordingMenu); }

HRESULT RecordingMenu::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid != com::IID_IUnknown && iid != tsf::IID_ITfMenu) return com::E_NOINTERFACE;
  return hand_out(static_cast<tsf::ITfMenu*>(this), out);
}

HRESULT RecordingMenu::AddMenuItem(UINT id, DWORD flags, tsf::HBITMAP, tsf::HBITMAP, const char16_t* text,
                                   ULONG length, tsf::ITfMenu** submenu) {
  const bool wants_submenu = (flags & tsf::TF_LBMENUF_SUBMENU) != 0;
  if (text == nullptr && length != 0) return com::E_INVALIDARG;
  if (wants_submenu && submenu == nullptr) return com::E_INVALIDARG;
  // A null text of length 0 becomes an empty string. Otherwise exactly length units are copied, so
  // the text needs no terminator.
  Added added{LangBarMenuItem{id, flags, text == nullptr ? std::u16string() : std::u16string(text, length), {}}, {}};
  if (wants_submenu) {
    // The entry and the caller each hold a reference, so the submenu can still be read after the
    // button has released its own.
    added.submenu = create();
    (void)give_reference(static_cast<tsf::ITfMenu*>(added.submenu.get()), submenu);
  } else if (submenu != nullptr) {
    *submenu = nullptr;
  }
  added_.push_back(std::move(added));
  return com::S_OK;
}

std::vector<LangBarMenuItem> RecordingMenu::items() const {
  std::vector<LangBarMenuItem> items;
  for (const Added& added : added_) {
    LangBarMenuItem item = added.item;
    if (added.submenu) item.submenu = added.submenu->items();
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace tavn::sim
