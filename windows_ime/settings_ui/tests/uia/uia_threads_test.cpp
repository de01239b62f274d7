// SPDX-License-Identifier: Apache-2.0
// Screen readers ask from several threads at once: every thread walks the same tree and asks the
// window live questions while the others do.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "uia/node_requests.h"
#include "uia_fixture.h"

namespace tavn::settings_uia::testing {
namespace {

// The ids in Navigate order, descending into containers.
std::vector<std::string> walk(const AutomationProviderPtr& root) {
  std::vector<std::string> ids;
  for (auto node = root->navigate(NavigateDirection::FirstChild); node; node = node->navigate(NavigateDirection::NextSibling)) {
    ids.push_back(node->automation_id());
    for (auto child = node->navigate(NavigateDirection::FirstChild); child;
         child = child->navigate(NavigateDirection::NextSibling)) {
      ids.push_back(child->automation_id());
    }
  }
  return ids;
}

TEST(UiaThreadsTest, SeveralThreadsQueryOneTreeAtOnce) {
  ProviderFixture f;
  TestPage page = fixture_page();
  page.selected_ids.insert("key_sound");
  page.selected_option[AppearanceGroup::Skin] = 4;
  f.window.set_page(page);
  std::vector<std::string> expected;
  for (const auto& node : fixture_nodes()) expected.push_back(node.id);

  constexpr int kThreads = 8;
  constexpr int kRounds = 20;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        if (walk(f.root) != expected) ++failures;
        if (f.node("key_sound")->toggle_state() != ToggleState::On) ++failures;
        if (f.node("skin.minimal")->is_selected() != true) ++failures;
        if (f.node("volume")->get_property_value(kUiaIsEnabledPropertyId) != AutomationValue{true}) ++failures;
        const auto selection = f.node("skin")->selection();
        if (!selection || selection->size() != 1 || selection->front()->automation_id() != "skin.minimal") ++failures;
        if (!f.node("dyn.row.12.1a2b")->invoke()) ++failures;
        if (f.root->element_provider_from_point(150, 10)->automation_id() != "section.appearance") ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(accessibility_requests().size(), 0U);
}

}  // namespace
}  // namespace tavn::settings_uia::testing
