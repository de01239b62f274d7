// SPDX-License-Identifier: Apache-2.0
// The tree as the snapshot gives it: navigation, hit testing, focus and runtime ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uia/uia_root.h"
#include "uia_fixture.h"

namespace tavn::settings_uia::testing {
namespace {

TEST(UiaTreeTest, EmptyListHasNoChildrenNoPointTargetAndNoFocus) {
  TestWindow window(TestPage{});
  const auto root = create_uia_root(window.handle(), "title", {});
  EXPECT_EQ(root->navigate(NavigateDirection::FirstChild), nullptr);
  EXPECT_EQ(root->navigate(NavigateDirection::LastChild), nullptr);
  EXPECT_EQ(root->element_provider_from_point(0, 0), nullptr);
  const auto focus = root->get_focus_element();
  ASSERT_TRUE(focus.has_value());
  EXPECT_EQ(*focus, nullptr);
}

TEST(UiaTreeTest, RootNavigatesOnlyToFirstAndLastNode) {
  ProviderFixture f;
  EXPECT_EQ(id_of(f.root->navigate(NavigateDirection::FirstChild)), "section.welcome");
  EXPECT_EQ(id_of(f.root->navigate(NavigateDirection::LastChild)), "confirm.ok");
  EXPECT_EQ(f.root->navigate(NavigateDirection::Parent), nullptr);
  EXPECT_EQ(f.root->navigate(NavigateDirection::NextSibling), nullptr);
  EXPECT_EQ(f.root->navigate(NavigateDirection::PreviousSibling), nullptr);
  EXPECT_EQ(f.root->fragment_root(), f.root);
}

struct NavigationCase {
  const char* from;
  NavigateDirection direction;
  const char* expected;  // "" none, "<root>" the root
};

TEST(UiaTreeTest, NavigationFollowsContainersAndTheirFixedChildCounts) {
  const std::vector<NavigationCase> cases = {
      {"skin", NavigateDirection::NextSibling, "backdrop"},
      {"skin", NavigateDirection::FirstChild, "skin.paper"},
      {"skin", NavigateDirection::LastChild, "skin.berry_bubble"},
      {"skin", NavigateDirection::Parent, "<root>"},
      {"skin.paper", NavigateDirection::PreviousSibling, ""},
      {"skin.paper", NavigateDirection::NextSibling, "skin.indigo"},
      {"skin.berry_bubble", NavigateDirection::NextSibling, ""},
      {"skin.berry_bubble", NavigateDirection::Parent, "skin"},
      {"backdrop", NavigateDirection::PreviousSibling, "skin"},
      {"app_theme", NavigateDirection::PreviousSibling, "backdrop"},
      {"backdrop.mist", NavigateDirection::Parent, "backdrop"},
      {"backdrop.garden", NavigateDirection::Parent, "backdrop"},
      {"app_theme", NavigateDirection::NextSibling, "dyn.row.12.1a2b"},
      {"dyn.row.12.1a2b", NavigateDirection::PreviousSibling, "app_theme"},
      {"section.welcome", NavigateDirection::PreviousSibling, ""},
      {"section.welcome", NavigateDirection::NextSibling, "section.appearance"},
      {"key_sound", NavigateDirection::FirstChild, ""},
      {"key_sound", NavigateDirection::LastChild, ""},
      {"lang", NavigateDirection::FirstChild, ""},
      {"lang.choice.0", NavigateDirection::Parent, "<root>"},
      {"confirm.dialog", NavigateDirection::FirstChild, "confirm.cancel"},
      {"confirm.dialog", NavigateDirection::LastChild, "confirm.ok"},
      {"confirm.dialog", NavigateDirection::NextSibling, ""},
      {"confirm.cancel", NavigateDirection::PreviousSibling, ""},
      {"confirm.cancel", NavigateDirection::NextSibling, "confirm.ok"},
      {"confirm.ok", NavigateDirection::NextSibling, ""},
      {"confirm.ok", NavigateDirection::PreviousSibling, "confirm.cancel"},
      {"confirm.ok", NavigateDirection::Parent, "confirm.dialog"},
      {"confirm.dialog", NavigateDirection::PreviousSibling, "window.close"},
  };
  ProviderFixture f;
  for (const auto& c : cases) {
    EXPECT_EQ(id_of(f.node(c.from)->navigate(c.direction)), c.expected)
        << c.from << " direction " << static_cast<int>(c.direction);
  }
}

TEST(UiaTreeTest, ParentOfAnOptionIsItsGroupCountedBackByItsIndex) {
  ProviderFixture f;
  const std::size_t mist = fixture_index("backdrop.mist");
  EXPECT_EQ(fixture_index("backdrop"), mist - 8);
  EXPECT_EQ(id_of(f.node("backdrop.mist")->navigate(NavigateDirection::Parent)), "backdrop");
}

TEST(UiaTreeTest, PointOnTheRightOrBottomEdgeBelongsToTheNextNode) {
  struct PointCase {
    double x;
    double y;
    const char* expected;
  };
  const std::vector<PointCase> cases = {
      {0, 0, "section.welcome"},
      {99.5, 29.5, "section.welcome"},
      {100, 10, "section.appearance"},   // right edge of the first entry
      {199.9, 10, "section.appearance"},
      {200, 10, ""},                     // right edge of the last entry in the row
      {10, 40, "sheet.dialog"},
      {10, 60, "skin"},                  // bottom edge of the sheet node
      {10, 30, ""},                      // the bottom edge of the entries, above the rest
      {400, 50, ""},
  };
  ProviderFixture f;
  for (const auto& c : cases) {
    EXPECT_EQ(id_of(f.root->element_provider_from_point(c.x, c.y)), c.expected) << c.x << "," << c.y;
  }
}

TEST(UiaTreeTest, RootFocusIsTheSnapshotsFocusedNode) {
  ProviderFixture f;
  const auto focus = f.root->get_focus_element();
  ASSERT_TRUE(focus.has_value());
  EXPECT_EQ(id_of(*focus), "key_sound");
}

TEST(UiaTreeTest, RuntimeIdsOfTheDialogNameItsInstanceOthersTheirPlace) {
  TestWindow window(fixture_page());
  const auto first = create_uia_root(window.handle(), "t", fixture_nodes(), {true, 0x0000000500000009ULL});
  const auto second = create_uia_root(window.handle(), "t", fixture_nodes(), {true, 0xFFFFFFFF00000001ULL});
  const std::vector<std::pair<const char*, std::int32_t>> dialog = {
      {"confirm.dialog", 0}, {"confirm.cancel", 1}, {"confirm.ok", 2}};
  for (const auto& [id, part] : dialog) {
    const auto a = node_of(first, id)->get_runtime_id();
    const auto b = node_of(second, id)->get_runtime_id();
    ASSERT_TRUE(a && *a && b && *b) << id;
    EXPECT_EQ(**a, (std::vector<std::int32_t>{3, -1, 5, 9, part})) << id;
    EXPECT_EQ(**b, (std::vector<std::int32_t>{3, -1, -1, 1, part})) << id;
  }
  for (const char* id : {"section.welcome", "skin.pine", "key_sound", "window.close"}) {
    const auto a = node_of(first, id)->get_runtime_id();
    ASSERT_TRUE(a && *a) << id;
    EXPECT_EQ(**a, (std::vector<std::int32_t>{3, static_cast<std::int32_t>(fixture_index(id) + 1)})) << id;
  }
  const auto root_id = first->get_runtime_id();
  ASSERT_TRUE(root_id.has_value());
  EXPECT_FALSE(root_id->has_value());
}

TEST(UiaTreeTest, DialogNodesWithoutAnOpenDialogGetPlainRuntimeIds) {
  TestWindow window(fixture_page());
  const auto root = create_uia_root(window.handle(), "t", fixture_nodes());
  const auto id = node_of(root, "confirm.ok")->get_runtime_id();
  ASSERT_TRUE(id && *id);
  EXPECT_EQ(**id, (std::vector<std::int32_t>{3, static_cast<std::int32_t>(fixture_index("confirm.ok") + 1)}));
}

TEST(UiaTreeTest, BoundsComeFromTheSnapshotAndTheRootHasNone) {
  ProviderFixture f;
  EXPECT_EQ(f.node("section.appearance")->bounding_rectangle(), (AutomationRect{100, 0, 100, 30}));
  EXPECT_EQ(f.root->bounding_rectangle(), AutomationRect{});
  EXPECT_EQ(f.node("skin")->fragment_root(), f.root);
}

TEST(UiaTreeTest, ProvidersKeepTheirSnapshotAfterTheRootIsReleased) {
  TestWindow window(fixture_page());
  auto root = create_uia_root(window.handle(), "t", fixture_nodes());
  const auto skin = node_of(root, "skin");
  const std::weak_ptr<AutomationProvider> weak_root = root;
  root.reset();
  EXPECT_FALSE(weak_root.expired());
  EXPECT_EQ(id_of(skin->navigate(NavigateDirection::LastChild)), "skin.berry_bubble");
}

TEST(UiaTreeTest, NodeProviderPastTheEndIsNone) {
  ProviderFixture f;
  const auto typed = std::dynamic_pointer_cast<RootProvider>(f.root);
  EXPECT_EQ(typed->node_provider(fixture_nodes().size()), nullptr);
}

}  // namespace
}  // namespace tavn::settings_uia::testing
