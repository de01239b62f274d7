// SPDX-License-Identifier: Apache-2.0
#include "uia/uia_navigation.h"

#include "uia/appearance_options.h"
#include "uia/node_roles.h"

namespace tavn::settings_uia {
namespace {

struct ChildPlace {
  std::size_t position = 0;
  std::size_t count = 0;
};

std::optional<std::size_t> container_child_count(const AccessibleNode& node) {
  if (const auto group = appearance_group_of_container(node.id)) return appearance_option_count(*group);
  if (node.id == kConfirmDialogId) return 2;
  return std::nullopt;
}

std::optional<ChildPlace> child_place(const AccessibleNode& node) {
  if (const auto option = parse_appearance_option(node.id)) {
    return ChildPlace{option->index, appearance_option_count(option->group)};
  }
  if (node.id == kConfirmCancelId) return ChildPlace{0, 2};
  if (node.id == kConfirmOkId) return ChildPlace{1, 2};
  return std::nullopt;
}

NavigationTarget to_node(std::span<const AccessibleNode> nodes, std::size_t index) {
  if (index >= nodes.size()) return {};
  return NavigationTarget{NavigationTarget::Kind::Node, index};
}

}  // namespace

NavigationTarget navigate_from(std::span<const AccessibleNode> nodes, std::size_t index, NavigateDirection direction) {
  if (index >= nodes.size()) return {};
  const AccessibleNode& node = nodes[index];
  const auto child = child_place(node);
  const auto children = container_child_count(node);
  switch (direction) {
    case NavigateDirection::Parent:
      // An index that would fall before the list wraps past its end and finds nothing.
      if (child) return to_node(nodes, index - child->position - 1);
      return NavigationTarget{NavigationTarget::Kind::Root, 0};
    case NavigateDirection::NextSibling:
      if (child && child->position + 1 >= child->count) return {};
      if (children) return to_node(nodes, index + *children + 1);
      return to_node(nodes, index + 1);
    case NavigateDirection::PreviousSibling: {
      if (child && child->position == 0) return {};
      if (index == 0) return {};
      const auto before = child_place(nodes[index - 1]);
      if (!child && before) return to_node(nodes, index - 2 - before->position);
      return to_node(nodes, index - 1);
    }
    case NavigateDirection::FirstChild:
      if (!children) return {};
      return to_node(nodes, index + 1);
    case NavigateDirection::LastChild:
      if (!children) return {};
      return to_node(nodes, index + *children);
  }
  return {};
}

}  // namespace tavn::settings_uia
