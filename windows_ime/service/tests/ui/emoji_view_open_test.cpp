// SPDX-License-Identifier: Apache-2.0
// Opening the emoji view in a panel: the outcomes of a first, a repeated and a refused opening,
// and the recents it starts from.
#include "ui/emoji_view_open.h"

#include <gtest/gtest.h>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

constexpr const char* kGrinning = "\U0001F600";

// Each test gets its own data folder, a font store over the generated fonts and a closed panel, so
// an opening depends only on what the test itself writes or sets.
class EmojiViewOpen : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    testdata::install_every_generated_font(folders_);
    store_.emplace(folders_.store(log_));
    // sources_ keeps a plain pointer into store_, so the store has to be built first and must stay
    // in place while the panel uses it.
    sources_.fonts = &*store_;
    panel_ = new_panel_state(dir_);
  }

  testdata::FontFolders folders_;
  testdata::CapturedLog log_;
  std::optional<FontStore> store_;
  EmojiSources sources_;
  PanelState panel_;
  const UiTables tables_ = ui_string_tables(UiLanguage::Zh);
};

TEST_F(EmojiViewOpen, AFirstOpeningOpensAnAgainResetsAndTheSettingOffOnlyTellsWhy) {
  PanelOutcome opened = show_emoji_view(panel_, true, sources_, tables_);
  EXPECT_EQ(opened, (PanelOutcome{std::nullopt, std::nullopt, true, true, true}));
  EXPECT_EQ(panel_.kind, PanelKind::Emoji);
  ASSERT_TRUE(panel_.emoji);

  // The same call works as a toggle: with the view already open it closes it, and the fourth field
  // of the outcome turns from true to false.
  PanelOutcome again = show_emoji_view(panel_, true, sources_, tables_);
  EXPECT_EQ(again, (PanelOutcome{std::nullopt, std::nullopt, true, false, true}));
  EXPECT_EQ(panel_.kind, PanelKind::None);
  EXPECT_FALSE(panel_.emoji);

  // The panel is closed at this point, so the setting alone decides: the outcome carries the
  // explaining text and no view is made.
  PanelOutcome off = show_emoji_view(panel_, false, sources_, tables_);
  EXPECT_EQ(off, (PanelOutcome{std::nullopt, localized_text(tables_, kEmojiPanelOffKey), true, false, false}));
  EXPECT_FALSE(panel_.emoji);
}

TEST_F(EmojiViewOpen, RecentsAreReadUnlessIncognito) {
  // The file is there in both passes, so the empty list in the incognito pass comes from the flag
  // and not from a missing file.
  ASSERT_TRUE(write_emoji_recents(panel_.recent_path, EmojiRecents{kGrinning}));
  for (const bool incognito : {false, true}) {
    SCOPED_TRACE(incognito);
    (void)close_panel(panel_);
    // Set between closing and opening, because the recents are read as the view opens.
    panel_.incognito = incognito;
    (void)show_emoji_view(panel_, true, sources_, tables_);
    ASSERT_TRUE(panel_.emoji);
    EXPECT_EQ(panel_.emoji->recents, incognito ? EmojiRecents{} : EmojiRecents{kGrinning});
    EXPECT_EQ(panel_.emoji->tab.kind, incognito ? EmojiTabKind::Group : EmojiTabKind::Recent);
  }
}

}  // namespace
}  // namespace tavn
