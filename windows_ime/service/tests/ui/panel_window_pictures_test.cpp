// The list panels as the host window presents them, written as PNGs for review: the clipboard
// history with its ages and its clear confirmation, the phrase panel with a pinned row and a
// hovered button, at 96 and 144 DPI, light and dark, and in Uyghur (right to left).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "panel_window_fixture.h"
#include "platform/window_system/window_painting.h"
#include "ui/candidate_window.h"

namespace tavn {
namespace {

class PanelPicturesTest : public testdata::PanelWindowTest {
 protected:
  void install_fonts(testdata::FontFolders& folders) override { testdata::install_every_debian_font(folders); }

  void write(const std::string& name) {
    update_candidate_window(state_);
    ASSERT_TRUE(state_.shown) << name;
    const std::filesystem::path dir = std::filesystem::path(TAVN_PICTURES_DIR) / "list-panels";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(write_window_frame_png(host_, (dir / (name + ".png")).string()).has_value()) << name;
  }
};

struct Look {
  const char* name;
  std::uint32_t dpi;
  ThemeMode theme;
};
constexpr Look kLooks[] = {{"96-light", 96, ThemeMode::Light},
                           {"96-dark", 96, ThemeMode::Dark},
                           {"144-light", 144, ThemeMode::Light},
                           {"144-dark", 144, ThemeMode::Dark}};

TEST_F(PanelPicturesTest, ClipboardPanel) {
  for (const Look& look : kLooks) {
    set_caret(CaretPlacement{100, 200, 2, 20, look.dpi, false});
    set_ui_language(UiLanguage::Zh, look.theme);
    open_clipboard(testdata::clips_of_every_age());
    state_.confirm_clear_mode = false;
    write(std::string("clipboard-") + look.name);
    state_.confirm_clear_mode = true;
    write(std::string("clipboard-confirm-clear-") + look.name);
  }
}

TEST_F(PanelPicturesTest, PhrasePanel) {
  for (const Look& look : kLooks) {
    set_caret(CaretPlacement{100, 200, 2, 20, look.dpi, false});
    set_ui_language(UiLanguage::Zh, look.theme);
    open_phrases(testdata::three_phrases());
    state_.hovered_button = kNoPanelButton;
    write(std::string("phrases-pinned-") + look.name);
    // The pointer on the second row selects it; the manage button hovered.
    state_.panel.phrase_selected = 1;
    state_.hovered_button = static_cast<std::uint8_t>(PanelButtonKind::Manage);
    write(std::string("phrases-hover-") + look.name);
  }
}

TEST_F(PanelPicturesTest, UyghurRightToLeft) {
  for (const Look& look : {kLooks[0], kLooks[1]}) {
    set_ui_language(UiLanguage::Ug, look.theme);
    open_clipboard(testdata::clips_of_every_age());
    write(std::string("clipboard-ug-") + look.name);
    open_phrases({PhraseRow{"p_ug", "ياخشىمۇسىز، نېمە ياردەم قىلالايمەن؟", "yx", true},
                  PhraseRow{"p_ug2", "رەھمەت", "", false}});
    write(std::string("phrases-ug-") + look.name);
  }
}

}  // namespace
}  // namespace tavn
