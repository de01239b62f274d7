// SPDX-License-Identifier: Apache-2.0
#include "gfx/text_shaping.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/bidi_lines.h"

namespace tavn {
namespace {

using testdata::CapturedLog;
using testdata::FontFolders;

// Follows text on its way to positioned glyphs: a language picks a chain of faces, the text is
// split into runs by the first face that has each character, and the runs are shaped and laid side
// by side. Most tests use generated faces with round advances, so that positions can be worked out
// by hand; those with the build's own fonts check glyphs, order and sums instead. Faces are told
// apart by pointer, so the expected and the actual ones have to come from the same store.
constexpr std::string_view kUyghur = "\u0626\u06C7\u064A\u063A\u06C7\u0631";  // ئۇيغۇر

// Every font the chains name, each a small generated face.
class GeneratedFontsTest : public ::testing::Test {
 protected:
  // Fills the folders and hands them back, so that the fonts are in place before store_ is built
  // from them in the same initializer.
  static FontFolders& make_folders(FontFolders& folders) {
    testdata::install_every_generated_font(folders);
    return folders;
  }
  // Members are initialized in the order they are declared, so the folders and the log have to
  // stand before the store that uses them.
  FontFolders folders_;
  CapturedLog log_;
  FontStore store_ = make_folders(folders_).store(log_);

  const FontFace* named(std::string_view name) { return load_named_font(store_, name); }
  const FontFace* chinese() { return load_system_cjk_font(store_, kChineseSystemFonts); }
};

struct RunCase {
  std::string_view what;
  Language language;
  std::string_view text;
  std::vector<std::pair<std::string, std::string_view>> runs;  // text, face name
};

TEST_F(GeneratedFontsTest, RunsGoToTheFirstFaceThatHasTheCharacterAndMarksStayWithTheirLetter) {
  const std::pair<std::string_view, const FontFace*> faces[] = {
      {"tibetan", named("Himalaya-I.ttf")},     {"patch", named("VessikarTibetanPatch-Regular.ttf")},
      {"chinese", chinese()},                   {"emoji", load_emoji_face(store_)},
      {"latin", load_system_cjk_font(store_, kLatinSystemFonts)}};
  const RunCase cases[] = {
      {"primary text", Language::Zh, "\u4F60\u597D", {{"\u4F60\u597D", "chinese"}}},
      {"an emoji inside", Language::Zh, "\u4F60\U0001F600\u597D",
       {{"\u4F60", "chinese"}, {"\U0001F600", "emoji"}, {"\u597D", "chinese"}}},
      // Only the patch font has the vowel sign, but it stays with the letter's face.
      {"letter and vowel sign", Language::Bo, "\u0F40\u0F72", {{"\u0F40\u0F72", "tibetan"}}},
      {"a leading mark", Language::Bo, "\u0F72\u0F40", {{"\u0F72", "patch"}, {"\u0F40", "tibetan"}}},
      {"a joiner stays with the emoji", Language::Zh, "\U0001F468\u200D\U0001F469",
       {{"\U0001F468\u200D\U0001F469", "emoji"}}},
      // No face has it: the primary face draws its missing glyph.
      {"a character no face has", Language::Bo, "\u0F40\u2603", {{"\u0F40\u2603", "tibetan"}}},
      {"latin in a tibetan chain", Language::Bo, "\u0F40ab", {{"\u0F40", "tibetan"}, {"ab", "latin"}}},
      {"nothing", Language::Zh, "", {}},
  };
  for (const RunCase& c : cases) {
    std::vector<std::pair<std::string, std::string_view>> runs;
    for (const FontRun& run : split_text_into_font_runs(ui_fonts_for(store_, c.language, 0), c.text)) {
      // A face outside the table keeps the name "?", which no case expects, so the comparison
      // fails.
      std::string_view name = "?";
      for (const auto& [face_name, face] : faces) {
        if (face == run.face) name = face_name;
      }
      runs.emplace_back(run.text, name);
    }
    // Comparing the whole list checks the number of runs and their order as well as the faces.
    EXPECT_EQ(runs, c.runs) << c.what;
  }
}

TEST(SplitTextIntoFontRuns, AskTheCharacterMapTheShaperDrawsWith) {
  FontFolders folders;
  folders.install("Himalaya-I.ttf", testdata::generated_font("fixture_two_cmaps.ttf"))
      .system("segoeui.ttf", testdata::generated_font("fixture_latin.ttf"));
  CapturedLog log;
  FontStore store = folders.store(log);
  // The primary face maps "B" only in a subtable its shaper does not use: the Latin face draws it.
  const FontChain chain = font_chain_for_script(store, Language::Bo, false);
  const std::vector<FontRun> runs = split_text_into_font_runs(chain, "\u0F40B");
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_EQ(runs[0].face, load_named_font(store, "Himalaya-I.ttf"));
  EXPECT_EQ(runs[1].face, load_system_cjk_font(store, kLatinSystemFonts));
  // Had the split gone by the subtable the shaper does not use, "B" would have stayed with the
  // primary face and come out as glyph 0, the missing glyph.
  const ShapedText shaped = shape_text(chain, "\u0F40B", 10.0F, false);
  for (const PositionedGlyph& glyph : shaped.glyphs) EXPECT_NE(glyph.glyph_id, 0);
}

TEST_F(GeneratedFontsTest, ShapingScalesFontUnitsToTheSize) {
  const ShapedText shaped = shape_text(ui_fonts_for(store_, Language::Zh, 0), "\u4F60ab", 20.0F, false);
  ASSERT_EQ(shaped.glyphs.size(), 3U);
  // 1000 units at upem 1000 for the Chinese glyph, 500 for each Latin one.
  EXPECT_FLOAT_EQ(shaped.glyphs[0].x, 0.0F);
  // The Chinese glyph advances 1000 / 1000 × 20 = 20 and the first Latin one 500 / 1000 × 20 = 10,
  // which puts the second at 30.
  EXPECT_FLOAT_EQ(shaped.glyphs[1].x, 20.0F);
  EXPECT_FLOAT_EQ(shaped.glyphs[2].x, 30.0F);
  EXPECT_FLOAT_EQ(shaped.width, 40.0F);
  EXPECT_EQ(shaped.glyphs[0].face, chinese());
  EXPECT_EQ(shaped.glyphs[1].face, load_system_cjk_font(store_, kLatinSystemFonts));
  // Ascent and descent are 0.8 and 0.2 of the size, which add up to the full 20.
  EXPECT_FLOAT_EQ(shaped.ascent, 16.0F);
  EXPECT_FLOAT_EQ(shaped.descent, 4.0F);
}

TEST_F(GeneratedFontsTest, RightToLeftShapesTheLastRunFirst) {
  // Arabic letters and then Chinese: right to left, the Chinese run stands at the left.
  const std::string text = std::string(kUyghur) + "\u4F60";
  const ShapedText shaped = shape_text(ui_fonts_for(store_, Language::Ug, 0), text, 10.0F, true);
  ASSERT_EQ(shaped.glyphs.size(), 7U);
  EXPECT_EQ(shaped.glyphs.front().face, chinese());
  EXPECT_FLOAT_EQ(shaped.glyphs.front().x, 0.0F);
  EXPECT_EQ(shaped.glyphs[1].face, named("NotoNaskhArabic-Regular.ttf"));
  // The Chinese glyph is a full 10 wide, so the Arabic run begins there; its six glyphs of 5 bring
  // the width to 40.
  EXPECT_FLOAT_EQ(shaped.glyphs[1].x, 10.0F);
  EXPECT_FLOAT_EQ(shaped.width, 10.0F + 6 * 5.0F);
}

TEST_F(GeneratedFontsTest, WidthsAreZeroForNothingAndSumOverBidiRuns) {
  EXPECT_EQ(shaped_text_width(store_, Language::Zh, "", 18.0F, false, 0), 0.0F);
  EXPECT_EQ(text_advance(store_, "", 18.0F, 0), 0.0F);
  const std::string text = "abc " + std::string(kUyghur) + " def";
  const BidiLine runs = layout_bidi_lines(text, BaseDirection::Automatic);
  // The spaces go with the Latin on either side: "abc ", the Uyghur word and " def".
  ASSERT_EQ(runs.size(), 3U);
  float sum = 0.0F;
  // Each run is measured with its own language and direction; text_advance gets the whole string
  // and has to reach the same sum.
  for (const BidiRun& run : runs) sum += shaped_text_width(store_, run.language, run.text, 18.0F, run.rtl, 0);
  // Both come to 18 × 6.5 = 117.
  EXPECT_FLOAT_EQ(text_advance(store_, text, 18.0F, 0), sum);
  // Six Latin letters and two spaces, six Arabic letters.
  EXPECT_FLOAT_EQ(sum, 18.0F * (6 * 0.5F + 2 * 0.25F + 6 * 0.5F));
}

TEST(ShapedTextWidth, AnEmptyChainMeasuresNothing) {
  FontFolders folders;
  CapturedLog log;
  // No font is installed in these folders, so the chains asked of this store have no face to
  // offer.
  FontStore store = folders.store(log);
  EXPECT_EQ(shaped_text_width(store, Language::Zh, "\u4F60", 18.0F, false, 0), 0.0F);
  EXPECT_EQ(text_advance(store, "abc", 18.0F, 2), 0.0F);
  const FontChain none = ui_fonts_for(store, Language::Zh, 0);
  ASSERT_TRUE(none.empty());
  EXPECT_TRUE(split_text_into_font_runs(none, "abc").empty());
  EXPECT_TRUE(shape_text(none, "abc", 18.0F, false).glyphs.empty());
}

TEST(ShapeRun, AUyghurWordRightToLeftComesOutLeftmostGlyphFirst) {
  FontFolders folders;
  folders.install("NotoNaskhArabic-Regular.ttf", testdata::build_installation_font("NotoNaskhArabic-Regular.ttf"));
  CapturedLog log;
  FontStore store = folders.store(log);
  const FontFace* naskh = load_named_font(store, "NotoNaskhArabic-Regular.ttf");
  ASSERT_NE(naskh, nullptr);
  std::vector<PositionedGlyph> glyphs;
  const float width = shape_run(*naskh, kUyghur, 24.0F, true, 0.0F, glyphs);
  ASSERT_GE(glyphs.size(), 6U);
  float advances = 0.0F;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (i > 0) {
      // Rising x shows that the glyphs come in the order they stand on the line, left to right,
      // although the word is read the other way.
      EXPECT_GT(glyphs[i].x, glyphs[i - 1].x);
    }
    // HarfBuzz gives the advance in the font's own units here, so it is scaled by 24 over the
    // units per em. The sum matches the width only if shaping has changed no advance, by kerning
    // for example.
    advances += static_cast<float>(hb_font_get_glyph_h_advance(naskh->shaping_font(), glyphs[i].glyph_id)) * 24.0F /
                naskh->units_per_em();
  }
  EXPECT_FLOAT_EQ(width, advances);
  // The word's last letter, ر, is drawn leftmost.
  hb_codepoint_t reh = 0;
  // Asks the character map for the glyph of the letter standing alone. The letter before it,
  // U+06C7, does not join to what follows, so the word ends in that same unjoined form.
  ASSERT_TRUE(hb_font_get_nominal_glyph(naskh->shaping_font(), 0x0631, &reh));
  EXPECT_EQ(glyphs.front().glyph_id, reh);
}

// What a fresh machine draws with: the build's installation fonts folder and the installed fonts
// that stand for the system fonts.
TEST(FreshMachineFonts, EveryScriptShapesToGlyphsOfItsOwn) {
  CapturedLog log;
  FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  struct ScriptCase {
    std::string_view script;
    Language language;
    std::string_view text;
    bool rtl;
  };
  const ScriptCase cases[] = {
      {"Chinese", Language::Zh, "\u4F60\u597D\u4E16\u754C", false},
      {"Tibetan", Language::Bo, "\u0F56\u0F7C\u0F51\u0F0B\u0F61\u0F72\u0F42", false},
      {"traditional Mongolian", Language::Mvf, "\u182E\u1823\u1829\u182D\u1823\u182F", false},
      {"Uyghur", Language::Ug, kUyghur, true},
      {"Kazakh in the Arabic script", Language::KkArab, "\u0642\u0627\u0632\u0627\u0642", true},
      {"Cyrillic", Language::MnCyrl, "\u041C\u043E\u043D\u0433\u043E\u043B", false},
      {"emoji", Language::Zh, "\U0001F600", false},
  };
  for (const ScriptCase& c : cases) {
    const FontChain chain = ui_fonts_for(store, c.language, 0);
    ASSERT_FALSE(chain.empty()) << c.script;
    const ShapedText shaped = shape_text(chain, c.text, 18.0F, c.rtl);
    // Without this check the loop below would pass on an empty result.
    ASSERT_FALSE(shaped.glyphs.empty()) << c.script;
    // Glyph 0 is the missing glyph, drawn when the face has nothing for a character.
    for (const PositionedGlyph& glyph : shaped.glyphs) EXPECT_NE(glyph.glyph_id, 0) << c.script;
    EXPECT_GT(shaped.width, 0.0F) << c.script;
  }
  EXPECT_EQ(log.size(), 0U);
}

// A right-to-left line spells its Chinese, Cyrillic and Latin runs forwards all the same.
TEST(FreshMachineFonts, ALeftToRightScriptKeepsItsOrderOnARightToLeftLine) {
  CapturedLog log;
  FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  const FontChain chain = ui_fonts_for(store, Language::Ug, 0);
  for (const std::string_view text : {std::string_view("\u4F60\u4EEC"), std::string_view("\u041C\u043E\u043D"),
                                      std::string_view("Lemon")}) {
    const ShapedText forwards = shape_text(chain, text, 18.0F, false);
    const ShapedText on_rtl_line = shape_text(chain, text, 18.0F, true);
    ASSERT_EQ(forwards.glyphs.size(), on_rtl_line.glyphs.size()) << text;
    // A single glyph has no order to get wrong, so at least two are needed.
    ASSERT_GT(forwards.glyphs.size(), 1U) << text;
    for (std::size_t i = 0; i < forwards.glyphs.size(); ++i) {
      // The ids are compared one by one: a reversed "Lemon" would already fail at glyph 0, with
      // the glyph of "n" in place of "L".
      EXPECT_EQ(on_rtl_line.glyphs[i].glyph_id, forwards.glyphs[i].glyph_id) << text << " glyph " << i;
    }
  }
}

}  // namespace
}  // namespace tavn
