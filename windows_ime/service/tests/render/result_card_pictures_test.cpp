// SPDX-License-Identifier: Apache-2.0
// Result cards in Chinese, English, Uyghur and Mongolian, light and dark, at 96 and 144 dpi, on
// Debian's fonts, written to the test output for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "font_fixture/font_fixture.h"
#include "golden_pictures.h"
#include "gfx/png.h"
#include "render/result_card.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

// Paints every sample card in both skins, light and dark, at two densities, and writes each as a
// PNG under the result_card output folder. The pictures are not compared with anything: the test
// fails when a card cannot be painted or encoded, or when the count is off. The interface language
// is process-wide state that painting reads, so it is set for each sample before its cards are
// painted.
struct Sample {
  const char* name;
  UiLanguage interface;  // of the footer and of titles without a telling script
  std::string title;
  std::string body;
};

const std::vector<Sample>& samples() {
  static const std::vector<Sample> kSamples = {
      {"zh", UiLanguage::Zh, "翻译 · 英文 → 中文",
       "今天的会议改到下午三点，请大家提前十分钟到三楼会议室，带上上周的销售报表和下季度的计划草案。\n谢谢！"},
      {"en", UiLanguage::En, "Translation · Chinese → English",
       "The meeting today has been moved to 3 pm. Please arrive ten minutes early at the third-floor "
       "meeting room, and bring last week's sales report and the draft plan for next quarter.\nThanks!"},
      {"ug", UiLanguage::Ug, "تەرجىمە · خەنزۇچە → ئۇيغۇرچە",
       "بۈگۈنكى يىغىن چۈشتىن كېيىن سائەت ئۈچكە يۆتكەلدى.\nئون مىنۇت بۇرۇن كېلىڭلار."},
      {"mvf", UiLanguage::Zh, "ᠣᠷᠴᠢᠭᠤᠯᠭ᠎ᠠ",
       "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠦᠨ ᠵᠢᠱᠢᠶ᠎ᠡ\nᠡᠨᠡᠳᠦᠷ ᠰᠠᠶᠢᠨ ᠪᠠᠶᠢᠨ᠎ᠠ ᠤᠤ"},
  };
  return kSamples;
}

TEST(ResultCardPictures, EveryScriptIsWrittenForReview) {
  RecordingLog log;
  testdata::FontFolders folders;
  testdata::install_every_debian_font(folders);
  FontStore store = folders.store(log);
  const UiLanguage before = process_ui_language();
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "result_card";
  std::size_t written = 0;
  for (const Sample& sample : samples()) {
    // ResultCard has no field for a language, so this must come before painting: a title whose
    // script tells nothing is aligned by the process's language.
    set_process_ui_language(sample.interface);
    const std::string footer = localized_text(ui_string_tables(sample.interface), "msg.result_hint");
    for (const bool dark : {false, true}) {
      for (const Skin skin : {Skin::Paper, Skin::Grassland}) {
        for (const std::uint32_t dpi : {96U, 144U}) {
          const ResultCard card{sample.title, sample.body, footer, dpi,
                                result_card_surface(resolve_skin_palette(skin, dark))};
          const auto painted = paint_result_card(card, store);
          // The name holds all four loop variables, as in "zh-paper-light-96.png", so that no
          // picture overwrites another.
          const std::string name = std::string(sample.name) + (skin == Skin::Paper ? "-paper-" : "-grassland-") +
                                   (dark ? "dark-" : "light-") + std::to_string(dpi) + ".png";
          ASSERT_TRUE(painted) << name;
          const auto png = encode_png(painted->pixmap);
          ASSERT_TRUE(png) << name;
          testdata::write_bytes(folder / name, *png);
          ++written;
        }
      }
    }
  }
  set_process_ui_language(before);
  // Eight is 2 lightnesses × 2 skins × 2 densities; with four samples that makes 32 pictures.
  EXPECT_EQ(written, samples().size() * 8);
}

}  // namespace
}  // namespace tavn
