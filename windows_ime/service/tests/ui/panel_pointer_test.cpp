// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_pointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panel_window_fixture.h"
#include "gfx/tool_panel_row.h"
#include "settings/settings_file.h"
#include "store/phrase_store.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"
#include "ui/candidate_pointer.h"
#include "ui/panel_commands.h"
#include "ui/panel_hit_test.h"

namespace tavn {
namespace {

struct Point {
  float x = 0.0F;
  float y = 0.0F;
};

Point centre(const PanelRect& rect) { return {rect.x + rect.width / 2.0F, rect.y + rect.height / 2.0F}; }

// The phrase panel over a store that holds its three phrases.
class PanelPointerTest : public testdata::PanelWindowTest {
 protected:
  void SetUp() override {
    PanelWindowTest::SetUp();
    store_ = std::make_shared<SettingsStore>(data_paths_in(dir_.path()), LoadedSettings{Settings{}, std::nullopt}, store_log_);
    PhraseTable table;
    std::int64_t order = 0;
    for (const PhraseRow& row : testdata::three_phrases()) {
      PhraseEntry entry{row.id, row.text, row.shortcut, order++, row.pinned, 0};
      table.emplace(row.id, entry);
    }
    ASSERT_TRUE(load_phrase_file(*store_, table).has_value());
    state_.store = store_;
    open_phrases(testdata::three_phrases());
    update_candidate_window(state_);
    ASSERT_NE(painted(), nullptr);
  }

  const PanelRect& action_rect(std::uint8_t kind) const {
    for (const PanelRowAction& action : painted()->row_actions) {
      if (action.kind == kind) return action.rect;
    }
    ADD_FAILURE() << "no action " << int{kind};
    return painted()->row_actions.front().rect;
  }
  const PanelRect& button_rect(std::uint8_t kind) const {
    for (const PanelHit& hit : painted()->hits) {
      if (hit.kind == kind) return hit.rect;
    }
    ADD_FAILURE() << "no button " << int{kind};
    return painted()->hits.front().rect;
  }
  std::size_t stored_phrases() const { return current_phrases(*store_)->size(); }
  std::vector<ServerEvent> events(std::uint64_t session) {
    std::vector<ServerEvent> out;
    while (auto event = hub_->wait_session_event(session, EventHub::Clock::time_point{})) out.push_back(std::move(*event));
    return out;
  }

  testdata::TempDir dir_;
  testdata::CapturedLog store_log_;
  std::shared_ptr<SettingsStore> store_;
};

constexpr std::uint8_t kDelete = static_cast<std::uint8_t>(RowActionKind::Delete);

TEST_F(PanelPointerTest, APressAndAReleaseOnTheSameRowButtonActOnThatRow) {
  const Point at = centre(action_rect(kDelete));
  panel_left_down(state_, at.x, at.y);
  panel_left_up(state_, at.x, at.y);
  EXPECT_EQ(stored_phrases(), 2U);
  EXPECT_EQ(current_phrases(*store_)->count("p_one"), 0U);
}

TEST_F(PanelPointerTest, ReleasingOnAnotherRowsButtonDoesNothing) {
  const Point pressed = centre(action_rect(kDelete));
  panel_left_down(state_, pressed.x, pressed.y);
  // The pointer moved down to the next row, which the hover selected: its buttons show now.
  state_.panel.phrase_selected = 1;
  update_candidate_window(state_);
  const Point released = centre(action_rect(kDelete));
  panel_left_up(state_, released.x, released.y);
  EXPECT_EQ(stored_phrases(), 3U);
}

TEST_F(PanelPointerTest, ARowThatChangedBetweenPressAndReleaseIsLeftAlone) {
  const Point at = centre(action_rect(kDelete));
  panel_left_down(state_, at.x, at.y);
  // A reload between the two put another phrase in the pressed row.
  std::swap(state_.panel.phrase_rows[0], state_.panel.phrase_rows[1]);
  panel_left_up(state_, at.x, at.y);
  EXPECT_EQ(stored_phrases(), 3U);
}

TEST_F(PanelPointerTest, AClickOnARowCommitsItToTheCurrentSession) {
  const Point at = centre(painted()->item_rects[2]);
  panel_left_down(state_, at.x, at.y);
  panel_left_up(state_, at.x, at.y);
  EXPECT_EQ(events(kOwner), (std::vector<ServerEvent>{server_event::Commit{0, "Thank you!"}}));
  EXPECT_EQ(state_.panel.kind, PanelKind::None);
}

TEST_F(PanelPointerTest, TheCloseButtonClosesThePanel) {
  const Point at = centre(button_rect(static_cast<std::uint8_t>(PanelButtonKind::Close)));
  panel_left_down(state_, at.x, at.y);
  panel_left_up(state_, at.x, at.y);
  EXPECT_EQ(state_.panel.kind, PanelKind::None);
}

TEST_F(PanelPointerTest, TheHoveredRowBecomesTheSelectionAndButtonsShowTheirHints) {
  const Point row = centre(painted()->item_rects[1]);
  on_candidate_window_hover(state_, row.x, row.y);
  EXPECT_EQ(state_.panel.phrase_selected, 1U);
  update_candidate_window(state_);

  struct Case {
    std::optional<std::uint8_t> action;
    std::optional<std::uint8_t> button;
    std::string key;
  };
  const Case cases[] = {
      {static_cast<std::uint8_t>(RowActionKind::Pin), std::nullopt, "row.pin"},
      {kDelete, std::nullopt, "row.delete"},
      {static_cast<std::uint8_t>(RowActionKind::Edit), std::nullopt, "item.phrase.edit"},
      {std::nullopt, static_cast<std::uint8_t>(PanelButtonKind::Close), "a11y.window.close"},
      {std::nullopt, static_cast<std::uint8_t>(PanelButtonKind::AddPhrase), "item.phrase.add"},
      {std::nullopt, static_cast<std::uint8_t>(PanelButtonKind::Manage), "panel.clip.manage"},
  };
  for (const Case& c : cases) {
    const Point at = centre(c.action ? action_rect(*c.action) : button_rect(*c.button));
    on_candidate_window_hover(state_, at.x, at.y);
    ASSERT_TRUE(state_.tooltip.text.has_value()) << c.key;
    EXPECT_EQ(*state_.tooltip.text, text(c.key));
    EXPECT_EQ(state_.hovered_button, c.button.value_or(kNoPanelButton)) << c.key;
  }
  // Over the title: no hint.
  const PanelRect header = *painted()->header_rect;
  on_candidate_window_hover(state_, header.x + 4, header.y + header.height / 2);
  EXPECT_FALSE(state_.tooltip.text.has_value());
  EXPECT_EQ(state_.hovered_button, kNoPanelButton);
}

TEST_F(PanelPointerTest, ALeaveForgetsTheHoveredButtonAndThePress) {
  const Point at = centre(button_rect(static_cast<std::uint8_t>(PanelButtonKind::Manage)));
  on_candidate_window_hover(state_, at.x, at.y);
  panel_left_down(state_, at.x, at.y);
  candidate_mouse_leave(state_);
  EXPECT_EQ(state_.hovered_button, kNoPanelButton);
  EXPECT_EQ(state_.pressed_panel, PanelTarget{});
}

TEST_F(PanelPointerTest, TheWheelScrollsByFortyEightPixelsAtNinetySixDpiWithinTheList) {
  std::vector<PhraseRow> many;
  for (int i = 0; i < 30; ++i) many.push_back(PhraseRow{"p_" + std::to_string(i), "第 " + std::to_string(i) + " 句", "", false});
  open_phrases(many);
  update_candidate_window(state_);
  ASSERT_GT(painted()->max_scroll, 48.0F);
  scroll_candidate_window(state_, 1);
  EXPECT_FLOAT_EQ(state_.panel_scroll, 48.0F);
  scroll_candidate_window(state_, -1);
  scroll_candidate_window(state_, -1);
  EXPECT_FLOAT_EQ(state_.panel_scroll, 0.0F);
  for (int i = 0; i < 100; ++i) scroll_candidate_window(state_, 1);
  EXPECT_FLOAT_EQ(state_.panel_scroll, painted()->max_scroll);
}

TEST_F(PanelPointerTest, AScreenReadersRowActionWaitsForItsMessageAndNeedsTheSameOwner) {
  const std::vector<CandidateButton> buttons = row_buttons();
  ASSERT_EQ(buttons.size(), 3U);
  const CandidateButton& remove = buttons[2];
  ASSERT_EQ(remove.action, kDelete);

  // Another session took the panel over before the message came: the action is dropped.
  EXPECT_TRUE(queue_row_action(state_, static_cast<std::intptr_t>(remove.window.value)));
  state_.panel_owner = kOther;
  apply_pending_row_action(state_);
  EXPECT_EQ(stored_phrases(), 3U);
  EXPECT_FALSE(state_.pending_row_action.has_value());

  state_.panel_owner = kOwner;
  EXPECT_TRUE(queue_row_action(state_, static_cast<std::intptr_t>(remove.window.value)));
  apply_pending_row_action(state_);
  EXPECT_EQ(stored_phrases(), 2U);

  EXPECT_FALSE(queue_row_action(state_, static_cast<std::intptr_t>(host_.value)));
}

}  // namespace
}  // namespace tavn
