// SPDX-License-Identifier: Apache-2.0
#include "uia/node_properties.h"

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "uia/node_roles.h"

namespace tavn::settings_uia {
namespace {

// Answers a property id either from the node's stored fields or by asking the window. An empty
// AutomationValue means the node has no answer, which differs from false; errors come only from
// the focus, focusable, enabled and selection properties. Focus and enabling share a first step
// that can end the call early, then branch on whether the node is a confirm button, an appearance
// option or something else.
constexpr std::intptr_t kConfirmQueryBits = 4;
constexpr std::intptr_t kFocusedReplyBit = 2;
// Replies differ by message: focus is bit 2 for a confirm button but bit 4 for an appearance
// option, where bit 2 means selected.
constexpr std::intptr_t kOptionFocusedBit = 4;

// The steps both live focus and enabling answer before they ask: gone fails, disabled is FALSE.
std::optional<AutomationResult<AutomationValue>> window_gone_or_disabled(const LiveNode& live) {
  if (!is_window(live.window)) return std::unexpected(AutomationError::ElementNotAvailable);
  if (!is_window_enabled(live.window)) return AutomationValue{false};
  return std::nullopt;
}

AutomationResult<AutomationValue> has_keyboard_focus(const LiveNode& live) {
  // A filled result is final, be it an error or false; only an empty one lets the checks go on.
  if (auto early = window_gone_or_disabled(live)) return *early;
  if (is_confirm_button(live.node.id)) {
    const auto reply = send_confirm_request(live, kConfirmQueryBits);
    if (!reply) return std::unexpected(reply.error());
    return AutomationValue{(*reply & kFocusedReplyBit) != 0};
  }
  if (const auto option = parse_appearance_option(live.node.id)) {
    const auto reply = send_appearance_option(live.window, *option, NodeRequestMode::Query);
    if (!reply) return std::unexpected(reply.error());
    // An option that is selected but not focused may reply 2, and 2 & 4 = 0 gives false.
    return AutomationValue{(*reply & kOptionFocusedBit) != 0};
  }
  // Other nodes report the flag stored with the node, which is as old as the snapshot.
  return AutomationValue{live.node.has_focus};
}

AutomationResult<AutomationValue> is_enabled(const LiveNode& live) {
  if (auto early = window_gone_or_disabled(live)) return *early;
  if (is_confirm_button(live.node.id)) {
    // The reply's bits are not used: an answer at all means enabled, and a closed dialog or failed
    // send is passed on as the error.
    const auto reply = send_confirm_request(live, kConfirmQueryBits);
    if (!reply) return std::unexpected(reply.error());
    return AutomationValue{true};
  }
  // With the window present and enabled, these nodes count as enabled without a request.
  if (!is_keyboard_focusable(live.node) || parse_appearance_option(live.node.id) || is_caption_button(live.node.id)) {
    return AutomationValue{true};
  }
  // A row that left the page is not enabled; the failure itself is not the answer.
  return AutomationValue{send_node_request(live.window, NodeRequest{live.node.id, NodeRequestMode::Query}).has_value()};
}

AutomationResult<AutomationValue> is_keyboard_focusable_value(const LiveNode& live) {
  // Empty, not false, for a node that never takes focus; a focusable one follows the window's
  // enabled state.
  if (!is_keyboard_focusable(live.node)) return AutomationValue{};
  if (!is_window(live.window)) return std::unexpected(AutomationError::ElementNotAvailable);
  return AutomationValue{is_window_enabled(live.window)};
}

AutomationResult<AutomationValue> is_selected_value(const LiveNode& live) {
  // Checked here as well because node_is_selected answers false for such a node, which would look
  // like a real state.
  if (!supports_pattern(live.node, AutomationPattern::SelectionItem)) return AutomationValue{};
  const auto selected = node_is_selected(live);
  if (!selected) return std::unexpected(selected.error());
  return AutomationValue{*selected};
}

}  // namespace

AutomationResult<AutomationValue> node_property_value(const LiveNode& live, std::int32_t property_id) {
  const AccessibleNode& node = live.node;
  switch (property_id) {
    case kUiaControlTypePropertyId: return AutomationValue{node.control_type};
    case kUiaNamePropertyId: return AutomationValue{node.name};
    case kUiaHasKeyboardFocusPropertyId: return has_keyboard_focus(live);
    case kUiaIsKeyboardFocusablePropertyId: return is_keyboard_focusable_value(live);
    case kUiaIsEnabledPropertyId: return is_enabled(live);
    case kUiaAutomationIdPropertyId: return AutomationValue{node.id};
    case kUiaHelpTextPropertyId: return AutomationValue{node.help_text};
    case kUiaIsControlElementPropertyId:
    case kUiaIsContentElementPropertyId: return AutomationValue{true};
    case kUiaValueValuePropertyId: return AutomationValue{node.value};
    case kUiaSelectionItemIsSelectedPropertyId: return is_selected_value(live);
    // Nodes other than dialogs leave the property unanswered instead of answering false.
    case kUiaIsDialogPropertyId: return is_dialog(node.id) ? AutomationValue{true} : AutomationValue{};
    default: return AutomationValue{};
  }
}

}  // namespace tavn::settings_uia
