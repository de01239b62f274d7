// SPDX-License-Identifier: Apache-2.0
#include "uia_fixture.h"

#include <array>
#include <stdexcept>
#include <string>

#include "model/choice_options.h"
#include "platform/window_system/accessibility_ids.h"

namespace tavn::settings_uia::testing {
namespace {

void add(std::vector<AccessibleNode>& nodes, std::string_view id, std::int32_t control_type, bool focus = false) {
  AccessibleNode node;
  node.id = std::string(id);
  node.name = "name of " + node.id;
  node.help_text = "help of " + node.id;
  node.value = "value of " + node.id;
  node.control_type = control_type;
  node.has_focus = focus;
  nodes.push_back(std::move(node));
}

template <std::size_t N>
void add_group(std::vector<AccessibleNode>& nodes, std::string_view group, const std::array<std::string_view, N>& keys) {
  add(nodes, group, kUiaGroupControlTypeId);
  for (const std::string_view key : keys) add(nodes, key, kUiaRadioButtonControlTypeId);
}

}  // namespace

std::vector<AccessibleNode> fixture_nodes() {
  std::vector<AccessibleNode> nodes;
  add(nodes, "section.welcome", kUiaButtonControlTypeId);
  add(nodes, "section.appearance", kUiaButtonControlTypeId);
  add(nodes, "sheet.dialog", kUiaWindowControlTypeId);
  add_group(nodes, "skin", settings_model::kSkinKeys);
  add_group(nodes, "backdrop", settings_model::kBackdropKeys);
  add_group(nodes, "app_theme", settings_model::kAppThemeKeys);
  add(nodes, "dyn.row.12.1a2b", kUiaButtonControlTypeId);
  add(nodes, "key_sound", kUiaCheckBoxControlTypeId, true);
  add(nodes, "tip.key_sound", kUiaTextControlTypeId);
  add(nodes, "about_note", kUiaTextControlTypeId);
  add(nodes, "lang", kUiaGroupControlTypeId);
  add(nodes, "lang.choice.0", kUiaRadioButtonControlTypeId);
  add(nodes, "lang.choice.1", kUiaRadioButtonControlTypeId);
  add(nodes, "input_mode", kUiaComboBoxControlTypeId);
  add(nodes, "plain_radio", kUiaRadioButtonControlTypeId);
  add(nodes, "volume", kUiaSliderControlTypeId);
  add(nodes, "ux.txt.name", kUiaEditControlTypeId);
  add(nodes, "window.minimize", kUiaButtonControlTypeId);
  add(nodes, "window.maximize", kUiaButtonControlTypeId);
  add(nodes, "window.close", kUiaButtonControlTypeId);
  add(nodes, "confirm.dialog", kUiaWindowControlTypeId);
  add(nodes, "confirm.cancel", kUiaButtonControlTypeId);
  add(nodes, "confirm.ok", kUiaButtonControlTypeId);
  // The two navigation entries side by side, everything else stacked below them.
  nodes[0].bounds = {0, 0, 100, 30};
  nodes[1].bounds = {100, 0, 100, 30};
  for (std::size_t i = 2; i < nodes.size(); ++i) nodes[i].bounds = {0, 40 + 20.0 * static_cast<double>(i - 2), 400, 20};
  return nodes;
}

std::size_t fixture_index(std::string_view id) {
  const auto nodes = fixture_nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].id == id) return i;
  }
  throw std::invalid_argument("no fixture node " + std::string(id));
}

TestPage fixture_page() {
  TestPage page;
  for (const auto& node : fixture_nodes()) page.node_ids.insert(node.id);
  page.dialog_open = true;
  page.dialog_token = kFixtureToken;
  return page;
}

AutomationProviderPtr node_of(const AutomationProviderPtr& root, std::string_view id) {
  const auto typed = std::dynamic_pointer_cast<RootProvider>(root);
  if (!typed) throw std::invalid_argument("not a settings root");
  return typed->node_provider(fixture_index(id));
}

std::string id_of(const AutomationProviderPtr& element) {
  if (!element) return "";
  if (std::dynamic_pointer_cast<RootProvider>(element)) return "<root>";
  return element->automation_id();
}

ProviderFixture::ProviderFixture()
    : window(fixture_page()),
      root(create_uia_root(window.handle(), std::string(kFixtureTitle), fixture_nodes(),
                           ConfirmInstance{true, kFixtureToken})) {}

}  // namespace tavn::settings_uia::testing
