// SPDX-License-Identifier: Apache-2.0
// The confirmation dialog's accessibility nodes: the card named by its title with the body as its
// help, the two buttons named by their labels, the keyboard focus on the focused one, and every
// rectangle moved from client to screen pixels.
#include "window/confirm_dialog_view.h"

#include <gtest/gtest.h>

#include <optional>

#include "settings_window_fixture.h"
#include "window/confirm_dialog_layout.h"

namespace tavn::settings_window {
namespace {

using settings_uia::AccessibleNode;
using settings_uia::NodeBounds;

// Builds the record directly, with no window and no loop, so the nodes can be checked as a plain
// function of the dialog and its layout. danger chooses the button that has the focus at first.
ConfirmDialog question(bool danger) {
  return make_confirm_dialog(ui_string_tables(UiLanguage::En), "Restore the defaults?", "Every setting goes back.",
                             "ui.ok", danger, 7);
}

// Client to screen is a shift only: a rectangle at x 10 with dx 100 starts at 110, and its width
// and height are unchanged.
NodeBounds moved(const settings_layout::Rect& r, double dx, double dy) { return {r.x + dx, r.y + dy, r.width, r.height}; }

// The result is in a fixed order: the card, Cancel, the confirming button. The two offsets differ,
// 100 across and 50 down, so exchanging them would show in every rectangle.
TEST(ConfirmDialogNodes, TheCardAndItsButtonsOnScreen) {
  FontStore fonts = testing::empty_fonts();
  const ConfirmDialog dialog = question(true);
  const ConfirmDialogLayout layout = confirm_dialog_layout(dialog, 1000, 720, 1, fonts, false);
  const auto nodes = confirm_dialog_nodes(dialog, layout, 100, 50);

  const AccessibleNode card{"confirm.dialog", dialog.title, dialog.body, "", moved(layout.dialog, 100, 50), 50032, false};
  const AccessibleNode cancel{"confirm.cancel", dialog.cancel_label, "", "", moved(layout.cancel_button, 100, 50),
                              50000, true};
  const AccessibleNode confirm{"confirm.ok", dialog.confirm_label, "", "", moved(layout.confirm_button, 100, 50),
                               50000, false};
  EXPECT_EQ(nodes[0], card);
  EXPECT_EQ(nodes[1], cancel);
  EXPECT_EQ(nodes[2], confirm);
  EXPECT_FALSE(dialog.cancel_label.empty());
  // If the labels were equal, nodes with exchanged names would still pass the comparisons above.
  EXPECT_NE(dialog.cancel_label, dialog.confirm_label);
}

// The focus flag comes from focused_button alone. The last two rows set it against what danger
// chose, so a node that looked at danger instead would fail.
TEST(ConfirmDialogNodes, TheKeyboardFocusFollowsTheFocusedButton) {
  FontStore fonts = testing::empty_fonts();
  struct Case {
    const char* what;
    bool danger;
    std::optional<std::uint8_t> moved_to;  // none: as the dialog opened
    bool cancel;
    bool confirm;
  };
  const Case cases[] = {
      {"a dangerous question opens on Cancel", true, std::nullopt, true, false},
      {"another opens on the confirming button", false, std::nullopt, false, true},
      {"moved by the keys", true, kConfirmButton, false, true},
      {"and back", false, kCancelButton, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfirmDialog dialog = question(c.danger);
    // Rows without a value keep the focus make_confirm_dialog gave the record.
    if (c.moved_to) dialog.focused_button = *c.moved_to;
    const auto nodes = confirm_dialog_nodes(dialog, confirm_dialog_layout(dialog, 1000, 720, 1, fonts, false), 0, 0);
    // The card itself never reports the focus; exactly one of the two buttons does in each row.
    EXPECT_FALSE(nodes[0].has_focus);
    EXPECT_EQ(nodes[1].has_focus, c.cancel);
    EXPECT_EQ(nodes[2].has_focus, c.confirm);
  }
}

// The same layout is turned into nodes twice, at the origin and for a window elsewhere. The offset
// has a negative and a fractional part, so a conversion that clamped or rounded would be seen.
TEST(ConfirmDialogNodes, RightToLeftAndAMovedWindowMoveTheRectangles) {
  FontStore fonts = testing::empty_fonts();
  const ConfirmDialog dialog = question(false);
  const ConfirmDialogLayout rtl = confirm_dialog_layout(dialog, 1000, 720, 1, fonts, true);
  const auto here = confirm_dialog_nodes(dialog, rtl, 0, 0);
  const auto there = confirm_dialog_nodes(dialog, rtl, -30.5, 1200);
  EXPECT_GT(here[1].bounds.left, here[2].bounds.left) << "Cancel on the right";
  // Position moves with the window, size does not: a left edge at 400 becomes 369.5, while the
  // width is the same in both.
  for (std::size_t i = 0; i < here.size(); ++i) {
    EXPECT_DOUBLE_EQ(there[i].bounds.left, here[i].bounds.left - 30.5);
    EXPECT_DOUBLE_EQ(there[i].bounds.top, here[i].bounds.top + 1200);
    EXPECT_DOUBLE_EQ(there[i].bounds.width, here[i].bounds.width);
    EXPECT_DOUBLE_EQ(there[i].bounds.height, here[i].bounds.height);
  }
}

}  // namespace
}  // namespace tavn::settings_window
