// SPDX-License-Identifier: Apache-2.0
// What each node answers of its patterns and properties, and the root's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uia/appearance_options.h"
#include "uia_fixture.h"

namespace tavn::settings_uia::testing {
namespace {

using Patterns = std::vector<AutomationPattern>;

TEST(UiaPropertiesTest, PatternProvidersFollowIdAndControlType) {
  using P = AutomationPattern;
  const std::vector<std::pair<const char*, Patterns>> cases = {
      {"section.welcome", {P::Invoke}},
      {"dyn.row.12.1a2b", {P::Invoke}},
      {"input_mode", {P::Invoke}},
      {"window.close", {P::Invoke}},
      {"confirm.ok", {P::Invoke}},
      {"skin", {P::Selection}},
      {"backdrop", {P::Selection}},
      {"app_theme", {P::Selection}},
      {"lang", {}},
      {"skin.pine", {P::SelectionItem}},
      {"choice.apptheme.pine", {P::SelectionItem}},
      {"lang.choice.0", {P::SelectionItem}},
      {"plain_radio", {P::SelectionItem}},
      {"key_sound", {P::Toggle}},
      {"about_note", {}},
      {"tip.key_sound", {}},
      {"volume", {}},
      {"ux.txt.name", {}},
      {"sheet.dialog", {}},
  };
  ProviderFixture f;
  for (const auto& [id, supported] : cases) {
    const auto node = f.node(id);
    for (const P pattern : {P::Invoke, P::Selection, P::ExpandCollapse, P::SelectionItem, P::Toggle}) {
      const bool expected = std::find(supported.begin(), supported.end(), pattern) != supported.end();
      const auto provider = node->pattern_provider(pattern);
      EXPECT_EQ(provider != nullptr, expected) << id << " pattern " << static_cast<int>(pattern);
      if (provider) EXPECT_EQ(provider, node) << id;
    }
  }
  for (const P pattern : {P::Invoke, P::Selection, P::SelectionItem, P::Toggle}) {
    EXPECT_EQ(f.root->pattern_provider(pattern), nullptr);
  }
}

TEST(UiaPropertiesTest, ProviderOptionsAreServerSideWithComThreading) {
  ProviderFixture f;
  EXPECT_EQ(f.root->provider_options(), 0x22);
  EXPECT_EQ(f.node("skin")->provider_options(), 0x22);
}

AutomationValue text(std::string value) { return AutomationValue{std::move(value)}; }

TEST(UiaPropertiesTest, SnapshotPropertiesOfANode) {
  ProviderFixture f;
  const auto row = f.node("dyn.row.12.1a2b");
  const std::vector<std::pair<std::int32_t, AutomationValue>> cases = {
      {30003, AutomationValue{kUiaButtonControlTypeId}},
      {30005, text("name of dyn.row.12.1a2b")},
      {30011, text("dyn.row.12.1a2b")},
      {30013, text("help of dyn.row.12.1a2b")},
      {30016, AutomationValue{true}},
      {30017, AutomationValue{true}},
      {30045, text("value of dyn.row.12.1a2b")},
      {30079, AutomationValue{}},  // no SelectionItem pattern
      {30174, AutomationValue{}},
      {30022, AutomationValue{}},  // any other property
      {30070, AutomationValue{}},
  };
  for (const auto& [property, expected] : cases) EXPECT_EQ(row->get_property_value(property), expected) << property;
  EXPECT_TRUE(f.window.received().empty());
}

TEST(UiaPropertiesTest, DialogsAreDialogs) {
  ProviderFixture f;
  EXPECT_EQ(f.node("sheet.dialog")->get_property_value(kUiaIsDialogPropertyId), AutomationValue{true});
  EXPECT_EQ(f.node("confirm.dialog")->get_property_value(kUiaIsDialogPropertyId), AutomationValue{true});
  EXPECT_EQ(f.node("confirm.ok")->get_property_value(kUiaIsDialogPropertyId), AutomationValue{});
}

TEST(UiaPropertiesTest, LiveFocusAndEnablingPropertiesByNodeKind) {
  struct Case {
    const char* id;
    AutomationValue focusable;
    AutomationValue enabled;
    AutomationValue focused;
    std::size_t sends;  // what IsEnabled and HasKeyboardFocus sent together
  };
  const AutomationValue yes{true};
  const AutomationValue no{false};
  const AutomationValue empty{};
  const std::vector<Case> cases = {
      {"about_note", empty, yes, no, 0},     // not focusable: enabled, snapshot focus
      {"skin", empty, yes, no, 0},
      {"key_sound", yes, yes, yes, 1},       // a focusable row: one query for IsEnabled
      {"volume", yes, yes, no, 1},
      {"ux.txt.name", yes, yes, no, 1},
      {"tip.key_sound", yes, yes, no, 1},
      {"lang.choice.0", yes, yes, no, 1},
      {"window.close", yes, yes, no, 0},     // caption buttons are always enabled
      {"skin.pine", yes, yes, no, 1},        // appearance option: focus asked, enabling not
      {"confirm.ok", yes, yes, no, 2},       // confirm buttons ask for both
  };
  for (const auto& c : cases) {
    ProviderFixture f;
    const auto node = f.node(c.id);
    EXPECT_EQ(node->get_property_value(kUiaIsKeyboardFocusablePropertyId), c.focusable) << c.id;
    EXPECT_EQ(node->get_property_value(kUiaIsEnabledPropertyId), c.enabled) << c.id;
    EXPECT_EQ(node->get_property_value(kUiaHasKeyboardFocusPropertyId), c.focused) << c.id;
    EXPECT_EQ(f.window.received().size(), c.sends) << c.id;
  }
}

TEST(UiaPropertiesTest, IsSelectedPropertyAsksTheWindow) {
  ProviderFixture f;
  TestPage page = fixture_page();
  page.selected_ids.insert("lang.choice.1");
  page.selected_option[AppearanceGroup::Backdrop] = 7;
  f.window.set_page(page);
  EXPECT_EQ(f.node("lang.choice.1")->get_property_value(kUiaSelectionItemIsSelectedPropertyId), AutomationValue{true});
  EXPECT_EQ(f.node("lang.choice.0")->get_property_value(kUiaSelectionItemIsSelectedPropertyId), AutomationValue{false});
  EXPECT_EQ(f.node("backdrop.mist")->get_property_value(kUiaSelectionItemIsSelectedPropertyId), AutomationValue{true});
  EXPECT_EQ(f.node("backdrop.tide")->get_property_value(kUiaSelectionItemIsSelectedPropertyId), AutomationValue{false});
}

TEST(UiaPropertiesTest, RootProperties) {
  ProviderFixture f;
  EXPECT_EQ(f.root->get_property_value(kUiaControlTypePropertyId), AutomationValue{50033});
  EXPECT_EQ(f.root->get_property_value(kUiaNamePropertyId), text(std::string(kFixtureTitle)));
  EXPECT_EQ(f.root->get_property_value(kUiaIsEnabledPropertyId), AutomationValue{true});
  EXPECT_EQ(f.root->get_property_value(kUiaIsControlElementPropertyId), AutomationValue{true});
  EXPECT_EQ(f.root->get_property_value(kUiaIsContentElementPropertyId), AutomationValue{true});
  EXPECT_EQ(f.root->get_property_value(kUiaAutomationIdPropertyId), AutomationValue{});
  EXPECT_EQ(f.root->get_property_value(kUiaHasKeyboardFocusPropertyId), AutomationValue{});
  const auto host = f.root->get_host_raw_element_provider();
  ASSERT_TRUE(host && *host);
  EXPECT_EQ((*host)->native_window(), f.window.handle());
  const auto node_host = f.node("skin")->get_host_raw_element_provider();
  ASSERT_TRUE(node_host.has_value());
  EXPECT_EQ(*node_host, nullptr);
  f.window.destroy();
  EXPECT_EQ(f.root->get_host_raw_element_provider().error(), AutomationError::InvalidArgument);
}

TEST(UiaPropertiesTest, AppearanceOptionIdsParseExactly) {
  struct Case {
    const char* id;
    std::optional<AppearanceOption> expected;
  };
  const std::vector<Case> cases = {
      {"skin.paper", AppearanceOption{AppearanceGroup::Skin, 0}},
      {"skin.berry_bubble", AppearanceOption{AppearanceGroup::Skin, 12}},
      {"backdrop.none", AppearanceOption{AppearanceGroup::Backdrop, 0}},
      {"backdrop.mist", AppearanceOption{AppearanceGroup::Backdrop, 7}},
      {"choice.apptheme.pine", AppearanceOption{AppearanceGroup::AppTheme, 3}},
      {"skin", std::nullopt},
      {"skin.papers", std::nullopt},
      {"Skin.paper", std::nullopt},
      {"lang.choice.0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_appearance_option(c.id), c.expected) << c.id;
}

}  // namespace
}  // namespace tavn::settings_uia::testing
