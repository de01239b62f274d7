// SPDX-License-Identifier: Apache-2.0
#include "window/confirm_dialog_view.h"

#include "uia/node_roles.h"

namespace tavn::settings_window {
namespace {

// Builds the nodes for screen readers from the dialog record and its layout: names and help are
// copied from the record, rectangles are moved to screen coordinates, and the focus follows
// focused_button. The control types are the numbers UI Automation gives to buttons and windows.
constexpr std::int32_t kButtonControl = 50000;
constexpr std::int32_t kWindowControl = 50032;

// Only the position moves: with the client's corner at 1920, a button at x 205 is reported at 2125
// with its width unchanged.
settings_uia::NodeBounds on_screen(const settings_layout::Rect& r, double origin_x, double origin_y) {
  return {origin_x + r.x, origin_y + r.y, r.width, r.height};
}

}  // namespace

std::array<settings_uia::AccessibleNode, 3> confirm_dialog_nodes(const ConfirmDialog& dialog,
                                                                 const ConfirmDialogLayout& layout, double origin_x,
                                                                 double origin_y) {
  settings_uia::AccessibleNode card;
  card.id = settings_uia::kConfirmDialogId;
  card.name = dialog.title;
  card.help_text = dialog.body;
  card.bounds = on_screen(layout.dialog, origin_x, origin_y);
  card.control_type = kWindowControl;

  settings_uia::AccessibleNode cancel;
  cancel.id = settings_uia::kConfirmCancelId;
  cancel.name = dialog.cancel_label;
  cancel.bounds = on_screen(layout.cancel_button, origin_x, origin_y);
  cancel.control_type = kButtonControl;
  // Both buttons compare with the same field, so at most one of them claims the focus.
  cancel.has_focus = dialog.focused_button == kCancelButton;

  settings_uia::AccessibleNode confirm;
  confirm.id = settings_uia::kConfirmOkId;
  confirm.name = dialog.confirm_label;
  confirm.bounds = on_screen(layout.confirm_button, origin_x, origin_y);
  confirm.control_type = kButtonControl;
  confirm.has_focus = dialog.focused_button == kConfirmButton;
  return {std::move(card), std::move(cancel), std::move(confirm)};
}

}  // namespace tavn::settings_window
