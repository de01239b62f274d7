// SPDX-License-Identifier: Apache-2.0
#include "uia/node_roles.h"

#include "uia/appearance_options.h"

namespace tavn::settings_uia {
namespace {

constexpr std::string_view kChoiceInfix = ".choice.";

bool is_plain_control(std::int32_t control_type) {
  switch (control_type) {
    case kUiaButtonControlTypeId:
    case kUiaCheckBoxControlTypeId:
    case kUiaComboBoxControlTypeId:
    case kUiaEditControlTypeId:
    case kUiaSliderControlTypeId: return true;
    default: return false;
  }
}

}  // namespace

bool is_confirm_button(std::string_view id) { return id == kConfirmOkId || id == kConfirmCancelId; }

std::intptr_t confirm_button_bit(std::string_view id) { return id == kConfirmOkId ? 1 : 0; }

bool is_caption_button(std::string_view id) {
  return id == "window.minimize" || id == "window.maximize" || id == "window.close";
}

bool is_generic_choice(std::string_view id) { return id.find(kChoiceInfix) != std::string_view::npos; }

bool is_dialog(std::string_view id) {
  return id == kSheetDialogId || id == kConfirmDialogId || id == kPickerDialogId;
}

bool is_picker_entry(std::string_view id) { return id.starts_with(kPickerEntryPrefix); }

std::optional<std::string_view> selection_container_id(std::string_view id) {
  if (const auto option = parse_appearance_option(id)) return appearance_group_id(option->group);
  const std::size_t at = id.find(kChoiceInfix);
  if (at == std::string_view::npos) return std::nullopt;
  return id.substr(0, at);
}

bool supports_pattern(const AccessibleNode& node, AutomationPattern pattern) {
  switch (pattern) {
    case AutomationPattern::Invoke:
      return node.control_type == kUiaButtonControlTypeId || node.control_type == kUiaComboBoxControlTypeId ||
             is_picker_entry(node.id);
    case AutomationPattern::Selection: return appearance_group_of_container(node.id).has_value();
    case AutomationPattern::SelectionItem:
      return parse_appearance_option(node.id).has_value() || is_generic_choice(node.id) ||
             node.control_type == kUiaRadioButtonControlTypeId || is_picker_entry(node.id);
    case AutomationPattern::Toggle: return node.control_type == kUiaCheckBoxControlTypeId || is_picker_entry(node.id);
    default: return false;
  }
}

bool is_keyboard_focusable(const AccessibleNode& node) {
  return parse_appearance_option(node.id).has_value() || is_generic_choice(node.id) ||
         node.control_type == kUiaRadioButtonControlTypeId || node.id.starts_with("tip.") ||
         is_confirm_button(node.id) || is_picker_entry(node.id) || is_plain_control(node.control_type);
}

}  // namespace tavn::settings_uia
