// SPDX-License-Identifier: Apache-2.0
// The handlers of presses, the wheel, closing and the screen readers' requests, driven through the
// window procedure where it routes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "activation_fixture.h"
#include "model/translate_page.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "sheet_test_support.h"
#include "text_catalog/ui_strings.h"
#include "uia/node_requests.h"
#include "window/accessibility_nodes.h"
#include "window/dialog_handlers.h"
#include "window/focus_nav.h"
#include "window/item_on_state.h"
#include "window/window_handlers.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_model::RowValue;
using settings_uia::NodeRequest;
using settings_uia::NodeRequestMode;
using testing::with_state;

ConfirmDialog pending_dialog(std::uint64_t id) {
  ConfirmDialog dialog;
  dialog.title = "Restore default settings?";
  dialog.body = "All settings return.";
  dialog.cancel_label = "Cancel";
  dialog.confirm_label = "OK";
  dialog.id = id;
  return dialog;
}

class WindowHandlersTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
  }

  // A page of n switches at that scale, laid out in the window's client.
  void use_rows(std::size_t rows, float scale = 1.0F) {
    with_state([&](SettingsWindowState& s) {
      s.scale = scale;
      s.page_models = {testing::plain_page("input", "Input", rows), testing::plain_page("about", "About")};
      s.current_page = 0;
      s.scroll_offset = 0.0F;
      relayout(s);
    });
  }

  std::intptr_t wheel_at(WindowPoint client, std::int32_t amount) {
    const auto wparam = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(amount)) << 16;
    return send_message(window_, kWmMouseWheel, wparam, screen_lparam(client));
  }

  std::intptr_t send_action(std::string id, NodeRequestMode mode) {
    const std::uint64_t key = settings_uia::accessibility_requests().insert(NodeRequest{std::move(id), mode});
    const std::intptr_t reply = send_message(window_, kAccessibilityRequestMessage, key, 0);
    settings_uia::accessibility_requests().remove(key);
    return reply;
  }
};

TEST_F(WindowHandlersTest, EveryPressHidesTheFocusRingAndOnlyButtonsTakeADialogPress) {
  use_rows(2);
  with_state([](SettingsWindowState& s) { s.focus_ring_visible = true; });
  EXPECT_EQ(press_confirm_dialog(5, 5), DialogPress::NoDialog);
  EXPECT_FALSE(with_state([](SettingsWindowState& s) { return s.focus_ring_visible; }));

  const ConfirmDialogLayout layout = with_state([](SettingsWindowState& s) {
    s.confirm_dialog = pending_dialog(4);
    s.focus_ring_visible = true;
    return state_dialog_layout(s);
  });
  // Between the two buttons, on their common line.
  const float left_end = std::min(layout.cancel_button.right(), layout.confirm_button.right());
  const float right_start = std::max(layout.cancel_button.x, layout.confirm_button.x);
  ASSERT_LT(left_end + 1.0F, right_start);
  const auto gap_x = static_cast<std::int32_t>((left_end + right_start) / 2.0F);
  const auto line_y = static_cast<std::int32_t>(layout.cancel_button.y + layout.cancel_button.height / 2.0F);
  const std::optional<ConfirmDialog> before = with_state([](SettingsWindowState& s) { return s.confirm_dialog; });
  EXPECT_EQ(press_confirm_dialog(gap_x, line_y), DialogPress::Missed);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.confirm_dialog; }), before);
  EXPECT_FALSE(with_state([](SettingsWindowState& s) { return s.focus_ring_visible; }));

  with_state([](SettingsWindowState& s) { s.focus_ring_visible = true; });
  const auto cancel_x = static_cast<std::int32_t>(layout.cancel_button.x + layout.cancel_button.width / 2.0F);
  EXPECT_EQ(press_confirm_dialog(cancel_x, line_y), DialogPress::Button);
  const ConfirmDialog after = with_state([](SettingsWindowState& s) { return *s.confirm_dialog; });
  EXPECT_EQ(after.pressed_button, kCancelButton);
  EXPECT_EQ(after.focused_button, kCancelButton);
  EXPECT_EQ(after.result, kAnswerPending);
  EXPECT_FALSE(with_state([](SettingsWindowState& s) { return s.focus_ring_visible; }));
}

TEST_F(WindowHandlersTest, WheelScrollsTheRoundedStepWithinTheContent) {
  use_rows(60, 1.5F);  // 144 DPI
  const auto [most, body] = with_state([](SettingsWindowState& s) {
    return std::pair{s.layout.content_height - s.layout.body_rect.height, s.layout.body_rect};
  });
  ASSERT_GT(most, 200.0F);
  const WindowPoint inside{static_cast<std::int32_t>(body.x + 20), static_cast<std::int32_t>(body.y + 20)};
  with_state([](SettingsWindowState& s) { s.shown_tip = ShownTip{1, TipMode::pointer}; });
  EXPECT_EQ(wheel_at(inside, -120), 0);
  EXPECT_FLOAT_EQ(with_state([](SettingsWindowState& s) { return s.scroll_offset; }), 90.0F);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.shown_tip; }), ShownTip{});
  EXPECT_TRUE(on_mouse_wheel(inside.x, inside.y, 1.0F));
  EXPECT_FLOAT_EQ(with_state([](SettingsWindowState& s) { return s.scroll_offset; }), 0.0F);
  EXPECT_TRUE(on_mouse_wheel(inside.x, inside.y, 1.0F));
  EXPECT_FLOAT_EQ(with_state([](SettingsWindowState& s) { return s.scroll_offset; }), 0.0F) << "never below 0";
  EXPECT_TRUE(on_mouse_wheel(inside.x, inside.y, -1000.0F));
  EXPECT_FLOAT_EQ(with_state([](SettingsWindowState& s) { return s.scroll_offset; }), most) << "nor past the end";

  use_rows(2, 1.0F);
  EXPECT_TRUE(on_mouse_wheel(inside.x, inside.y, -3.0F));
  EXPECT_FLOAT_EQ(with_state([](SettingsWindowState& s) { return s.scroll_offset; }), 0.0F) << "a short page";

  with_state([](SettingsWindowState& s) { s.confirm_dialog = pending_dialog(1); });
  EXPECT_FALSE(on_mouse_wheel(inside.x, inside.y, -1.0F)) << "an open dialog holds the page";
}

TEST_F(WindowHandlersTest, WheelOutsideAnOpenSheetsPanelChangesAndRepaintsNothing) {
  use_rows(60);
  const settings_layout::Rect panel = with_state([](SettingsWindowState& s) {
    testing::open_sheet_over_page(s, settings_model::SheetKind::DeviceName);
    s.scroll_offset = 0.0F;
    return s.layout.sheet_rect.value_or(settings_layout::Rect{});
  });
  ASSERT_GT(panel.x, 2.0F);
  (void)testing::take_queued_messages();
  EXPECT_EQ(wheel_at({static_cast<std::int32_t>(panel.x) - 2, static_cast<std::int32_t>(panel.y + 10)}, -120), 0);
  EXPECT_FLOAT_EQ(with_state([](SettingsWindowState& s) { return s.scroll_offset; }), 0.0F);
  const std::vector<WindowMessage> queued = testing::take_queued_messages();
  EXPECT_TRUE(std::ranges::none_of(queued, [](const WindowMessage& m) { return m.message == kWmPaint; }))
      << "nothing to repaint";
}

TEST_F(WindowHandlersTest, WheelOverTheRecentsListMovesOnlyItsOffset) {
  const settings_layout::Rect list = with_state([](SettingsWindowState& s) {
    settings_model::PageData data;
    for (int i = 0; i < 30; ++i) data.translate_recents.push_back({"src " + std::to_string(i), "dst"});
    s.page_models = {settings_model::build_translate_page(ui_string_tables(UiLanguage::En), data)};
    s.current_page = 0;
    s.shown_tip = ShownTip{0, TipMode::keyboard};
    relayout(s);
    return s.layout.inner_scroll.value().viewport;
  });
  const float page_before = with_state([](SettingsWindowState& s) { return s.scroll_offset; });
  EXPECT_TRUE(on_mouse_wheel(static_cast<std::int32_t>(list.x + 5), static_cast<std::int32_t>(list.y + 5), -1.0F));
  with_state([&](SettingsWindowState& s) {
    EXPECT_FLOAT_EQ(s.inner_scroll_offset, 60.0F);
    EXPECT_FLOAT_EQ(s.layout.inner_scroll->scroll_offset, 60.0F);
    EXPECT_FLOAT_EQ(s.scroll_offset, page_before);
    EXPECT_EQ(s.shown_tip, (ShownTip{0, TipMode::keyboard})) << "the tip stays";
  });
}

TEST_F(WindowHandlersTest, CloseAnswersTheDialogThenClosesTheSheetThenTheWindow) {
  use_rows(2);
  with_state([](SettingsWindowState& s) {
    testing::open_sheet_over_page(s, settings_model::SheetKind::DeviceName);
    s.confirm_dialog = pending_dialog(9);
  });
  EXPECT_EQ(send_message(window_, kWmClose, 0, 0), 0);
  with_state([](SettingsWindowState& s) {
    ASSERT_TRUE(s.confirm_dialog.has_value());
    EXPECT_EQ(s.confirm_dialog->result, kCancelButton);
    EXPECT_TRUE(s.active_sheet.has_value()) << "the sheet stays under the dialog";
    s.confirm_dialog.reset();  // what the waiting loop does once answered
  });
  EXPECT_EQ(send_message(window_, kWmClose, 0, 0), 0);
  EXPECT_TRUE(is_window(window_));
  EXPECT_FALSE(with_state([](SettingsWindowState& s) { return s.active_sheet.has_value(); }));
  (void)send_message(window_, kWmClose, 0, 0);
  EXPECT_FALSE(is_window(window_));
}

TEST_F(WindowHandlersTest, DialogButtonRequests) {
  struct Case {
    const char* what;
    std::uint64_t id;
    std::uint8_t result;  // of the dialog before the request
    std::intptr_t lparam;
    std::intptr_t reply;
    std::uint8_t focused_after;
    std::uint8_t result_after;
  };
  const Case cases[] = {
      {"an earlier dialog's id", 6, kAnswerPending, 0, 0, kConfirmButton, kAnswerPending},
      {"an answered dialog", 7, kConfirmButton, 0, 0, kConfirmButton, kConfirmButton},
      {"query the focused button", 7, kAnswerPending, (2 << 1) | 1, 3, kConfirmButton, kAnswerPending},
      {"query the other one", 7, kAnswerPending, (2 << 1) | 0, 1, kConfirmButton, kAnswerPending},
      {"focus Cancel", 7, kAnswerPending, (1 << 1) | 0, 1, kCancelButton, kAnswerPending},
      {"invoke Cancel", 7, kAnswerPending, 0, 1, kCancelButton, kCancelButton},
      {"invoke confirm", 7, kAnswerPending, 1, 1, kConfirmButton, kConfirmButton},
      {"an unknown operation", 7, kAnswerPending, (3 << 1) | 1, 0, kConfirmButton, kAnswerPending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    with_state([&](SettingsWindowState& s) {
      s.confirm_dialog = pending_dialog(7);
      s.confirm_dialog->result = c.result;
    });
    EXPECT_EQ(send_message(window_, kDialogButtonMessage, c.id, c.lparam), c.reply);
    const ConfirmDialog after = with_state([](SettingsWindowState& s) { return *s.confirm_dialog; });
    EXPECT_EQ(after.focused_button, c.focused_after);
    EXPECT_EQ(after.result, c.result_after);
  }
  with_state([](SettingsWindowState& s) { s.confirm_dialog.reset(); });
  EXPECT_EQ(send_message(window_, kDialogButtonMessage, 7, 0), 0) << "no dialog";
}

TEST(ItemOnState, TheToggleTable) {
  settings_model::PageRow pack = testing::plain_row("wp");
  pack.kind = settings_model::row_kind::WordPack{.buttons = {{.label = "Off", .op = 0}, {.label = "On", .op = 1}}};
  const settings_model::PageRow plain = testing::plain_row("r");
  struct Case {
    const char* what;
    HitKind kind;
    std::uint64_t sub;
    const settings_model::PageRow* row;
    RowValue value;
    bool on;
  };
  const Case cases[] = {
      {"switch true", HitKind::SwitchHit, 0, &plain, RowValue::toggle(true), true},
      {"switch false", HitKind::SwitchHit, 0, &plain, RowValue::toggle(false), false},
      {"switch text Off", HitKind::SwitchHit, 0, &plain, RowValue::text("Off"), false},
      {"switch text off", HitKind::SwitchHit, 0, &plain, RowValue::text("off"), true},
      {"switch number", HitKind::SwitchHit, 0, &plain, RowValue::number(1), false},
      {"chosen option", HitKind::OptionHit, 2, &plain, RowValue::choice(2), true},
      {"another option", HitKind::OptionHit, 1, &plain, RowValue::choice(2), false},
      {"bit 65 of 2", HitKind::MaskHit, 65, &plain, RowValue::number(2), true},
      {"bit 0 of 2", HitKind::MaskHit, 0, &plain, RowValue::number(2), false},
      {"bit of a text", HitKind::MaskHit, 0, &plain, RowValue::text("1"), false},
      {"pack code 0", HitKind::ChipHit, 0, &pack, RowValue::none(), true},
      {"pack code 1", HitKind::ChipHit, 1, &pack, RowValue::none(), false},
      {"pack past its buttons", HitKind::ChipHit, 2, &pack, RowValue::none(), false},
      {"chip of a plain row", HitKind::ChipHit, 0, &plain, RowValue::none(), false},
      {"slider", HitKind::SliderHit, 0, &plain, RowValue::toggle(true), false},
      {"navigation", HitKind::NavHit, 0, &plain, RowValue::toggle(true), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(item_is_on(HitItem{.kind = c.kind, .sub = c.sub}, *c.row, c.value), c.on) << c.what;
  }
}

TEST_F(WindowHandlersTest, AccessibilityActionsOnThePage) {
  use_rows(2);
  const std::vector<FocusTarget> targets = with_state([](SettingsWindowState& s) { return focus_targets(s); });
  const auto nav = std::ranges::find_if(targets, [](const FocusTarget& t) { return t.item && t.item->kind == HitKind::NavHit; });
  ASSERT_NE(nav, targets.end());

  // An id the page no longer has is not handled, and the focus stays.
  with_state([](SettingsWindowState& s) { s.focused_item_id = "row.0.enabled"; });
  EXPECT_EQ(send_action("no.such.item", NodeRequestMode::Activate), 0);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.focused_item_id; }), "row.0.enabled");

  with_state([](SettingsWindowState& s) { s.shown_tip = ShownTip{1, TipMode::keyboard}; });
  EXPECT_EQ(send_action(nav->id, NodeRequestMode::Focus), 1);
  with_state([&](SettingsWindowState& s) {
    EXPECT_EQ(s.focused_item_id, nav->id);
    EXPECT_TRUE(s.focus_ring_visible);
    EXPECT_EQ(s.shown_tip, ShownTip{}) << "no tip on a navigation entry";
  });
  EXPECT_EQ(get_focus(), window_);
  EXPECT_EQ(send_action(nav->id, NodeRequestMode::Query), 1);

  with_state([](SettingsWindowState& s) { s.confirm_dialog = pending_dialog(2); });
  EXPECT_EQ(send_action(nav->id, NodeRequestMode::Query), 0) << "the dialog's buttons only";
  with_state([](SettingsWindowState& s) { s.confirm_dialog.reset(); });
  (void)enable_window(window_, false);
  EXPECT_EQ(send_action(nav->id, NodeRequestMode::Query), -1);
  EXPECT_EQ(send_message(window_, kDialogButtonMessage, 0, 0), -1);
  (void)enable_window(window_, true);
  EXPECT_EQ(send_message(window_, kAccessibilityRequestMessage, 999999, 0), 0) << "no queued request";
}

TEST_F(WindowHandlersTest, FocusRequestForATipShowsItAsAKeyboardTip) {
  with_state([](SettingsWindowState& s) {
    settings_model::PageRow row = testing::plain_row("key_sound");
    row.tip = "Plays a click.";
    s.page_models = {testing::page_of("input", {row})};
    s.current_page = 0;
    relayout(s);
  });
  const std::optional<FocusTarget> tip =
      with_state([](SettingsWindowState& s) { return focus_target_by_id(s, "tip.key_sound"); });
  ASSERT_TRUE(tip.has_value());
  EXPECT_EQ(send_action("tip.key_sound", NodeRequestMode::Focus), 1);
  EXPECT_EQ(with_state([](SettingsWindowState& s) { return s.shown_tip; }), (ShownTip{tip->tip_row, TipMode::keyboard}));
}

// Needs the real build_accessibility_nodes for the node's texts; the lookup itself is the handler's.
TEST_F(WindowHandlersTest, NodeLookupAnswersOverTheReplyChannel) {
  use_rows(2);
  const WindowPoint origin = client_to_screen(window_, {0, 0}).value();
  const auto [expected, focus_ids] = with_state([&](SettingsWindowState& s) {
    std::vector<std::string> ids;
    for (const FocusTarget& t : focus_targets(s)) ids.push_back(t.id);
    return std::pair{build_accessibility_nodes(s, origin.x, origin.y), ids};
  });
  ASSERT_FALSE(expected.empty());
  for (const settings_uia::AccessibleNode& node : expected) {
    const auto found = settings_uia::request_node(window_, node.id);
    ASSERT_TRUE(found.has_value()) << node.id;
    EXPECT_EQ(found->node, node);
    EXPECT_EQ(found->focus_target, std::ranges::find(focus_ids, node.id) != focus_ids.end()) << node.id;
  }
  EXPECT_EQ(settings_uia::request_node(window_, "no.such.node").error(), AutomationError::ElementNotAvailable);
  EXPECT_EQ(settings_uia::accessibility_requests().size(), 0U);
}

}  // namespace
}  // namespace tavn::settings_window
