// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a node is, read from its id and control type alone: its patterns, whether it takes the
// keyboard focus, and the id kinds the live calls treat apart.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window_system/accessibility_ids.h"
#include "uia/accessible_node.h"

namespace tavn::settings_uia {

inline constexpr std::string_view kConfirmDialogId = "confirm.dialog";
inline constexpr std::string_view kConfirmCancelId = "confirm.cancel";
inline constexpr std::string_view kConfirmOkId = "confirm.ok";
inline constexpr std::string_view kSheetDialogId = "sheet.dialog";
inline constexpr std::string_view kPickerDialogId = "picker.dialog";
inline constexpr std::string_view kPickerEntryPrefix = "picker.entry.";
inline constexpr std::string_view kPickerUpId = "picker.up";
inline constexpr std::string_view kPickerCancelId = "picker.cancel";
inline constexpr std::string_view kPickerAcceptId = "picker.accept";
// A picker entry's Query reply: 1, plus this when selected and kPickerToggledBit when toggled.
inline constexpr std::intptr_t kPickerSelectedBit = 2;
inline constexpr std::intptr_t kPickerToggledBit = 4;

bool is_confirm_button(std::string_view id);
// The WM_APP+35 button bit: 1 for OK, 0 for Cancel.
std::intptr_t confirm_button_bit(std::string_view id);
bool is_caption_button(std::string_view id);
bool is_generic_choice(std::string_view id);  // contains ".choice."
bool is_dialog(std::string_view id);
// "picker.entry.<index>": invoked it opens, selected it is chosen, toggled it joins a multiple choice.
bool is_picker_entry(std::string_view id);

// The container a selection item belongs to: the group id of an appearance option, else the text
// before the first ".choice."; none otherwise.
std::optional<std::string_view> selection_container_id(std::string_view id);

// GetPatternProvider's gate.
bool supports_pattern(const AccessibleNode& node, AutomationPattern pattern);
bool is_keyboard_focusable(const AccessibleNode& node);

}  // namespace tavn::settings_uia
