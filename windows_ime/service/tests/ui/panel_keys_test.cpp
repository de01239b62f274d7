// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "temp_dir/temp_dir.h"
#include "ui/panel_commit.h"

namespace tavn {
namespace {

using testdata::TempDir;

constexpr const char* kGrinning = "\U0001F600";
constexpr const char* kWave = "\U0001F44B";

// A panel over a folder of its own whose recents writer only records what it is given.
class PanelKeys : public ::testing::Test {
 protected:
  PanelKeys() : state_(new_panel_state(dir_.path())) {
    services_.write_recents = [this](const std::filesystem::path&, const EmojiRecents& recents) -> Result<void> {
      written_.push_back(recents);
      return {};
    };
  }

  void show_clips(std::vector<std::string> texts) {
    state_.kind = PanelKind::Clipboard;
    for (std::string& text : texts) state_.clip_rows.push_back(ClipItem{std::move(text), 0, false, std::nullopt});
  }

  void show_phrases(std::vector<std::string> texts) {
    state_.kind = PanelKind::Phrases;
    int n = 0;
    for (std::string& text : texts) state_.phrase_rows.push_back({"p_" + std::to_string(n++), std::move(text), "", false});
  }

  // The emoji panel on a group tab (10 columns) with count cells.
  void show_emoji(std::size_t count, EmojiTabKind tab = EmojiTabKind::Group) {
    state_.kind = PanelKind::Emoji;
    EmojiView view;
    view.tab = {tab, 0};
    for (std::size_t i = 0; i < count; ++i) view.items.push_back("c" + std::to_string(i));
    state_.emoji = view;
  }

  std::uint64_t emoji_selected() const { return state_.emoji->selected; }

  TempDir dir_;
  PanelState state_;
  PanelServices services_;
  std::vector<EmojiRecents> written_;
};

struct MoveCase {
  std::string_view what;
  std::uint32_t key;
  std::uint64_t from;
  std::uint64_t to;
};

TEST_F(PanelKeys, ListPanelsMoveByFiveOrOneHeldToTheRows) {
  const MoveCase cases[] = {
      {"PageDown from the first of 3", kPanelKeyPageDown, 0, 2},
      {"PageUp from the last", kPanelKeyPageUp, 2, 0},
      {"Up on the first", kPanelKeyUp, 0, 0},
      {"Left on the first", kPanelKeyLeft, 0, 0},
      {"Down", kPanelKeyDown, 0, 1},
      {"Right", kPanelKeyRight, 1, 2},
      {"Down on the last", kPanelKeyDown, 2, 2},
      {"Up", kPanelKeyUp, 2, 1},
  };
  for (const bool clips : {true, false}) {
    for (const MoveCase& c : cases) {
      close_panel(state_);
      clips ? show_clips({"a", "b", "c"}) : show_phrases({"a", "b", "c"});
      std::uint64_t& selected = clips ? state_.clip_selected : state_.phrase_selected;
      selected = c.from;
      const PanelOutcome outcome = panel_key(state_, c.key, services_);
      EXPECT_EQ(selected, c.to) << c.what << (clips ? " (clips)" : " (phrases)");
      EXPECT_TRUE(outcome.handled && outcome.open) << c.what;
      EXPECT_EQ(outcome.changed, c.from != c.to) << c.what;
      EXPECT_FALSE(outcome.commit) << c.what;
    }
  }
}

TEST_F(PanelKeys, APageMovesFiveRowsInALongList) {
  show_phrases({"0", "1", "2", "3", "4", "5", "6", "7"});
  panel_key(state_, kPanelKeyPageDown, services_);
  EXPECT_EQ(state_.phrase_selected, 5u);
  panel_key(state_, kPanelKeyUp, services_);
  panel_key(state_, kPanelKeyPageUp, services_);
  EXPECT_EQ(state_.phrase_selected, 0u);
}

TEST_F(PanelKeys, AnEmptyListMovesNothing) {
  show_clips({});
  const PanelOutcome outcome = panel_key(state_, kPanelKeyPageDown, services_);
  EXPECT_EQ(state_.clip_selected, 0u);
  EXPECT_TRUE(outcome.handled && outcome.open);
  EXPECT_FALSE(outcome.changed);
}

TEST_F(PanelKeys, TheEmojiGridPagesByEightRowsAndStepsOnlyOntoCells) {
  // 25 cells in rows of 10: 0-9, 10-19, 20-24.
  const MoveCase cases[] = {
      {"PageDown 80 held to the last cell", kPanelKeyPageDown, 3, 24},
      {"PageUp held to the first cell", kPanelKeyPageUp, 24, 0},
      {"Down on the last row", kPanelKeyDown, 21, 21},
      {"Down onto a short last row", kPanelKeyDown, 14, 24},
      {"Down below which there is no cell", kPanelKeyDown, 15, 15},
      {"Down", kPanelKeyDown, 2, 12},
      {"Up on the first row", kPanelKeyUp, 5, 5},
      {"Up", kPanelKeyUp, 15, 5},
      {"Left on the first cell", kPanelKeyLeft, 0, 0},
      {"Left wraps to the row above", kPanelKeyLeft, 10, 9},
      {"Right on the last cell", kPanelKeyRight, 24, 24},
      {"Right", kPanelKeyRight, 9, 10},
  };
  for (const MoveCase& c : cases) {
    show_emoji(25);
    state_.emoji->selected = c.from;
    const PanelOutcome outcome = panel_key(state_, c.key, services_);
    EXPECT_EQ(emoji_selected(), c.to) << c.what;
    EXPECT_TRUE(outcome.handled && outcome.open) << c.what;
    EXPECT_EQ(outcome.changed, c.from != c.to) << c.what;
  }
}

TEST_F(PanelKeys, TheEmojiGridMovesByItsOwnColumns) {
  show_emoji(100, EmojiTabKind::Kaomoji);  // 4 columns
  panel_key(state_, kPanelKeyDown, services_);
  EXPECT_EQ(emoji_selected(), 4u);
  panel_key(state_, kPanelKeyPageDown, services_);
  EXPECT_EQ(emoji_selected(), 36u);
}

TEST_F(PanelKeys, EnterAndSpaceCommitTheSelectedEntry) {
  show_clips({"first", "second"});
  state_.clip_selected = 1;
  const PanelOutcome entered = panel_key(state_, kPanelKeyEnter, services_);
  EXPECT_EQ(entered.commit, "second");
  EXPECT_TRUE(entered.handled && entered.changed);
  EXPECT_FALSE(entered.open);
  EXPECT_EQ(state_.kind, PanelKind::None);

  state_.phrases_path.reset();
  show_phrases({"one", "two"});
  state_.phrase_selected = 1;
  EXPECT_EQ(panel_key(state_, kPanelKeySpace, services_).commit, "two");
  EXPECT_EQ(state_.kind, PanelKind::None);
}

TEST_F(PanelKeys, EscClosesAndOtherKeysDoNothing) {
  show_clips({"a", "b"});
  state_.clip_selected = 1;
  for (const std::uint32_t key : {0u, 9u, 41u, 46u, 65u, 13u + 256u}) {
    EXPECT_EQ(panel_key(state_, key, services_), PanelOutcome{}) << key;
  }
  EXPECT_EQ(state_.kind, PanelKind::Clipboard);
  EXPECT_EQ(state_.clip_selected, 1u);

  const PanelOutcome closed = panel_key(state_, kPanelKeyEscape, services_);
  EXPECT_TRUE(closed.handled && closed.changed);
  EXPECT_FALSE(closed.open);
  EXPECT_FALSE(closed.commit);
  EXPECT_EQ(state_.kind, PanelKind::None);
  EXPECT_TRUE(state_.clip_rows.empty());
}

TEST_F(PanelKeys, AClosedPanelTakesNoKey) {
  for (const std::uint32_t key : {kPanelKeyEnter, kPanelKeyEscape, kPanelKeyDown, kPanelKeyPageDown}) {
    EXPECT_EQ(panel_key(state_, key, services_), PanelOutcome{}) << key;
  }
}

TEST_F(PanelKeys, AnIndexPastTheEndCommitsNothingAndLeavesThePanelOpen) {
  show_clips({"a", "b"});
  PanelOutcome outcome = commit_panel_entry(state_, 2, services_);
  EXPECT_FALSE(outcome.commit);
  EXPECT_TRUE(outcome.handled && outcome.open && outcome.changed);
  EXPECT_EQ(state_.kind, PanelKind::Clipboard);
  EXPECT_EQ(state_.clip_rows.size(), 2u);

  // The selected row was the last and was deleted since.
  state_.clip_rows.pop_back();
  state_.clip_selected = 1;
  outcome = panel_key(state_, kPanelKeyEnter, services_);
  EXPECT_FALSE(outcome.commit);
  EXPECT_TRUE(outcome.open);
  EXPECT_EQ(state_.kind, PanelKind::Clipboard);

  show_emoji(3);
  outcome = commit_panel_entry(state_, 3, services_);
  EXPECT_FALSE(outcome.commit);
  EXPECT_TRUE(outcome.open);
  EXPECT_TRUE(state_.emoji.has_value());
  EXPECT_TRUE(written_.empty());

  close_panel(state_);
  EXPECT_EQ(commit_panel_entry(state_, 0, services_), PanelOutcome{});
}

TEST_F(PanelKeys, AnEmojiCommitSelectsRemembersAndSavesThePick) {
  show_emoji(0);
  state_.emoji->items = {kGrinning, kWave};
  state_.emoji->recents = {kWave};
  const PanelOutcome outcome = commit_panel_entry(state_, 0, services_);
  EXPECT_EQ(outcome.commit, kGrinning);
  EXPECT_FALSE(outcome.open);
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_EQ(written_[0], (EmojiRecents{kGrinning, kWave}));
  EXPECT_FALSE(state_.emoji.has_value());
}

TEST_F(PanelKeys, EnterOnTheRecentTabCommitsTheSelectedCellNotTheOneThatMovesThere) {
  // The pick moves to the front of the recents and so of the cells before the panel closes.
  testdata::FontFolders folders;
  testdata::install_every_generated_font(folders);
  testdata::CapturedLog log;
  FontStore fonts = folders.store(log);
  services_.emoji.fonts = &fonts;
  show_emoji(0, EmojiTabKind::Recent);
  state_.emoji->recents = {"ab", "cd"};
  state_.emoji->items = {"ab", "cd"};
  state_.emoji->selected = 1;
  const PanelOutcome outcome = panel_key(state_, kPanelKeyEnter, services_);
  EXPECT_EQ(outcome.commit, "cd");
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_EQ(written_[0], (EmojiRecents{"cd", "ab"}));
}

}  // namespace
}  // namespace tavn
