// SPDX-License-Identifier: Apache-2.0
// The list panels as the host window presents them, written as PNGs for review: the clipboard
// history with its ages and its clear confirmation, the phrase panel with a pinned row and a
// hovered button, in every look of the tool windows (zh and ug, light and dark, 96 and 144 DPI).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "panel_window_fixture.h"
#include "picture_looks.h"
#include "platform/window_system/window_painting.h"
#include "ui/candidate_window.h"

namespace tavn {
namespace {

using testdata::Look;

class PanelPicturesTest : public testdata::PanelWindowTest {
 protected:
  void install_fonts(testdata::FontFolders& folders) override { testdata::install_every_debian_font(folders); }

  void use(const Look& look) {
    set_caret(CaretPlacement{100, 200, 2, 20, look.dpi, false});
    set_ui_language(look.language, look.dark ? ThemeMode::Dark : ThemeMode::Light);
  }
  void write(std::string_view scene, const Look& look) {
    update_candidate_window(state_);
    const std::string name = testdata::look_picture_name(scene, look);
    ASSERT_TRUE(state_.shown) << name;
    const std::filesystem::path dir = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "list-panels";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(write_window_frame_png(host_, (dir / name).string()).has_value()) << name;
  }
};

std::vector<PhraseRow> phrases_in(UiLanguage language) {
  if (language != UiLanguage::Ug) return testdata::three_phrases();
  return {PhraseRow{"p_ug", "ياخشىمۇسىز، نېمە ياردەم قىلالايمەن؟", "yx", true}, PhraseRow{"p_ug2", "رەھمەت", "", false},
          PhraseRow{"p_ug3", "Thank you!", "ty", false}};
}

TEST_F(PanelPicturesTest, ClipboardPanelWithItsAgesAndTheClearConfirmation) {
  for (const Look& look : testdata::kPictureLooks) {
    use(look);
    open_clipboard(testdata::clips_of_every_age());
    state_.confirm_clear_mode = false;
    write("clipboard", look);
    state_.confirm_clear_mode = true;
    write("clipboard-confirm-clear", look);
    state_.confirm_clear_mode = false;
  }
}

TEST_F(PanelPicturesTest, PhrasePanelWithAPinnedRowAndAHoveredButton) {
  for (const Look& look : testdata::kPictureLooks) {
    use(look);
    open_phrases(phrases_in(look.language));
    state_.hovered_button = kNoPanelButton;
    write("phrases-pinned", look);
    // The pointer on the second row selects it; the manage button hovered.
    state_.panel.phrase_selected = 1;
    state_.hovered_button = static_cast<std::uint8_t>(PanelButtonKind::Manage);
    write("phrases-hover", look);
  }
}

}  // namespace
}  // namespace tavn
