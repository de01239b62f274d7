// SPDX-License-Identifier: Apache-2.0
#pragma once
// The snapshot the provider tests share: navigation entries, an open sheet, the appearance page's
// three groups with all their options, rows of every control type, the caption buttons and a
// confirm dialog; and a window whose page holds all of them.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/window_system/accessibility.h"
#include "uia/accessible_node.h"
#include "uia/uia_root.h"
#include "uia_test_window.h"

namespace tavn::settings_uia::testing {

inline constexpr std::string_view kFixtureTitle = "Tavn Type Settings";
inline constexpr std::uint64_t kFixtureToken = 0x0000000500000009ULL;

std::vector<AccessibleNode> fixture_nodes();
std::size_t fixture_index(std::string_view id);
// Every node of the fixture is on the page; nothing is selected.
TestPage fixture_page();

// The root's node provider for id.
AutomationProviderPtr node_of(const AutomationProviderPtr& root, std::string_view id);
std::string id_of(const AutomationProviderPtr& element);  // "" for none, "<root>" for the root

// A window answering over the fixture page and a root over the fixture snapshot, the confirm
// dialog of kFixtureToken open.
struct ProviderFixture {
  ProviderFixture();
  AutomationProviderPtr node(std::string_view id) const { return node_of(root, id); }

  TestWindow window;
  AutomationProviderPtr root;
};

}  // namespace tavn::settings_uia::testing
