// SPDX-License-Identifier: Apache-2.0
#pragma once
// The language bar of the application thread: the items text services added through the item
// manager (each held, its info read once, a sink of the bar's own advised to it when it is an
// ITfSource, and what that sink hears), and the user at the bar, who clicks a button, opens its
// menu, picks from it and reads its text, tooltip and icon. The thread manager answers
// ITfLangBarItemMgr with it.
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "sim/com_object.h"
#include "sim/langbar_menu.h"
#include "tip/tsf/langbar.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::sim {

// Where the bar shows a button and where the user's click lands on it, in screen coordinates.
inline constexpr tsf::RECT kLangBarButtonArea{1000, 700, 1024, 724};
inline constexpr tsf::POINT kLangBarClickPoint{1012, 712};

// The bar's side of one item: every OnUpdate the item sends, in order.
class LangBarItemSink final : public ComObject<tsf::ITfLangBarItemSink> {
 public:
  static ComPtr<LangBarItemSink> create();

  HRESULT QueryInterface(const IID& iid, void** out) override;
  HRESULT OnUpdate(DWORD flags) override;

  const std::vector<DWORD>& updates() const { return updates_; }

 private:
  LangBarItemSink() = default;
  std::vector<DWORD> updates_;
};

// One item on the bar as the framework saw it come and has heard from it since.
struct LangBarItemView {
  tsf::ITfLangBarItem* item = nullptr;  // the pointer AddItem was given
  HRESULT info_result = com::S_OK;      // GetInfo's, at AddItem
  tsf::TF_LANGBARITEMINFO info{};       // zeroes when GetInfo failed
  std::optional<HRESULT> advise_result;  // none: the item answers no ITfSource
  std::vector<DWORD> updates;            // the OnUpdate flags heard, in order
};

// What a button's InitMenu made of a new menu.
struct LangBarMenu {
  HRESULT result = com::S_OK;  // InitMenu's
  std::vector<LangBarMenuItem> items;
};

class LangBarItems {
 public:
  LangBarItems() = default;
  LangBarItems(const LangBarItems&) = delete;
  LangBarItems& operator=(const LangBarItems&) = delete;
  ~LangBarItems() { release_all(); }

  // ITfLangBarItemMgr. AddItem: E_INVALIDARG for null or an item on the bar already, else the
  // scripted failure (keeping nothing), else the item is kept with GetInfo's answer and, when it is
  // an ITfSource, the bar's sink advised to it; an advise that fails leaves the item on the bar.
  HRESULT add(tsf::ITfLangBarItem* item);
  // E_INVALIDARG for an item not on the bar; else the sink unadvised (when its advise succeeded)
  // and the item let go.
  HRESULT remove(tsf::ITfLangBarItem* item);

  // The next add fails with status, once.
  void fail_next_add_item(HRESULT status) { next_add_failure_ = status; }

  // The items on the bar, in the order they came.
  std::vector<LangBarItemView> items() const;
  std::optional<LangBarItemView> find(tsf::ITfLangBarItem* item) const;

  // The user at the bar, each on an item on it (E_INVALIDARG otherwise) that is a button
  // (E_NOINTERFACE otherwise); the button's own result. A left or right click:
  // OnClick(click, kLangBarClickPoint, kLangBarButtonArea).
  HRESULT click(tsf::ITfLangBarItem* item, tsf::TfLBIClick click);
  // A new RecordingMenu through InitMenu, and what the button added to it.
  LangBarMenu menu(tsf::ITfLangBarItem* item);
  // The user picked id from the menu: OnMenuSelect(id).
  HRESULT pick(tsf::ITfLangBarItem* item, UINT id);
  // What the bar shows: GetText (a button's), GetTooltipString (any item's), each BSTR freed, and
  // GetIcon's handle (the stand-in's handles need no destroying). None when the call fails or the
  // item is not there.
  std::optional<std::u16string> text(tsf::ITfLangBarItem* item) const;
  std::optional<std::u16string> tooltip(tsf::ITfLangBarItem* item) const;
  std::optional<tsf::HICON> icon(tsf::ITfLangBarItem* item) const;

  // Unadvises and lets go of every item, as the manager does when the thread's framework goes.
  void release_all();

 private:
  struct Added {
    ComPtr<tsf::ITfLangBarItem> item;
    HRESULT info_result = com::S_OK;
    tsf::TF_LANGBARITEMINFO info{};
    ComPtr<tsf::ITfSource> source;  // null when the item is none
    std::optional<HRESULT> advise_result;
    DWORD cookie = tsf::TF_INVALID_COOKIE;
    ComPtr<LangBarItemSink> sink;
  };
  const Added* find_added(tsf::ITfLangBarItem* item) const;
  // The item as a button, when it is on the bar and is one; else why not.
  std::expected<ComPtr<tsf::ITfLangBarItemButton>, HRESULT> button(tsf::ITfLangBarItem* item) const;
  static LangBarItemView view_of(const Added& added);
  static void let_go(Added added);

  std::vector<Added> added_;
  std::optional<HRESULT> next_add_failure_;
};

}  // namespace tavn::sim
