// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open confirmation dialog as screen readers see it: the card as a window named by its title,
// with the body as its help, and its two buttons, the focused one holding the keyboard focus. While
// the dialog is open these stand in for the whole page.
#include <array>

#include "uia/accessible_node.h"
#include "window/confirm_dialog.h"
#include "window/confirm_dialog_layout.h"

namespace tavn::settings_window {

// The dialog, Cancel and the confirming button, in that order; origin_x, origin_y: the client
// area's top-left corner in screen pixels, added to every rectangle of the layout.
std::array<settings_uia::AccessibleNode, 3> confirm_dialog_nodes(const ConfirmDialog& dialog,
                                                                 const ConfirmDialogLayout& layout, double origin_x,
                                                                 double origin_y);

}  // namespace tavn::settings_window
