// SPDX-License-Identifier: Apache-2.0
// The UI command executor's list-panel commands as the sessions queue them: what opens and closes,
// what the sessions read back (panel_visible, the candidate view), and the Commit and Notice
// events that reach the current session.
#include "ui/panel_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "broken_lock/broken_lock.h"
#include "pointer_fixture.h"
#include "shared_state/ui_updates.h"
#include "text_catalog/ui_strings.h"
#include "ui/candidate_window.h"
#include "ui/panel_keys.h"

namespace tavn {
namespace {

using testdata::PointerWorld;

constexpr std::uint64_t kA = PointerWorld::kA;
constexpr std::uint64_t kB = PointerWorld::kB;

const std::vector<ClipItem> kClips = {{"first clip", 100, false, std::nullopt}, {"second clip", 90, true, "A"}};
const std::vector<PhraseRow> kPhrases = {{"p1", "谢谢", "xx", false}, {"p2", "好的", "", true}};

class PanelCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { use_settings([](Settings&) {}); }

  // The settings copy a session hands over with its request: the history on, English texts.
  template <typename Change>
  void use_settings(Change change) {
    Settings settings;
    settings.clipboard_enabled = true;
    settings.ui_language = UiLanguage::En;
    change(settings);
    **world_.ui->settings_copy.lock() = std::make_shared<const Settings>(settings);
  }
  void prepare_clips(std::vector<ClipItem> rows) { **world_.ui->clipboard_rows.lock() = std::move(rows); }
  void prepare_phrases(std::vector<PhraseRow> rows) { **world_.ui->phrase_rows.lock() = std::move(rows); }

  void run(std::uint64_t session, UiCommand command) { run_ui_command(state(), session, command); }
  void open_clipboard_panel(std::uint64_t session = kA) {
    prepare_clips(kClips);
    run(session, ui_command::ShowPanel{kClipboardPanel});
    ASSERT_EQ(state().panel.kind, PanelKind::Clipboard);
  }

  bool panel_visible() { return (*world_.ui->state.lock())->panel_key_focus; }
  PublishedCandidateView candidate_view() { return (*world_.ui->state.lock())->candidate_view; }
  static std::string english(std::string_view key) { return localized_text(ui_string_tables(UiLanguage::En), key); }

  UiState& state() { return world_.state; }
  PointerWorld world_;
};

TEST_F(PanelCommandTest, TheClipboardToolTwiceOpensThePanelAndThenClosesIt) {
  open_clipboard_panel();
  EXPECT_EQ(state().panel.clip_rows, kClips);
  EXPECT_EQ(state().panel.clip_selected, 0U);
  EXPECT_TRUE(panel_visible());
  run(kA, ui_command::ShowPanel{kClipboardPanel});
  EXPECT_EQ(state().panel.kind, PanelKind::None);
  EXPECT_TRUE(state().panel.clip_rows.empty());
  EXPECT_FALSE(panel_visible());
  EXPECT_TRUE(world_.events(kA).empty());
}

struct RefusedPanelCase {
  const char* name;
  bool clipboard_enabled;
  std::vector<ClipItem> clips;
  std::uint8_t tool;
  std::string_view notice_key;
};

TEST_F(PanelCommandTest, APanelWithNothingToShowStaysClosedAndTellsTheSessionWhy) {
  const RefusedPanelCase cases[] = {
      {"empty history", true, {}, kClipboardPanel, "msg.clipboard_empty"},
      {"history off", false, kClips, kClipboardPanel, "msg.clipboard_disabled"},
      {"no prepared phrases", true, kClips, kPhrasePanel, "msg.phrase_panel_empty"},
  };
  for (const RefusedPanelCase& c : cases) {
    SCOPED_TRACE(c.name);
    use_settings([&](Settings& s) { s.clipboard_enabled = c.clipboard_enabled; });
    prepare_clips(c.clips);
    run(kA, ui_command::ShowPanel{c.tool});
    EXPECT_EQ(state().panel.kind, PanelKind::None);
    EXPECT_FALSE(panel_visible());
    // The text in the UI language, never the bare key.
    EXPECT_NE(english(c.notice_key), c.notice_key);
    EXPECT_EQ(world_.events(kA), (std::vector<ServerEvent>{server_event::Notice{english(c.notice_key)}}));
    EXPECT_EQ(world_.take_repaints(), 0);
  }
}

TEST_F(PanelCommandTest, ThePreparedPhrasesAreTakenOutOfTheHandleAndOpenThePhrasePanel) {
  prepare_phrases(kPhrases);
  run(kA, ui_command::ShowPanel{kPhrasePanel});
  EXPECT_EQ(state().panel.kind, PanelKind::Phrases);
  EXPECT_EQ(state().panel.phrase_rows, kPhrases);
  EXPECT_TRUE((*world_.ui->phrase_rows.lock())->empty());
  EXPECT_TRUE(panel_visible());
  run(kA, ui_command::ShowPanel{kPhrasePanel});
  EXPECT_EQ(state().panel.kind, PanelKind::None);
}

TEST_F(PanelCommandTest, AnyOtherToolClosesTheOpenPanel) {
  for (const std::uint8_t tool : {std::uint8_t{0}, std::uint8_t{3}, std::uint8_t{9}, std::uint8_t{11}}) {
    SCOPED_TRACE(int(tool));
    open_clipboard_panel();
    run(kA, ui_command::ShowPanel{tool});
    EXPECT_EQ(state().panel.kind, PanelKind::None);
    EXPECT_FALSE(panel_visible());
  }
  // From the clipboard panel straight to the phrase panel.
  open_clipboard_panel();
  prepare_phrases(kPhrases);
  run(kA, ui_command::ShowPanel{kPhrasePanel});
  EXPECT_EQ(state().panel.kind, PanelKind::Phrases);
  EXPECT_TRUE(state().panel.clip_rows.empty());
}

TEST_F(PanelCommandTest, TheOwnerAndVisibilityFollowEveryCommandAndTheCandidateListGivesWay) {
  {
    auto shared = world_.ui->state.lock();
    (*shared)->candidate_view.shown = true;
    (*shared)->candidate_view.owner = kB;
    (*shared)->candidate_view.items.resize(3);
    (*shared)->candidate_view.entries.resize(3);
  }
  open_clipboard_panel(kA);
  EXPECT_EQ(state().panel_owner, kA);
  const PublishedCandidateView view = candidate_view();
  EXPECT_FALSE(view.shown);
  EXPECT_EQ(view.owner, kA);
  EXPECT_TRUE(view.items.empty());
  EXPECT_TRUE(view.entries.empty());

  run(kB, ui_command::PanelKey{kPanelKeyDown});
  EXPECT_EQ(state().panel_owner, kB);
  EXPECT_TRUE(panel_visible());
  EXPECT_EQ(candidate_view().owner, kB);

  run_ui_command(state(), std::nullopt, ui_command::ClosePanel{});
  EXPECT_EQ(state().panel_owner, std::nullopt);
  EXPECT_FALSE(panel_visible());
  // A closed panel leaves the candidate view's owner alone.
  EXPECT_EQ(candidate_view().owner, kB);
}

TEST_F(PanelCommandTest, ShowingResetsTheScrollAndTheClearConfirmationAndAKeyRevealsTheSelection) {
  state().panel_scroll = 40.0F;
  state().confirm_clear_mode = true;
  open_clipboard_panel();
  EXPECT_EQ(state().panel_scroll, 0.0F);
  EXPECT_FALSE(state().confirm_clear_mode);
  EXPECT_FALSE(state().reveal_selected);
  run(kA, ui_command::PanelKey{kPanelKeyDown});
  EXPECT_TRUE(state().reveal_selected);
  EXPECT_EQ(state().panel.clip_selected, 1U);
}

TEST_F(PanelCommandTest, EnterCommitsTheSelectedRowToTheCurrentSession) {
  open_clipboard_panel(kB);  // the events go to the current session whoever asked
  run(kB, ui_command::PanelKey{kPanelKeyDown});
  run(kB, ui_command::PanelKey{kPanelKeyEnter});
  EXPECT_EQ(world_.events(kA), (std::vector<ServerEvent>{server_event::Commit{0, "second clip"}}));
  EXPECT_TRUE(world_.events(kB).empty());
  EXPECT_EQ(state().panel.kind, PanelKind::None);
  EXPECT_FALSE(panel_visible());
}

TEST_F(PanelCommandTest, AClickedRowCommitsAndAnIndexPastTheEndCommitsNothing) {
  open_clipboard_panel();
  run(kA, ui_command::CommitPanelEntry{2});
  EXPECT_TRUE(world_.events(kA).empty());
  EXPECT_EQ(state().panel.kind, PanelKind::Clipboard);
  EXPECT_TRUE(panel_visible());
  run(kA, ui_command::CommitPanelEntry{1});
  EXPECT_EQ(world_.events(kA), (std::vector<ServerEvent>{server_event::Commit{0, "second clip"}}));
  EXPECT_EQ(state().panel.kind, PanelKind::None);
}

TEST_F(PanelCommandTest, EscAndClosePanelClose) {
  for (const UiCommand& close : {UiCommand{ui_command::PanelKey{kPanelKeyEscape}}, UiCommand{ui_command::ClosePanel{}}}) {
    SCOPED_TRACE(int(ui_command_number(close)));
    open_clipboard_panel();
    run(kA, close);
    EXPECT_EQ(state().panel.kind, PanelKind::None);
    EXPECT_FALSE(panel_visible());
    EXPECT_TRUE(world_.events(kA).empty());
  }
}

TEST_F(PanelCommandTest, ARedrawIsAskedForOnlyWhenSomethingChanged) {
  world_.take_repaints();
  open_clipboard_panel();
  EXPECT_EQ(world_.take_repaints(), 1);
  run(kA, ui_command::PanelKey{kPanelKeyUp});  // already on the first row
  EXPECT_EQ(world_.take_repaints(), 0);
  run(kA, ui_command::PanelKey{kPanelKeyDown});
  EXPECT_EQ(world_.take_repaints(), 1);
  run(kA, ui_command::ClosePanel{});
  EXPECT_EQ(world_.take_repaints(), 1);
  run(kA, ui_command::ClosePanel{});
  EXPECT_EQ(world_.take_repaints(), 0);
}

TEST_F(PanelCommandTest, BrokenHandleLocksGiveThePanelNoRows) {
  prepare_phrases(kPhrases);
  testdata::break_lock(world_.ui->clipboard_rows);
  testdata::break_lock(world_.ui->phrase_rows);
  run(kA, ui_command::ShowPanel{kClipboardPanel});
  EXPECT_EQ(world_.events(kA), (std::vector<ServerEvent>{server_event::Notice{english("msg.clipboard_empty")}}));
  run(kA, ui_command::ShowPanel{kPhrasePanel});
  EXPECT_EQ(world_.events(kA), (std::vector<ServerEvent>{server_event::Notice{english("msg.phrase_panel_empty")}}));
}

TEST_F(PanelCommandTest, TheQueueRunsInOrderThroughTheInstalledRunnerAndDropsTheOldestOfSeventeen) {
  install_ui_command_runner(state());
  prepare_clips(kClips);
  // Seventeen toggles: with all of them run the panel would end open.
  for (int i = 0; i < 17; ++i) ASSERT_TRUE(queue_ui_update(*world_.ui, i == 16 ? kB : kA, ui_command::ShowPanel{kClipboardPanel}));
  drain_ui_commands(state());
  EXPECT_EQ(state().panel.kind, PanelKind::None);
  EXPECT_EQ(state().panel_owner, kB);
  EXPECT_TRUE((*world_.ui->commands.lock())->empty());

  // Connection 0 is the UI's own: no session.
  ASSERT_TRUE(queue_ui_update(*world_.ui, 0, ui_command::ShowPanel{kClipboardPanel}));
  drain_ui_commands(state());
  EXPECT_EQ(state().panel.kind, PanelKind::Clipboard);
  EXPECT_EQ(state().panel_owner, std::nullopt);
}

}  // namespace
}  // namespace tavn
