// SPDX-License-Identifier: Apache-2.0
#include "gfx/status_bar_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/backdrop_catalog.h"
#include "gfx/backdrop_images.h"
#include "gfx/png.h"
#include "gfx/status_bar_layout.h"
#include "gfx/text_shaping.h"
#include "gfx/theme_palette.h"
#include "pixel_near.h"

namespace tavn {
namespace {

// Builds inputs for the status bar, paints them through one fixture and checks the result in two
// ways: the items with their kinds and places, and single pixels of the picture. A test starts
// from the common Chinese input and changes the few fields it is about. Painting gives an optional
// result, which is empty when the dpi is too large. The pixel checks take their coordinates from
// the items just painted, so the places are not written down twice. The last test paints many
// combinations into PNG files to be looked at.
StatusBarInput bar_input(bool dark = false) {
  StatusBarInput input;
  input.strings = ui_string_tables(UiLanguage::Zh);
  input.colors = status_bar_colors(tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Minimal));
  input.dark = dark;
  return input;
}

// The alpha is dropped and 255 put in its place, because the result is compared with pixels of a
// bar that is opaque there.
Rgba8 opaque_bytes(Color c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), 255}; }

std::vector<StatusItemKind> kinds_of(const StatusBarPaint& paint) {
  std::vector<StatusItemKind> kinds;
  for (const StatusItem& item : paint.items) kinds.push_back(item.kind);
  return kinds;
}

// The log is declared before the store that is given it, so it is built first and destroyed last.
// The test framework makes a new fixture, and with it a new store, for each test.
class StatusBarTest : public ::testing::Test {
 protected:
  std::optional<StatusBarPaint> paint(const StatusBarInput& input, bool collapsed = false, bool mirrored = false) {
    return paint_status_bar(input, store_, collapsed, mirrored);
  }
  RecordingLog log_;
  FontStore store_{testdata::build_installation_fonts_dir(), std::nullopt, log_};
};

TEST_F(StatusBarTest, TheItemsAndTheirPlacesAtNinetySixDpi) {
  const auto bar = paint(bar_input());
  ASSERT_TRUE(bar);
  using K = StatusItemKind;
  EXPECT_EQ(kinds_of(*bar), (std::vector<K>{K::Label, K::LanguageMenu, K::Punctuation, K::Phrases, K::ScreenOcr,
                                           K::DocumentOcr, K::Translate, K::Voice, K::Settings}));
  // The first item follows 6 of padding, the handle of 16 and a gap of 4. The later items are 4
  // apart, and 6 follow the last one before the width is rounded up.
  EXPECT_FLOAT_EQ(bar->items[0].x, 26.0F);
  EXPECT_EQ(bar->height, 38U);
  for (std::size_t i = 1; i < bar->items.size(); ++i) {
    EXPECT_FLOAT_EQ(bar->items[i].x, bar->items[i - 1].x + bar->items[i - 1].width + 4.0F) << i;
  }
  const StatusItem& last = bar->items.back();
  EXPECT_EQ(bar->width, static_cast<std::uint32_t>(std::ceil(last.x + last.width + 6.0F)));
  EXPECT_EQ(bar->picture.width(), bar->width);
  EXPECT_FLOAT_EQ(bar->handle_left, 6.0F);
  EXPECT_FLOAT_EQ(bar->handle_right, 22.0F);
  EXPECT_FLOAT_EQ(bar->handle_bottom, 38.0F);

  StatusBarInput with_emoji = bar_input();
  with_emoji.show_emoji = true;
  // The emoji item goes in after the punctuation, at index 3, and moves the phrases one place on.
  EXPECT_EQ(paint(with_emoji)->items[3].kind, K::Emoji);

  const auto collapsed = paint(bar_input(), true);
  // A collapsed bar keeps the handle and a single item, with the same padding and gap around them.
  ASSERT_EQ(collapsed->items.size(), 1U);
  EXPECT_EQ(collapsed->width, static_cast<std::uint32_t>(6 + 16 + 4 + collapsed->items[0].width + 6));
}

TEST_F(StatusBarTest, LabelsAndThePunctuationItem) {
  StatusBarInput tibetan = bar_input();
  tibetan.language = static_cast<std::uint8_t>(Language::Bo);
  EXPECT_EQ(status_bar_label(tibetan).text, "BO");
  tibetan.latin_mode = true;
  // Latin mode overrides the language for both the text and the font chain, although the language
  // is still Tibetan.
  EXPECT_EQ(status_bar_label(tibetan).text, "En");
  EXPECT_EQ(status_bar_label(tibetan).chain, Language::Latin);
  EXPECT_EQ(status_bar_label(bar_input()).chain, Language::Zh);
  // Both this bar and the Chinese one below are in Latin mode, yet only the Chinese one has a
  // punctuation item: its presence follows the language, not the mode.
  EXPECT_NE(kinds_of(*paint(tibetan))[2], StatusItemKind::Punctuation);

  StatusBarInput latin = bar_input();
  latin.latin_mode = true;
  EXPECT_EQ(kinds_of(*paint(latin))[2], StatusItemKind::Punctuation);

  StatusBarInput chinese = bar_input();
  chinese.chinese_punct = true;
  const auto with_pill = paint(chinese);
  const auto without = paint(bar_input());
  // Chinese punctuation changes the drawing and not the layout, so switching it cannot move the
  // items.
  EXPECT_EQ(with_pill->items, without->items);
  EXPECT_NE(with_pill->picture, without->picture);
}

TEST_F(StatusBarTest, ALowDpiCountsAsFortyEight) {
  StatusBarInput low = bar_input();
  low.dpi = 30;
  StatusBarInput floor = bar_input();
  floor.dpi = 48;
  EXPECT_EQ(paint(low)->picture, paint(floor)->picture);
  // Half of the 38 pixels at 96 dpi. The dpi of 30 is raised to 48 and gives the same picture.
  EXPECT_EQ(paint(floor)->height, 19U);
  StatusBarInput huge = bar_input();
  huge.dpi = 4'000'000'000U;
  EXPECT_FALSE(paint(huge));
}

TEST_F(StatusBarTest, AMirroredBarRunsFromTheRight) {
  const auto plain = paint(bar_input());
  const auto mirrored = paint(bar_input(), false, true);
  ASSERT_TRUE(mirrored);
  const float w = static_cast<float>(mirrored->width);
  EXPECT_FLOAT_EQ(mirrored->handle_right, w - 6.0F);
  EXPECT_FLOAT_EQ(mirrored->handle_left, w - 22.0F);
  ASSERT_EQ(mirrored->items.size(), plain->items.size());
  for (std::size_t i = 0; i < plain->items.size(); ++i) {
    EXPECT_EQ(mirrored->items[i].kind, plain->items[i].kind);
    // An item's new left edge is the distance from its old right edge to the bar's right edge: in
    // a bar 400 wide, an item at 26 with a width of 30 moves to 344.
    EXPECT_FLOAT_EQ(mirrored->items[i].x, w - plain->items[i].x - plain->items[i].width);
  }
  for (const StatusItem& item : mirrored->items) EXPECT_LE(item.x, mirrored->items[0].x);
}

// Returns a reference into the bar's own list, so the bar has to be kept in a variable while it is
// used. A missing kind throws, which the test framework reports as a failure.
const StatusItem& item_of(const StatusBarPaint& bar, StatusItemKind kind) {
  for (const StatusItem& item : bar.items) {
    if (item.kind == kind) return item;
  }
  throw std::runtime_error("no such item");
}

TEST_F(StatusBarTest, VoiceStatesHighlightsAndTheirColours) {
  for (const bool dark : {false, true}) {
    StatusBarInput recording = bar_input(dark);
    recording.voice = StatusBarVoice::Recording;
    const auto bar = paint(recording);
    const StatusItem& voice = item_of(*bar, StatusItemKind::Voice);
    // The red square's middle: the icon box is 20 wide, 10 from the item's left.
    const Rgba8 red = dark ? Rgba8{255, 115, 120, 255} : Rgba8{185, 44, 51, 255};
    // The middle of the icon box is 10 + 20 / 2 from the item's left, and 19 is half of the bar's
    // height.
    EXPECT_TRUE(testdata::near(bar->picture.pixel(static_cast<std::uint32_t>(voice.x + 20), 19), red, 1)) << dark;
    EXPECT_EQ(status_caption(recording, StatusItemKind::Voice), ui_text(recording.strings, "toolbar.voice_stop"));
  }

  // Finishing: pressed and hovered, still not highlighted; the microphone in the handle colour.
  StatusBarInput finishing = bar_input();
  finishing.voice = StatusBarVoice::Finishing;
  finishing.pressed_kind = finishing.hover_kind = static_cast<std::uint8_t>(StatusItemKind::Voice);
  const auto bar = paint(finishing);
  const StatusItem& voice = item_of(*bar, StatusItemKind::Voice);
  const Rgba8 background = opaque_bytes(finishing.colors[0]);
  // The point lies inside the item but left of its icon, where a highlight would show. Being equal
  // to the background means that neither the hovered nor the pressed fill was drawn.
  EXPECT_EQ(bar->picture.pixel(static_cast<std::uint32_t>(voice.x + 3), 6), background);
  bool handle_ink = false;
  const Rgba8 handle = opaque_bytes(finishing.colors[5]);
  // The icon box is centred in the height of 38, from 9 to 29. One pixel near the handle colour is
  // enough, because the icon's exact shape is not what is tested.
  for (std::uint32_t y = 9; y < 29; ++y) {
    for (std::uint32_t x = static_cast<std::uint32_t>(voice.x + 10); x < static_cast<std::uint32_t>(voice.x + 30); ++x) {
      handle_ink = handle_ink || testdata::near(bar->picture.pixel(x, y), handle, 2);
    }
  }
  EXPECT_TRUE(handle_ink);

  // Hovered and pressed at once: the pressed fill.
  StatusBarInput both = bar_input();
  both.pressed_kind = both.hover_kind = static_cast<std::uint8_t>(StatusItemKind::Phrases);
  const auto pressed = paint(both);
  const StatusItem& phrases = item_of(*pressed, StatusItemKind::Phrases);
  // Index 7 is the pressed fill and index 6, further down, the hovered one. The second picture is
  // sampled at the place taken from the first, which works because highlights do not move items.
  EXPECT_EQ(pressed->picture.pixel(static_cast<std::uint32_t>(phrases.x + 3), 6), opaque_bytes(both.colors[7]));
  StatusBarInput hover = bar_input();
  hover.hover_kind = static_cast<std::uint8_t>(StatusItemKind::Phrases);
  EXPECT_EQ(paint(hover)->picture.pixel(static_cast<std::uint32_t>(phrases.x + 3), 6), opaque_bytes(hover.colors[6]));
}

TEST_F(StatusBarTest, ABackdropShowsThroughTheTintAndTheLightHighlight) {
  for (const bool dark : {false, true}) {
    StatusBarInput input = bar_input(dark);
    input.colors[0] = {0, 0, 0, 1};  // black, so the picture shows as itself times (1 − tint)
    input.backdrop = Backdrop::Aurora;
    const auto bar = paint(input);
    ASSERT_TRUE(bar);
    const BackdropItem& aurora = *find_backdrop(backdrop_catalog(), "aurora");
    // This bar is narrow enough for the 720-pixel rendering and shows it from its left edge, so
    // both pictures are read at the same x.
    const SharedPixmap picture = render_vector_backdrop(Backdrop::Aurora, 720, 38, aurora.focus_x, aurora.strip_y);
    ASSERT_TRUE(picture);
    // The tint covers 70% in dark and 68% in light. Over black, a picture byte of 200 is left as
    // 60 or 64.
    const float keep = 1.0F - (dark ? 0.7F : 0.68F);
    const StatusItem& gap_after = bar->items[2];
    // Two pixels into the gap of 4 after an item, where no icon, text or fill covers the backdrop.
    const auto x = static_cast<std::uint32_t>(gap_after.x + gap_after.width + 2);
    const Rgba8 under = picture->pixel(x, 10);
    const auto kept = [&](std::uint8_t v) { return color_byte(static_cast<float>(v) / 255.0F * keep); };
    EXPECT_TRUE(testdata::near(bar->picture.pixel(x, 10), Rgba8{kept(under.r), kept(under.g), kept(under.b), 255}, 2))
        << dark;
    // The highlight row: y 1 only, light only.
    const Rgba8 row1 = bar->picture.pixel(x, 1);
    const Rgba8 below = picture->pixel(x, 1);
    if (dark) {
      EXPECT_TRUE(testdata::near(row1, Rgba8{kept(below.r), kept(below.g), kept(below.b), 255}, 2));
    } else {
      // The highlight has to be clearly brighter than the tinted picture, by more than 40, and
      // already weaker one row below.
      EXPECT_GT(row1.r, kept(below.r) + 40);
      EXPECT_LT(bar->picture.pixel(x, 2).r, row1.r);
    }
  }
}

TEST_F(StatusBarTest, AWideBarRendersItsBackdropAtTheNextStepAndCentresIt) {
  UiStringTable wide;
  wide.code = "zh";
  // Long captions for four buttons push the bar past 720 pixels, the width up to which the fixed
  // rendering is used. The input holds a pointer to this table, so the table has to live until the
  // painting is done.
  for (const char* key : {"toolbar.ocr", "item.tr.translate", "tray.settings", "toolbar.voice"}) {
    wide.entries[key] = "一个很长很长很长的按钮说明文字";
  }
  StatusBarInput input = bar_input();
  input.strings = {&wide, nullptr};
  input.colors[0] = {0, 0, 0, 1};
  input.backdrop = Backdrop::Aurora;
  const auto bar = paint(input);
  ASSERT_TRUE(bar);
  ASSERT_GT(bar->width, 720U);
  // Rounded up to a multiple of 160: a bar of 1000 gives 1120, and half of the extra 120 is the
  // offset of 60.
  const std::uint32_t render = (bar->width + 159) / 160 * 160;
  const std::uint32_t offset = (render - bar->width) / 2;
  // A width that is already a multiple of 160 would give no offset, and the comparison with the
  // unshifted picture could not tell the two apart.
  ASSERT_GT(offset, 0U);
  const BackdropItem& aurora = *find_backdrop(backdrop_catalog(), "aurora");
  const SharedPixmap picture = render_vector_backdrop(Backdrop::Aurora, render, 38, aurora.focus_x, aurora.strip_y);
  ASSERT_TRUE(picture);
  // Between the items the bar shows the picture, dimmed by the tint: shifted by the offset, and
  // not unshifted (the ribbons run across, so the two differ).
  const auto dimmed = [&](std::uint32_t x, std::uint32_t y) {
    const Rgba8 under = picture->pixel(x, y);
    const auto kept = [](std::uint8_t v) { return color_byte(static_cast<float>(v) / 255.0F * 0.32F); };
    return Rgba8{kept(under.r), kept(under.g), kept(under.b), 255};
  };
  bool unshifted_differs = false;
  for (std::size_t i = 1; i + 1 < bar->items.size(); ++i) {
    // The gap after the item and, for a captioned button, the blank margin before its icon.
    const StatusItem& next = bar->items[i + 1];
    const auto first = static_cast<std::uint32_t>(bar->items[i].x + bar->items[i].width + 1);
    // Kinds from 5 up have a caption and start their icon 10 pixels in, so the first 9 are still
    // bare backdrop. For the others just the gap is compared.
    const auto end = static_cast<std::uint32_t>(next.x + (static_cast<int>(next.kind) >= 5 ? 9.0F : 0.0F));
    for (std::uint32_t x = first; x < end; ++x) {
      // The rows near the top and bottom edges are left out, among them the highlight in row 1.
      for (std::uint32_t y = 4; y < 34; ++y) {
        ASSERT_TRUE(testdata::near(bar->picture.pixel(x, y), dimmed(x + offset, y), 2)) << x << "," << y;
        unshifted_differs = unshifted_differs || !testdata::near(bar->picture.pixel(x, y), dimmed(x, y), 2);
      }
    }
  }
  // One differing pixel is enough to show that the match above comes from the offset and would not
  // hold without it.
  EXPECT_TRUE(unshifted_differs);
}

TEST(CaptionLanguage, TheFirstDecidingCharacterChoosesTheFonts) {
  struct Case {
    const char* caption;
    Language language;
  };
  // Latin letters do not decide, so the Uyghur after "OCR" still chooses. A caption in which
  // nothing decides, such as "PDF" or the empty one, falls back to Chinese.
  for (const Case c : {Case{"تەرجىمە", Language::Ug}, Case{"OCR تەرجىمە", Language::Ug}, Case{"བསྒྱུར", Language::Bo},
                       Case{"ᠣᠷᠴᠢᠭᠤᠯᠭ᠎ᠠ", Language::Mvf}, Case{"Орчуулга", Language::MnCyrl}, Case{"PDF", Language::Zh},
                       Case{"翻译", Language::Zh}, Case{"é翻译", Language::Zh}, Case{"", Language::Zh}}) {
    EXPECT_EQ(caption_language(c.caption), c.language) << c.caption;
  }
  // The interface tables that have landed give Chinese fonts to every caption.
  for (const UiLanguage ui : {UiLanguage::Zh, UiLanguage::En}) {
    const UiTables tables = ui_string_tables(ui);
    for (const char* key : {"toolbar.voice", "toolbar.ocr", "item.tr.translate", "tray.settings"}) {
      EXPECT_EQ(caption_language(ui_text(tables, key)), Language::Zh) << key;
    }
  }
}

TEST_F(StatusBarTest, EveryStateIsWrittenForReview) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "tool_windows";
  std::filesystem::create_directories(folder);
  struct State {
    const char* name;
    // A plain function pointer suffices because the lambdas below capture nothing. Collapsed and
    // mirrored are separate fields, since they are arguments of the painting and not part of the
    // input.
    void (*set)(StatusBarInput&);
    bool collapsed;
    bool mirrored;
  };
  const State states[] = {
      {"idle", [](StatusBarInput&) {}, false, false},
      {"hover", [](StatusBarInput& i) { i.hover_kind = 4; }, false, false},
      {"pressed", [](StatusBarInput& i) { i.pressed_kind = 9; }, false, false},
      {"recording", [](StatusBarInput& i) { i.voice = StatusBarVoice::Recording; }, false, false},
      {"finishing", [](StatusBarInput& i) { i.voice = StatusBarVoice::Finishing; }, false, false},
      {"chinese-punct", [](StatusBarInput& i) { i.chinese_punct = true; }, false, false},
      {"emoji-latin", [](StatusBarInput& i) { i.show_emoji = true; i.latin_mode = true; }, false, false},
      {"collapsed", [](StatusBarInput&) {}, true, false},
      {"mirrored-ug", [](StatusBarInput& i) { i.language = static_cast<std::uint8_t>(Language::Ug); }, false, true},
  };
  // Nine states, light and dark, three backdrops and two scales make 108 pictures.
  for (const State& state : states) {
    for (const bool dark : {false, true}) {
      for (const Backdrop backdrop : {Backdrop::None, Backdrop::Grassland, Backdrop::Aurora}) {
        for (const std::uint32_t dpi : {96U, 192U}) {
          StatusBarInput input = bar_input(dark);
          input.dpi = dpi;
          input.backdrop = backdrop;
          // Applied after the common fields, so a state has the last word on what it sets.
          state.set(input);
          const auto bar = paint(input, state.collapsed, state.mirrored);
          ASSERT_TRUE(bar) << state.name;
          const auto png = encode_png(bar->picture);
          const std::string file = std::string("status_bar-") + state.name + "-" + (dark ? "dark" : "light") + "-" +
                                   std::string(setting_enum_name(backdrop)) + "-" + std::to_string(dpi) + ".png";
          // The temporary stream is closed at the end of the statement, which writes the file out
          // before the next picture. Binary mode keeps Windows from changing newline bytes in the
          // PNG.
          std::ofstream(folder / file, std::ios::binary)
              .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavn
