// SPDX-License-Identifier: Apache-2.0
#include "uia/node_provider.h"

#include <utility>

#include "uia/appearance_options.h"
#include "uia/live_node.h"
#include "uia/node_properties.h"
#include "uia/node_roles.h"
#include "uia/out_of_memory.h"
#include "uia/uia_navigation.h"

namespace tavn::settings_uia {
namespace {

// The runtime id's last part for each confirm dialog node.
std::optional<std::int32_t> confirm_runtime_part(std::string_view id) {
  // The three dialog nodes share every other part of their runtime id, so these numbers must stay
  // distinct.
  if (id == kConfirmDialogId) return 0;
  if (id == kConfirmCancelId) return 1;
  if (id == kConfirmOkId) return 2;
  return std::nullopt;
}

// Presents one snapshot node as an automation provider. Identity, bounds and navigation come from
// data held since construction, while actions and live properties go through live() to the
// functions that message the window. The node, window and confirm instance are stored here, so a
// provider goes on describing the state it was created from.
class NodeProvider final : public AutomationProvider {
 public:
  // Members are initialized in declaration order, so root_ must stay declared before the members
  // read from it, and nodes_ before node_. The index is not checked here; create_node_provider
  // does that first.
  NodeProvider(std::shared_ptr<RootProvider> root, std::size_t index)
      : root_(std::move(root)), nodes_(root_->nodes()), window_(root_->window()), confirm_(root_->confirm()),
        index_(index), node_((*nodes_)[index]) {}

  std::int32_t provider_options() const override { return kSettingsProviderOptions; }

  AutomationValue property_value(std::int32_t property_id) const override {
    // Drops the error: a failed live query reads as an empty value. Callers that need the reason
    // use get_property_value.
    return get_property_value(property_id).value_or(AutomationValue{});
  }
  AutomationResult<AutomationValue> get_property_value(std::int32_t property_id) const override {
    return out_of_memory_as_error([&] { return node_property_value(live(), property_id); });
  }
  AutomationProviderPtr pattern_provider(AutomationPattern pattern) override {
    if (!supports_pattern(node_, pattern)) return nullptr;
    // Gives null if no shared_ptr owns this object, where shared_from_this would throw.
    return weak_from_this().lock();
  }

  AutomationProviderPtr navigate(NavigateDirection direction) const override {
    const NavigationTarget target = navigate_from(*nodes_, index_, direction);
    switch (target.kind) {
      case NavigationTarget::Kind::Root: return root_;
      // Each step makes a new provider, so reaching a node twice gives two objects; the equal
      // runtime id is what shows they are the same element.
      case NavigationTarget::Kind::Node: return create_node_provider(root_, target.index);
      case NavigationTarget::Kind::None: break;
    }
    return nullptr;
  }
  std::optional<std::vector<std::int32_t>> runtime_id() const override {
    return get_runtime_id().value_or(std::nullopt);
  }
  AutomationResult<std::optional<std::vector<std::int32_t>>> get_runtime_id() const override {
    return out_of_memory_as_error([&]() -> AutomationResult<std::optional<std::vector<std::int32_t>>> {
      // Dialog nodes are identified by the dialog's token, so a second dialog gets new ids even if
      // its nodes sit at the same indices. Token 0x100000002 is split into 1 and 2, and the cancel
      // button then ends in 1. The -1 keeps these ids apart from the positional ones below.
      if (const auto part = confirm_runtime_part(node_.id); part && confirm_.open) {
        return std::vector<std::int32_t>{kUiaAppendRuntimeId, -1, static_cast<std::int32_t>(confirm_.token >> 32),
                                         static_cast<std::int32_t>(confirm_.token & 0xFFFFFFFFU), *part};
      }
      // Index 0 gives 1. The id follows the position, so a node that moves in a later snapshot
      // gets a different one.
      return std::vector<std::int32_t>{kUiaAppendRuntimeId, static_cast<std::int32_t>(index_ + 1)};
    });
  }
  AutomationResult<AutomationRect> bounding_rectangle() const override {
    return AutomationRect{node_.bounds.left, node_.bounds.top, node_.bounds.width, node_.bounds.height};
  }
  AutomationResult<void> set_focus() override { return focus_node(live()); }
  AutomationProviderPtr fragment_root() const override { return root_; }

  std::string name() const override { return node_.name; }
  std::int32_t control_type() const override { return node_.control_type; }
  std::string automation_id() const override { return node_.id; }
  // Reads the stored flag, whereas the HasKeyboardFocus property may ask the window.
  bool has_keyboard_focus() const override { return node_.has_focus; }
  // The qualified name reaches the free function; unqualified, it would find this method, which
  // takes no argument.
  bool is_keyboard_focusable() const override { return settings_uia::is_keyboard_focusable(node_); }

  // QueryInterface answers every pattern interface of a node; GetPatternProvider is the gate.
  bool supports(AutomationPattern pattern) const override {
    return pattern == AutomationPattern::Invoke || pattern == AutomationPattern::Selection ||
           pattern == AutomationPattern::SelectionItem || pattern == AutomationPattern::Toggle;
  }

 protected:
  AutomationResult<void> do_invoke() override { return invoke_node(live()); }
  AutomationResult<void> do_toggle() override { return toggle_node(live()); }
  AutomationResult<ToggleState> do_toggle_state() const override { return node_toggle_state(live()); }
  AutomationResult<void> do_select() override { return select_node(live()); }
  AutomationResult<void> do_add_to_selection() override { return add_node_to_selection(live()); }
  AutomationResult<void> do_remove_from_selection() override { return remove_node_from_selection(live()); }
  AutomationResult<bool> do_is_selected() const override { return node_is_selected(live()); }
  AutomationResult<AutomationProviderPtr> do_selection_container() const override {
    const auto container = selection_container_id(node_.id);
    // Null with success means no container, and the same is returned below when the container's id
    // is not in the snapshot.
    if (!container) return AutomationProviderPtr{};
    for (std::size_t index = 0; index < nodes_->size(); ++index) {
      if ((*nodes_)[index].id == *container) return create_node_provider(root_, index);
    }
    return AutomationProviderPtr{};
  }
  AutomationResult<std::vector<AutomationProviderPtr>> do_selection() const override {
    return out_of_memory_as_error([&]() -> AutomationResult<std::vector<AutomationProviderPtr>> {
      const auto group = appearance_group_of_container(node_.id);
      // Only the containers of the three appearance groups report a selection; any other node
      // gives an empty list.
      if (!group) return std::vector<AutomationProviderPtr>{};
      for (std::size_t index = 0; index < nodes_->size(); ++index) {
        const auto option = parse_appearance_option((*nodes_)[index].id);
        if (!option || option->group != *group) continue;
        AutomationProviderPtr item = create_node_provider(root_, index);
        // This may message the window for each option, so the loop stops at the first selected
        // one. A failure ends the whole call, so that it is not mistaken for an empty selection.
        const auto selected = item->is_selected();
        if (!selected) return std::unexpected(selected.error());
        if (*selected) return std::vector<AutomationProviderPtr>{std::move(item)};
      }
      return std::vector<AutomationProviderPtr>{};
    });
  }
  // Fits add_node_to_selection and remove_node_from_selection, which never change what is
  // selected.
  AutomationResult<bool> do_can_select_multiple() const override { return false; }
  AutomationResult<bool> do_is_selection_required() const override { return true; }

 private:
  // LiveNode refers to node_ by reference, so the result must not outlive this provider; the
  // callers here use it within the call.
  LiveNode live() const { return LiveNode{node_, window_, confirm_}; }

  std::shared_ptr<RootProvider> root_;
  NodeSnapshot nodes_;
  WindowHandle window_;
  ConfirmInstance confirm_;
  std::size_t index_;
  AccessibleNode node_;
};

}  // namespace

AutomationProviderPtr create_node_provider(std::shared_ptr<RootProvider> root, std::size_t index) {
  // The constructor indexes the snapshot unchecked, so both tests must come first.
  if (!root || index >= root->nodes()->size()) return nullptr;
  // Shared ownership from the start is what weak_from_this in pattern_provider relies on.
  return std::make_shared<NodeProvider>(std::move(root), index);
}

}  // namespace tavn::settings_uia
