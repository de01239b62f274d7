// SPDX-License-Identifier: Apache-2.0
// tavn-tip-sim's language bar actions: how they are written, and the lines printed after each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/langbar_script.h"
#include "sim_test_button.h"

namespace tavn::sim {
namespace {

using fixtures::TestButton;
using Lines = std::vector<std::string>;

// Both tables run in one test. An accepted script is compared with the full list of parsed
// actions, a refused one by a piece of its error text.
TEST(SimLangBarScript, ActionsAreCommaSeparatedAndTheFirstBadOneIsNamed) {
  using enum LangBarActionKind;
  struct Good {
    const char* actions;
    std::vector<LangBarAction> parsed;
  };
  // The number after pick= fills an unsigned 32-bit id: 0 is a valid pick, and 4294967295 (2^32 -
  // 1) is the largest that fits.
  for (const Good& c : {Good{"left", {{Left}}}, Good{"right,menu,pick=12,left", {{Right}, {Menu}, {Pick, 12}, {Left}}},
                        Good{"pick=0", {{Pick, 0}}}, Good{"pick=4294967295", {{Pick, 4294967295U}}}}) {
    const auto parsed = parse_langbar_actions(c.actions);
    ASSERT_TRUE(parsed) << c.actions << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.parsed) << c.actions;
  }
  struct Bad {
    const char* actions;
    const char* error_has;
  };
  // A stray comma is an error rather than being skipped, so "menu," fails on the missing action
  // after it. Any other bad action is quoted back whole. Names are case-sensitive, and the text
  // after pick= must be digits to its end: "1x" is refused, not read as 1, and 4294967296 is
  // refused rather than wrapping to 0.
  for (const Bad& c : {Bad{"", "empty"}, Bad{"left,,menu", "empty"}, Bad{"menu,", "empty"},
                       Bad{"left,jump", "\"jump\""}, Bad{"Left", "\"Left\""}, Bad{"pick", "\"pick\""},
                       Bad{"pick=", "\"pick=\""}, Bad{"pick=x1", "\"pick=x1\""}, Bad{"pick=1x", "\"pick=1x\""},
                       Bad{"pick=-1", "\"pick=-1\""}, Bad{"pick=4294967296", "\"pick=4294967296\""}}) {
    const auto parsed = parse_langbar_actions(c.actions);
    ASSERT_FALSE(parsed) << c.actions;
    EXPECT_NE(parsed.error().find(c.error_has), std::string::npos) << c.actions << ": " << parsed.error();
  }
}

TEST(SimLangBarScript, EachActionPrintsWhatItShowedThenTheButtonsText) {
  SimHost host;
  const ComPtr<TestButton> button = TestButton::make();
  ASSERT_EQ(host.thread_manager().AddItem(button->item()), com::S_OK);
  // Called each time the bar opens the menu, so the successful and the failing Menu cases below
  // list the same items.
  button->fill_menu = [](tsf::ITfMenu& menu) {
    (void)menu.AddMenuItem(1, tsf::TF_LBMENUF_RADIOCHECKED, 0, 0, u"中文", 2, nullptr);
    tsf::ITfMenu* submenu = nullptr;
    (void)menu.AddMenuItem(2, tsf::TF_LBMENUF_SUBMENU, 0, 0, u"More", 4, &submenu);
    (void)submenu->AddMenuItem(21, 0, 0, 0, u"Full width", 10, nullptr);
    // The submenu came with a reference for the caller, which is given back once its items are
    // added.
    submenu->Release();
  };
  struct Case {
    LangBarAction action;
    Lines lines;
  };
  // A menu line is the item's id, its flags in hex and its text, with a submenu's items indented
  // two spaces under their parent. The button's text closes each action's lines, even after a pick
  // that prints nothing else.
  const Case cases[] = {
      {{LangBarActionKind::Left}, {"button: 中"}},
      {{LangBarActionKind::Menu}, {"1 0x8 中文", "2 0x2 More", "  21 0x0 Full width", "button: 中"}},
      {{LangBarActionKind::Pick, 21}, {"button: 中"}},
      {{LangBarActionKind::Right}, {"button: 中"}},
  };
  for (const Case& c : cases) EXPECT_EQ(run_langbar_action(host.langbar(), button->item(), c.action), c.lines);
  ASSERT_EQ(button->clicks.size(), 2U);
  EXPECT_EQ(button->clicks[0].click, tsf::TF_LBI_CLK_LEFT);
  EXPECT_EQ(button->clicks[1].click, tsf::TF_LBI_CLK_RIGHT);
  EXPECT_EQ(button->picks, std::vector<tsf::UINT>{21});

  // From here on the button records calls and fills its menu as before but answers with failures,
  // text included.
  button->click_result = com::E_FAIL;
  button->menu_result = com::E_NOTIMPL;
  button->pick_result = com::E_INVALIDARG;
  button->text_result = com::E_FAIL;
  // The failure line comes first, with the HRESULT in hex. A failed menu still prints the items
  // added before the failure was returned, and unreadable text is shown as "(no text)" rather than
  // dropping the line.
  const Case failing[] = {
      {{LangBarActionKind::Right}, {"right failed: hr=0x80004005", "button: (no text)"}},
      {{LangBarActionKind::Menu},
       {"menu failed: hr=0x80004001", "1 0x8 中文", "2 0x2 More", "  21 0x0 Full width", "button: (no text)"}},
      {{LangBarActionKind::Pick, 3}, {"pick=3 failed: hr=0x80070057", "button: (no text)"}},
  };
  for (const Case& c : failing) EXPECT_EQ(run_langbar_action(host.langbar(), button->item(), c.action), c.lines);
}

}  // namespace
}  // namespace tavn::sim
