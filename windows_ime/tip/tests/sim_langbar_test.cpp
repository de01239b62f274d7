// SPDX-License-Identifier: Apache-2.0
// The simulated language bar: the item manager a text service adds its button through, and the
// user clicking the button, opening its menu and reading what it shows.
#include <gtest/gtest.h>
#include <malloc.h>  // mallinfo2: strings left unfreed show in the heap

#include <optional>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/langbar_items.h"
#include "sim_test_button.h"

namespace tavn::sim {
namespace {

using fixtures::TestButton;

constexpr GUID kItemGuid{0x3A8F02C1, 0x77B4, 0x4D3E, {0x9A, 0x11, 0x5C, 0x20, 0x6B, 0x41, 0x08, 0xE7}};

// Gets the item manager the way a text service does, by querying the thread manager's COM
// interface, so the tests also go through that QueryInterface.
ComPtr<tsf::ITfLangBarItemMgr> manager_of(SimHost& host) {
  return ComPtr<tsf::ITfThreadMgr>(host.thread_mgr()).query<tsf::ITfLangBarItemMgr>(tsf::IID_ITfLangBarItemMgr);
}

// The references the bar's sink has left once its button and the bar let go, but for the
// button's kept one.
ULONG sink_references(const TestButton& button) {
  // The count is on the concrete sink class, not on the interface the button stores. A missing or
  // foreign sink gives 0, so a test expecting 1 fails instead of crashing.
  const auto* sink = dynamic_cast<const LangBarItemSink*>(button.kept_sink.get());
  return sink == nullptr ? 0 : sink->reference_count();
}

// Members are destroyed in reverse order, so the button and manager references are dropped before
// the host goes away.
class SimLangBar : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = manager_of(host);
    ASSERT_TRUE(manager);
    // The info has to be filled in before a test calls add(), because the bar reads it during
    // AddItem and not again.
    button->info.guidItem = kItemGuid;
    button->info.dwStyle = tsf::TF_LBI_STYLE_BTN_BUTTON | tsf::TF_LBI_STYLE_SHOWNINTRAY;
    button->info.ulSort = 3;
    button->info.szDescription[0] = u'T';
  }
  // Adds the button, which must be kept.
  void add() { ASSERT_EQ(manager->AddItem(button->item()), com::S_OK); }

  SimHost host;
  ComPtr<tsf::ITfLangBarItemMgr> manager;
  ComPtr<TestButton> button = TestButton::make();
};

TEST_F(SimLangBar, TheThreadManagerIsTheItemManagerUnlessTheHostHasNone) {
  // COM identity rule: two interface pointers belong to one object when querying both for IUnknown
  // gives the same address. The cast goes through ITfThreadMgr to pick one definite IUnknown base.
  const auto identity = manager.query<IUnknown>(com::IID_IUnknown);
  EXPECT_EQ(identity.get(), static_cast<IUnknown*>(static_cast<tsf::ITfThreadMgr*>(&host.thread_manager())));
  host.thread_manager().set_langbar_mgr_present(false);
  // Starts non-null so that the nullptr check below proves the refused query cleared it.
  void* out = &host;
  EXPECT_EQ(host.thread_mgr()->QueryInterface(tsf::IID_ITfLangBarItemMgr, &out), com::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  host.thread_manager().set_langbar_mgr_present(true);
  EXPECT_TRUE(manager_of(host));
}

TEST_F(SimLangBar, AnAddedItemIsHeldItsInfoReadOnceAndTheBarsSinkHearsItsUpdates) {
  // Counts are compared with this baseline rather than with fixed numbers, as the fixture already
  // holds references of its own.
  const ULONG before = button->reference_count();
  add();
  EXPECT_GT(button->reference_count(), before);
  EXPECT_EQ(button->info_reads, 1);
  // The bar subscribes through the item's connection point for the language bar sink, once per
  // added item.
  EXPECT_EQ(button->advised, std::vector<IID>{tsf::IID_ITfLangBarItemSink});
  ASSERT_TRUE(button->bar_sink);

  // Each OnUpdate call becomes one entry in the view's updates, in call order. Flags combined in a
  // single call stay together in one entry.
  ASSERT_EQ(button->bar_sink->OnUpdate(tsf::TF_LBI_TEXT), com::S_OK);
  ASSERT_EQ(button->bar_sink->OnUpdate(tsf::TF_LBI_ICON | tsf::TF_LBI_TOOLTIP), com::S_OK);
  const std::vector<LangBarItemView> items = host.langbar().items();
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].item, button->item());
  EXPECT_EQ(items[0].info_result, com::S_OK);
  EXPECT_EQ(items[0].info.guidItem, kItemGuid);
  EXPECT_EQ(items[0].info.dwStyle, tsf::TF_LBI_STYLE_BTN_BUTTON | tsf::TF_LBI_STYLE_SHOWNINTRAY);
  EXPECT_EQ(items[0].info.ulSort, 3U);
  EXPECT_EQ(std::u16string(items[0].info.szDescription), u"T");
  EXPECT_EQ(items[0].advise_result, std::optional<HRESULT>(com::S_OK));
  EXPECT_EQ(items[0].updates, (std::vector<DWORD>{tsf::TF_LBI_TEXT, tsf::TF_LBI_ICON | tsf::TF_LBI_TOOLTIP}));
  EXPECT_EQ(button->info_reads, 1) << "the info is read at AddItem only";

  EXPECT_EQ(manager->RemoveItem(button->item()), com::S_OK);
  // The bar must hand back the cookie the advise gave it, as that is how the button knows which
  // sink to drop.
  EXPECT_EQ(button->unadvised, std::vector<DWORD>{TestButton::kCookie});
  EXPECT_FALSE(button->bar_sink);
  EXPECT_EQ(button->reference_count(), before);
  // The one reference left is the button's kept_sink, which it holds on to so that the count can
  // still be read after the unadvise.
  EXPECT_EQ(sink_references(*button), 1U) << "the bar let go of its sink";
  EXPECT_TRUE(host.langbar().items().empty());
  EXPECT_FALSE(host.langbar().find(button->item()));
  EXPECT_EQ(manager->RemoveItem(button->item()), com::E_INVALIDARG) << "removed already";
}

TEST_F(SimLangBar, AddItemRefusesNullAnItemAlreadyOnTheBarAndAScriptedFailureOnce) {
  // Refused calls must leave this count unchanged: a reference taken before the check and not
  // returned would show here.
  const ULONG before = button->reference_count();
  EXPECT_EQ(manager->AddItem(nullptr), com::E_INVALIDARG);
  EXPECT_EQ(manager->RemoveItem(nullptr), com::E_INVALIDARG);
  EXPECT_EQ(manager->RemoveItem(button->item()), com::E_INVALIDARG) << "never added";

  // The scripted failure takes effect before the item is touched: no reference is kept, no info is
  // read and no sink is advised.
  host.langbar().fail_next_add_item(com::E_OUTOFMEMORY);
  EXPECT_EQ(manager->AddItem(button->item()), com::E_OUTOFMEMORY);
  EXPECT_EQ(button->reference_count(), before);
  EXPECT_EQ(button->info_reads, 0);
  EXPECT_TRUE(button->advised.empty());
  EXPECT_TRUE(host.langbar().items().empty());

  // The same button is accepted now, which shows that the scripted failure was used up by one
  // call.
  add();
  // Taken after the successful add, so it includes the bar's references. The duplicate AddItem
  // must neither add to them nor repeat the info read and the advise.
  const ULONG held = button->reference_count();
  EXPECT_EQ(manager->AddItem(button->item()), com::E_INVALIDARG) << "on the bar already";
  EXPECT_EQ(button->reference_count(), held);
  EXPECT_EQ(button->info_reads, 1);
  EXPECT_EQ(button->advised.size(), 1U);
  EXPECT_EQ(host.langbar().items().size(), 1U);
}

TEST_F(SimLangBar, TheAdvisesResultIsKeptAndOnlyASucceededAdviseIsUndone) {
  // kept is the advise result the view should show, with nullopt meaning that no advise was tried.
  // unadvised lists the cookies expected back after removal.
  struct Case {
    const char* name;
    bool is_source;
    HRESULT advise_result;
    std::optional<HRESULT> kept;
    std::vector<DWORD> unadvised;
  };
  // A failed advise gave no valid cookie, so nothing may be unadvised for it. Neither a failed
  // advise nor an item without ITfSource makes AddItem itself fail.
  const Case cases[] = {
      {"advised", true, com::S_OK, com::S_OK, {TestButton::kCookie}},
      {"the advise fails", true, com::E_FAIL, com::E_FAIL, {}},
      {"no ITfSource", false, com::S_OK, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ComPtr<TestButton> item = TestButton::make();
    // Both settings must be in place before AddItem, which is when the bar looks for ITfSource and
    // advises.
    item->is_source = c.is_source;
    item->advise_result = c.advise_result;
    const ULONG before = item->reference_count();
    ASSERT_EQ(manager->AddItem(item->item()), com::S_OK);
    const std::optional<LangBarItemView> view = host.langbar().find(item->item());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->advise_result, c.kept);
    EXPECT_EQ(manager->RemoveItem(item->item()), com::S_OK);
    EXPECT_EQ(item->unadvised, c.unadvised);
    // Holds for all three cases, so the paths that skip the unadvise still release what they took.
    EXPECT_EQ(item->reference_count(), before);
  }
}

TEST_F(SimLangBar, AnItemWhoseInfoFailsIsOnTheBarWithNoInfo) {
  // A failing info read does not keep the item off the bar. The view records the failure with a
  // zeroed info, and the sink is advised all the same.
  button->info_result = com::E_NOTIMPL;
  add();
  const std::optional<LangBarItemView> view = host.langbar().find(button->item());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->info_result, com::E_NOTIMPL);
  EXPECT_EQ(view->info.guidItem, GUID{});
  EXPECT_EQ(view->advise_result, std::optional<HRESULT>(com::S_OK));
}

TEST_F(SimLangBar, TheThreadManagerLettingGoOfEverythingUnadvisesAndReleasesTheItems) {
  const ULONG before = button->reference_count();
  add();
  // Has to clean up as RemoveItem does: unadvise with the cookie, release the sink and the item,
  // and empty the list.
  host.thread_manager().release_everything();
  EXPECT_EQ(button->unadvised, std::vector<DWORD>{TestButton::kCookie});
  EXPECT_EQ(button->reference_count(), before);
  EXPECT_EQ(sink_references(*button), 1U);
  EXPECT_TRUE(host.langbar().items().empty());
}

TEST_F(SimLangBar, ClicksMenusAndPicksReachTheButtonWithItsResultsReturned) {
  add();
  // A failing click is still recorded by the button, so clicks holds two entries after this pair.
  button->click_result = com::E_FAIL;
  EXPECT_EQ(host.langbar().click(button->item(), tsf::TF_LBI_CLK_LEFT), com::E_FAIL);
  button->click_result = com::S_OK;
  EXPECT_EQ(host.langbar().click(button->item(), tsf::TF_LBI_CLK_RIGHT), com::S_OK);
  ASSERT_EQ(button->clicks.size(), 2U);
  EXPECT_EQ(button->clicks[0].click, tsf::TF_LBI_CLK_LEFT);
  EXPECT_EQ(button->clicks[1].click, tsf::TF_LBI_CLK_RIGHT);
  // The bar supplies the point and the button's area itself, since click() takes just the item and
  // which mouse button was used.
  EXPECT_EQ(button->clicks[1].point.x, kLangBarClickPoint.x);
  EXPECT_EQ(button->clicks[1].point.y, kLangBarClickPoint.y);
  EXPECT_TRUE(button->clicks[1].had_area);
  EXPECT_EQ(button->clicks[1].area, kLangBarButtonArea);

  button->pick_result = com::E_INVALIDARG;
  EXPECT_EQ(host.langbar().pick(button->item(), 7), com::E_INVALIDARG);
  EXPECT_EQ(button->picks, std::vector<tsf::UINT>{7});

  // An item the bar does not have, and one that is no button, are never called.
  const ComPtr<TestButton> stranger = TestButton::make();
  const ComPtr<TestButton> plain = TestButton::make();
  plain->is_button = false;
  ASSERT_EQ(manager->AddItem(plain->item()), com::S_OK);
  struct Case {
    TestButton* item;
    HRESULT expected;
  };
  // The two refusals differ: E_INVALIDARG for an item that was not added, E_NOINTERFACE for one
  // that is on the bar but does not offer the button interface. Text and icon carry no result
  // code, so both cases read as nullopt.
  for (const Case& c : {Case{stranger.get(), com::E_INVALIDARG}, Case{plain.get(), com::E_NOINTERFACE}}) {
    EXPECT_EQ(host.langbar().click(c.item->item(), tsf::TF_LBI_CLK_LEFT), c.expected);
    EXPECT_EQ(host.langbar().pick(c.item->item(), 1), c.expected);
    EXPECT_EQ(host.langbar().menu(c.item->item()).result, c.expected);
    EXPECT_EQ(host.langbar().text(c.item->item()), std::nullopt);
    EXPECT_EQ(host.langbar().icon(c.item->item()), std::nullopt);
    EXPECT_TRUE(c.item->clicks.empty() && c.item->picks.empty() && c.item->menus.empty());
  }
  EXPECT_EQ(host.langbar().tooltip(plain->item()), std::u16string(u"Tavn")) << "any item has a tooltip";
  EXPECT_EQ(host.langbar().tooltip(stranger->item()), std::nullopt);
}

TEST_F(SimLangBar, EachMenuIsANewRecordingOfTheItemsAndSubmenusTheButtonAdds) {
  add();
  // Collected by reference and appended to on each opening: seven results after the first menu,
  // fourteen after the second. They are therefore checked before the menu is opened again.
  std::vector<HRESULT> added;
  button->fill_menu = [&added](tsf::ITfMenu& menu) {
    tsf::ITfMenu* submenu = &menu;  // must be overwritten
    added.push_back(menu.AddMenuItem(1, 0, 0, 0, u"中文", 2, nullptr));
    // The length decides how much text is taken, not a terminator: 7 units of "English!" are
    // recorded as "English".
    added.push_back(menu.AddMenuItem(2, tsf::TF_LBMENUF_CHECKED, 0, 0, u"English!", 7, &submenu));
    EXPECT_EQ(submenu, nullptr) << "no submenu without the flag";
    // Null text is accepted with length 0, as a separator has none. With length 3, as in the next
    // call, it is an invalid argument.
    added.push_back(menu.AddMenuItem(0, tsf::TF_LBMENUF_SEPARATOR, 0, 0, nullptr, 0, nullptr));
    added.push_back(menu.AddMenuItem(9, 0, 0, 0, nullptr, 3, nullptr));
    // The submenu flag needs somewhere to return the new menu, so a null out pointer is refused
    // and no item is recorded.
    added.push_back(menu.AddMenuItem(8, tsf::TF_LBMENUF_SUBMENU, 0, 0, u"x", 1, nullptr));
    added.push_back(menu.AddMenuItem(3, tsf::TF_LBMENUF_SUBMENU, 0, 0, u"More", 4, &submenu));
    ASSERT_NE(submenu, nullptr);
    added.push_back(submenu->AddMenuItem(31, tsf::TF_LBMENUF_RADIOCHECKED, 0, 0, u"Full width", 10, nullptr));
    // This gives up the caller's reference only. The recorded item must keep the submenu's
    // contents, which are read after this callback returns.
    submenu->Release();
  };
  // S_FALSE is a success code other than S_OK, so this shows the button's exact result being
  // passed on, not reduced to success or failure.
  button->menu_result = com::S_FALSE;
  const LangBarMenu menu = host.langbar().menu(button->item());
  EXPECT_EQ(menu.result, com::S_FALSE);
  EXPECT_EQ(added, (std::vector<HRESULT>{com::S_OK, com::S_OK, com::S_OK, com::E_INVALIDARG, com::E_INVALIDARG,
                                         com::S_OK, com::S_OK}));
  // The two refused calls leave no entries: seven calls give four top-level items and one nested
  // item.
  const std::vector<LangBarMenuItem> expected{
      {1, 0, u"中文", {}},
      {2, tsf::TF_LBMENUF_CHECKED, u"English", {}},
      {0, tsf::TF_LBMENUF_SEPARATOR, u"", {}},
      {3, tsf::TF_LBMENUF_SUBMENU, u"More", {{31, tsf::TF_LBMENUF_RADIOCHECKED, u"Full width", {}}}},
  };
  EXPECT_EQ(menu.items, expected);

  EXPECT_EQ(host.langbar().menu(button->item()).items, expected) << "a new menu, not the first one added to";
  ASSERT_EQ(button->menus.size(), 2U);
  EXPECT_NE(button->menus[0].get(), button->menus[1].get());
  for (const ComPtr<tsf::ITfMenu>& given : button->menus) {
    // The remaining reference is the one in button->menus. The cast to a reference throws if the
    // button was given some other kind of menu.
    EXPECT_EQ(dynamic_cast<RecordingMenu&>(*given).reference_count(), 1U) << "the bar let go of it";
  }
}

TEST_F(SimLangBar, TheTextTooltipAndIconAreReadAndEveryStringFreed) {
  add();
  EXPECT_EQ(host.langbar().text(button->item()), std::u16string(u"中"));
  EXPECT_EQ(host.langbar().tooltip(button->item()), std::u16string(u"Tavn"));
  EXPECT_EQ(host.langbar().icon(button->item()), std::optional<tsf::HICON>(0x1234));
  button->text = u"";
  EXPECT_EQ(host.langbar().text(button->item()), std::u16string());

  // A failed read gives nullopt, which callers can tell apart from a value that was read.
  button->text_result = com::E_FAIL;
  button->tooltip_result = com::E_FAIL;
  button->icon_result = com::E_FAIL;
  EXPECT_EQ(host.langbar().text(button->item()), std::nullopt);
  EXPECT_EQ(host.langbar().tooltip(button->item()), std::nullopt);
  EXPECT_EQ(host.langbar().icon(button->item()), std::nullopt);

  // Strings the bar kept would pile up: reading many large ones leaves the heap as it was.
  button->text = std::u16string(4096, u'x');
  button->tooltip = button->text;
  constexpr int kReads = 200;
  // The second round makes both reads fail, so a string handed out along with a failure would be
  // counted too.
  for (const HRESULT result : {com::S_OK, com::E_FAIL}) {
    button->text_result = result;
    button->tooltip_result = result;
    (void)host.langbar().text(button->item());
    // Taken after one read, so memory which a first read sets aside for good is not mistaken for a
    // leak.
    const std::size_t heap_before = mallinfo2().uordblks;
    for (int read = 0; read < kReads; ++read) {
      (void)host.langbar().text(button->item());
      (void)host.langbar().tooltip(button->item());
    }
    // The limit is 4096 * 2 * 200 / 4 = 409600 bytes of growth. Leaking just the texts or just the
    // tooltips would add 1638400, four times that, while small unrelated allocations stay well
    // below it.
    EXPECT_LT(mallinfo2().uordblks, heap_before + 4096 * 2 * kReads / 4) << "result " << result;
  }
}

}  // namespace
}  // namespace tavn::sim
