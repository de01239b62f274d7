#pragma once
// What a node is, read from its id and control type alone: its patterns, whether it takes the
// keyboard focus, and the id kinds the live calls treat apart.
#include <optional>
#include <string_view>

#include "platform/window_system/accessibility_ids.h"
#include "uia/accessible_node.h"

namespace tavn::settings_uia {

inline constexpr std::string_view kConfirmDialogId = "confirm.dialog";
inline constexpr std::string_view kConfirmCancelId = "confirm.cancel";
inline constexpr std::string_view kConfirmOkId = "confirm.ok";
inline constexpr std::string_view kSheetDialogId = "sheet.dialog";

bool is_confirm_button(std::string_view id);
// The WM_APP+35 button bit: 1 for OK, 0 for Cancel.
std::intptr_t confirm_button_bit(std::string_view id);
bool is_caption_button(std::string_view id);
bool is_generic_choice(std::string_view id);  // contains ".choice."
bool is_dialog(std::string_view id);

// The container a selection item belongs to: the group id of an appearance option, else the text
// before the first ".choice."; none otherwise.
std::optional<std::string_view> selection_container_id(std::string_view id);

// GetPatternProvider's gate.
bool supports_pattern(const AccessibleNode& node, AutomationPattern pattern);
bool is_keyboard_focusable(const AccessibleNode& node);

}  // namespace tavn::settings_uia
