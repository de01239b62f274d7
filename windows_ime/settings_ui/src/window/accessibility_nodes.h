// SPDX-License-Identifier: Apache-2.0
#pragma once
// The flat list of accessibility nodes the window offers screen readers: the open dialog's, the
// open file picker's, or the current page's navigation, sheet, rows and their parts, then the
// caption buttons; and the
// appearance page's gallery choices, which automation clients query and operate by option key.
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/page_model.h"
#include "model/row_value.h"
#include "uia/accessible_node.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// origin: the client area's top-left corner in screen coordinates, added to every rectangle. The
// list is rebuilt on every request; nothing is cached.
std::vector<settings_uia::AccessibleNode> build_accessibility_nodes(const SettingsWindowState& state,
                                                                    double origin_x, double origin_y);

// The list of the window state in the cell; empty when it is absent or in use, so that a
// provider never waits on a handler.
std::vector<settings_uia::AccessibleNode> root_accessibility_nodes(double origin_x, double origin_y);

// The control type of a row's own node when the row has no action of its own.
std::int32_t row_node_control_type(const settings_model::PageRow& row);

// What the providers may do with one of the appearance page's gallery options.
enum class AppearanceChoiceRequest : std::uint32_t { Query = 0, Select = 1, Focus = 2 };

inline constexpr std::uint32_t kChoiceExists = 1;
inline constexpr std::uint32_t kChoiceSelected = 2;
inline constexpr std::uint32_t kChoiceFocused = 4;

struct AppearanceChoiceAnswer {
  bool answered = false;
  std::uint32_t flags = 0;  // kChoice* bits
  friend bool operator==(const AppearanceChoiceAnswer&, const AppearanceChoiceAnswer&) = default;
};

// row_id: "skin", "backdrop" or "app_theme"; option_key the option's catalog key; value its
// Choice. Not answered on another page, with a dialog or a file picker open, or for an option the
// page lacks.
AppearanceChoiceAnswer appearance_choice_action(SettingsWindowState& state, std::uint32_t action,
                                                std::string_view row_id, std::string_view option_key,
                                                const settings_model::RowValue& value);
// The same on the window state in the cell; not answered when it is absent or in use.
AppearanceChoiceAnswer appearance_choice_action(std::uint32_t action, std::string_view row_id,
                                                std::string_view option_key, const settings_model::RowValue& value);

}  // namespace tavn::settings_window
