// SPDX-License-Identifier: Apache-2.0
#include "uia/live_node.h"

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "uia/node_roles.h"
#include "uia/window_sends.h"
#include "window/window_messages.h"

namespace tavn::settings_uia {
namespace {

// Turns automation calls on a node into messages to the settings window and reads the replies. The
// node's id and control type choose the route: a node request, the appearance option message or
// the confirm dialog's button message. Actions keep only the error of a reply, while queries test
// single bits in it. The selection calls first check that the node supports SelectionItem.
constexpr std::intptr_t kSelectedBit = 2;
// Added to the button's own bit to ask for focus; invoking sends 0 in its place.
constexpr std::intptr_t kConfirmFocusBits = 2;

AutomationResult<void> done(const AutomationResult<std::intptr_t>& reply) {
  if (!reply) return std::unexpected(reply.error());
  return {};
}

AutomationResult<void> done(const AutomationResult<std::optional<std::intptr_t>>& reply) {
  if (!reply) return std::unexpected(reply.error());
  return {};
}

AutomationResult<std::intptr_t> node_request(const LiveNode& live, NodeRequestMode mode) {
  return send_node_request(live.window, NodeRequest{live.node.id, mode});
}

AutomationResult<std::optional<std::intptr_t>> with_reply(const AutomationResult<std::intptr_t>& reply) {
  if (!reply) return std::unexpected(reply.error());
  return std::optional<std::intptr_t>{*reply};
}

// The Query of a selection item: whether the window says it is selected.
AutomationResult<bool> query_selected(const LiveNode& live) {
  const auto reply = send_option_request(live, NodeRequestMode::Query);
  if (!reply) return std::unexpected(reply.error());
  return reply->has_value() && (**reply & kSelectedBit) != 0;
}

}  // namespace

AutomationResult<std::intptr_t> send_appearance_option(WindowHandle window, AppearanceOption option,
                                                       NodeRequestMode mode) {
  // The group sits above the low 16 bits and the index in them: Backdrop (1) with index 2 gives
  // 0x10002. An index of 0x10000 or more would run into the group.
  const std::uintptr_t wparam = option.index + static_cast<std::uintptr_t>(option.group) * 0x10000U;
  return send_to_window(window, settings_window::kOptionRequestMessage, wparam, static_cast<std::intptr_t>(mode));
}

AutomationResult<std::optional<std::intptr_t>> send_option_request(const LiveNode& live, NodeRequestMode mode) {
  if (is_picker_entry(live.node.id)) {
    // A picker entry is selected with Select where other nodes use Activate; the other modes pass
    // through unchanged.
    return with_reply(node_request(live, mode == NodeRequestMode::Activate ? NodeRequestMode::Select : mode));
  }
  const auto option = parse_appearance_option(live.node.id);
  // A generic choice goes this way even if its id also parses as an appearance option; a radio
  // button only if it does not.
  if (is_generic_choice(live.node.id) || (live.node.control_type == kUiaRadioButtonControlTypeId && !option)) {
    return with_reply(node_request(live, mode));
  }
  if (option) return with_reply(send_appearance_option(live.window, *option, mode));
  // query_selected reads the missing reply as not selected.
  return std::optional<std::intptr_t>{};
}

AutomationResult<std::intptr_t> send_confirm_request(const LiveNode& live, std::intptr_t mode_bits) {
  // Without an open dialog the token identifies nothing, so the call fails here and sends no
  // message.
  if (!live.confirm.open) return std::unexpected(AutomationError::ElementNotAvailable);
  // The sum acts as a bitwise or only while the button bit and the mode bits do not overlap.
  return send_to_window(live.window, settings_window::kDialogButtonMessage, live.confirm.token,
                        confirm_button_bit(live.node.id) + mode_bits);
}

AutomationResult<void> invoke_node(const LiveNode& live) {
  if (is_confirm_button(live.node.id)) return done(send_confirm_request(live, 0));
  return done(node_request(live, NodeRequestMode::Activate));
}

AutomationResult<void> toggle_node(const LiveNode& live) {
  // Activate on a picker entry would not say whether selecting or toggling is meant, so it has a
  // mode for each.
  return done(node_request(live, is_picker_entry(live.node.id) ? NodeRequestMode::Toggle : NodeRequestMode::Activate));
}

AutomationResult<ToggleState> node_toggle_state(const LiveNode& live) {
  const auto reply = node_request(live, NodeRequestMode::Query);
  if (!reply) return std::unexpected(reply.error());
  // The on state is in a different bit for picker entries. For other nodes it is the selected bit,
  // so a reply of 3 gives 3 & 2 = 2 and reads as On.
  const std::intptr_t on_bit = is_picker_entry(live.node.id) ? kPickerToggledBit : kSelectedBit;
  return (*reply & on_bit) != 0 ? ToggleState::On : ToggleState::Off;
}

AutomationResult<void> select_node(const LiveNode& live) {
  // NodeProvider::supports accepts SelectionItem for every node, so this can be called on one that
  // is no selection item; it then succeeds without a message.
  if (!supports_pattern(live.node, AutomationPattern::SelectionItem)) return {};
  return done(send_option_request(live, NodeRequestMode::Activate));
}

AutomationResult<void> add_node_to_selection(const LiveNode& live) {
  if (!supports_pattern(live.node, AutomationPattern::SelectionItem)) return {};
  const auto selected = query_selected(live);
  if (!selected) return std::unexpected(selected.error());
  // Adding never changes the selection: it succeeds only if the node is already selected, since a
  // group holds one selected item.
  if (!*selected) return std::unexpected(AutomationError::InvalidOperation);
  return {};
}

AutomationResult<void> remove_node_from_selection(const LiveNode& live) {
  if (!supports_pattern(live.node, AutomationPattern::SelectionItem)) return {};
  const auto selected = query_selected(live);
  if (!selected) return std::unexpected(selected.error());
  // The mirror case: an unselected node succeeds, and a selected one is refused because the
  // selection may not become empty.
  if (*selected) return std::unexpected(AutomationError::InvalidOperation);
  return {};
}

AutomationResult<bool> node_is_selected(const LiveNode& live) {
  if (!supports_pattern(live.node, AutomationPattern::SelectionItem)) return false;
  return query_selected(live);
}

AutomationResult<void> focus_node(const LiveNode& live) {
  if (!is_window(live.window)) return std::unexpected(AutomationError::ElementNotAvailable);
  if (!is_window_enabled(live.window)) return std::unexpected(AutomationError::ElementNotEnabled);
  // Appearance options and confirm buttons are handled before the focusable check, so their
  // requests go out whatever that check would say. Other nodes that cannot take focus succeed
  // without a message.
  if (const auto option = parse_appearance_option(live.node.id)) {
    return done(send_appearance_option(live.window, *option, NodeRequestMode::Focus));
  }
  if (is_confirm_button(live.node.id)) return done(send_confirm_request(live, kConfirmFocusBits));
  if (!is_keyboard_focusable(live.node)) return {};
  return done(node_request(live, NodeRequestMode::Focus));
}

}  // namespace tavn::settings_uia
