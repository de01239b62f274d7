// SPDX-License-Identifier: Apache-2.0
// The HUD's pictures in every mode, light and dark, at 96 and 144 dpi, in the tool windows'
// colours. On the generated fonts each is compared pixel for pixel with its recorded golden
// (TAVN_UPDATE_GOLDENS=1 records them anew; a picture that differs is written beside the golden's
// name in the test output, to be looked at). On Debian's fonts the same frames are written for a
// person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "font_fixture/font_fixture.h"
#include "golden_pictures.h"
#include "gfx/hud_painter.h"
#include "gfx/png.h"
#include "gfx/theme_palette.h"

namespace tavn {
namespace {

using testdata::FontFolders;

struct Frame {
  const char* name;
  HudMode mode;
  UiLanguage interface;  // of the voice labels
  std::string text;
  bool still = false;
  bool hovered = false;
};

const std::vector<Frame>& frames() {
  static const std::vector<Frame> kFrames = {
      {"language-zh", HudMode::Language, UiLanguage::Zh, "中文"},
      {"language-en", HudMode::Language, UiLanguage::En, "English"},
      {"language-mvf", HudMode::Language, UiLanguage::Zh, "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"},
      {"language-mvf-long", HudMode::Language, UiLanguage::Zh, "ᠲᠣᠳᠣ ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠦᠨ ᠪᠢᠴᠢᠭᠯᠡᠯ"},
      {"latin-zh", HudMode::Latin, UiLanguage::Zh, "英文 ABC"},
      {"latin-en", HudMode::Latin, UiLanguage::En, "ABC"},
      {"message-zh", HudMode::Message, UiLanguage::Zh, "已切换到简体中文\n\n按 Shift 切换中英文"},
      {"message-ug", HudMode::Message, UiLanguage::Ug, "ئۇيغۇرچە كىرگۈزۈش\nئانا تىل\nUyghur يېزىقى"},
      {"message-empty", HudMode::Message, UiLanguage::En, ""},
      {"recording-en", HudMode::Recording, UiLanguage::En, ""},
      {"recording-zh-stop-hovered", HudMode::Recording, UiLanguage::Zh, "", false, true},
      {"recording-still-en", HudMode::Recording, UiLanguage::En, "", true},
      {"recording-still-zh", HudMode::Recording, UiLanguage::Zh, "", true},
      {"finishing-en", HudMode::Finishing, UiLanguage::En, ""},
      {"finishing-zh-close-hovered", HudMode::Finishing, UiLanguage::Zh, "", false, true},
  };
  return kFrames;
}

HudView view_of(const Frame& frame, bool dark, std::uint32_t dpi) {
  const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Paper);
  HudView view;
  view.mode = frame.mode;
  view.text = frame.text;
  view.dpi = dpi;
  view.surface = colors.surface;
  view.text_colour = colors.text;
  view.accent = colors.accent;
  view.on_accent = colors.accent_text;
  view.dark = dark;
  view.still_glyph = frame.still;
  view.levels = {0.1F, 0.45F, 0.9F, 0.6F, 0.3F, 1.0F, 0.2F};
  view.stop_hovered = frame.hovered;
  view.close_hovered = frame.hovered;
  return view;
}

std::string picture_name(const Frame& frame, bool dark, std::uint32_t dpi) {
  return std::string(frame.name) + "-" + (dark ? "dark" : "light") + "-" + std::to_string(dpi) + ".png";
}

// Each frame in both modes at both densities, with the picture's name.
template <class Each>
void for_every_frame(FontStore& store, Each each) {
  for (const Frame& frame : frames()) {
    const UiTables texts = ui_string_tables(frame.interface);
    for (const bool dark : {false, true}) {
      for (const std::uint32_t dpi : {96U, 144U}) {
        const std::string name = picture_name(frame, dark, dpi);
        const HudFrame painted = paint_hud(view_of(frame, dark, dpi), store, hud_parameters(), texts);
        ASSERT_TRUE(painted.pixmap) << name;
        const auto encoded = encode_png(*painted.pixmap);
        ASSERT_TRUE(encoded) << name;
        each(name, *painted.pixmap, *encoded);
      }
    }
  }
}

TEST(HudGoldens, EveryModePaintsItsRecordedPicture) {
  RecordingLog log;
  FontFolders folders;
  testdata::install_every_generated_font(folders, false);
  FontStore store = folders.store(log);
  const testdata::GoldenPictures goldens("hud");
  for_every_frame(store, [&](const std::string& name, const Pixmap& picture, const std::vector<std::uint8_t>& png) {
    goldens.expect_same(name, picture, png);
  });
}

TEST(HudPictures, EveryModeAndScriptIsWrittenForReview) {
  RecordingLog log;
  FontFolders folders;
  testdata::install_every_debian_font(folders);
  FontStore store = folders.store(log);
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "hud";
  std::size_t written = 0;
  for_every_frame(store, [&](const std::string& name, const Pixmap&, const std::vector<std::uint8_t>& png) {
    testdata::write_bytes(folder / name, png);
    ++written;
  });
  EXPECT_EQ(written, frames().size() * 4);
}

}  // namespace
}  // namespace tavn
