// SPDX-License-Identifier: Apache-2.0
#include "gfx/font_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"

namespace tavn {
namespace {

using testdata::CapturedLog;
using testdata::FontFolders;

// The names of a chain's faces, from the store's own loads of each name.
std::vector<std::string> face_names(FontStore& store, const FontChain& chain) {
  // Faces are recognized by address, which works because a store returns the same pointer each
  // time it is asked for the same font. Filling this table also loads every font in it, so an
  // installation font that is missing is logged here if it was not before.
  const std::pair<std::string, const FontFace*> known[] = {
      {"Himalaya-I.ttf", load_named_font(store, "Himalaya-I.ttf")},
      {"VessikarTibetanPatch-Regular.ttf", load_named_font(store, "VessikarTibetanPatch-Regular.ttf")},
      {"OrhonChaganTig.ttf", load_named_font(store, "OrhonChaganTig.ttf")},
      {"VessikarMongolPatch-Regular.ttf", load_named_font(store, "VessikarMongolPatch-Regular.ttf")},
      {"NotoNaskhArabic-Regular.ttf", load_named_font(store, "NotoNaskhArabic-Regular.ttf")},
      {"Chinese", load_system_cjk_font(store, kChineseSystemFonts)},
      {"Latin", load_system_cjk_font(store, kLatinSystemFonts)},
      {"bold Chinese", load_system_cjk_font(store, kBoldChineseSystemFonts)},
      {"emoji", load_emoji_face(store)},
  };
  std::vector<std::string> names;
  for (const FontFace* face : chain) {
    // Stays "?" for a face that none of this store's loads returned, such as one that belongs to
    // another store.
    std::string name = "?";
    for (const auto& [known_name, known_face] : known) {
      if (known_face == face) name = known_name;
    }
    names.push_back(name);
  }
  return names;
}

// One language and the faces expected for it in order, without the emoji face; tests that want
// that face add it themselves.
struct ChainCase {
  Language language;
  std::vector<std::string> chain;
};

const std::vector<ChainCase>& chain_cases() {
  // Every chain has the same seven faces. The language's own fonts come first, then Chinese and
  // Latin, then the remaining scripts in the order Tibetan, Mongolian, Arabic. Only
  // Language::Latin puts Latin before Chinese.
  static const std::vector<ChainCase> cases = {
      {Language::Bo, {"Himalaya-I.ttf", "VessikarTibetanPatch-Regular.ttf", "Chinese", "Latin", "OrhonChaganTig.ttf",
                      "VessikarMongolPatch-Regular.ttf", "NotoNaskhArabic-Regular.ttf"}},
      {Language::Mvf, {"OrhonChaganTig.ttf", "VessikarMongolPatch-Regular.ttf", "Chinese", "Latin", "Himalaya-I.ttf",
                       "VessikarTibetanPatch-Regular.ttf", "NotoNaskhArabic-Regular.ttf"}},
      {Language::MnCyrl, {"Chinese", "Latin", "Himalaya-I.ttf", "VessikarTibetanPatch-Regular.ttf",
                          "OrhonChaganTig.ttf", "VessikarMongolPatch-Regular.ttf", "NotoNaskhArabic-Regular.ttf"}},
      {Language::Zh, {"Chinese", "Latin", "Himalaya-I.ttf", "VessikarTibetanPatch-Regular.ttf", "OrhonChaganTig.ttf",
                      "VessikarMongolPatch-Regular.ttf", "NotoNaskhArabic-Regular.ttf"}},
      {Language::Ug, {"NotoNaskhArabic-Regular.ttf", "Chinese", "Latin", "Himalaya-I.ttf",
                      "VessikarTibetanPatch-Regular.ttf", "OrhonChaganTig.ttf", "VessikarMongolPatch-Regular.ttf"}},
      {Language::KkArab, {"NotoNaskhArabic-Regular.ttf", "Chinese", "Latin", "Himalaya-I.ttf",
                          "VessikarTibetanPatch-Regular.ttf", "OrhonChaganTig.ttf", "VessikarMongolPatch-Regular.ttf"}},
      {Language::Latin, {"Latin", "Chinese", "Himalaya-I.ttf", "VessikarTibetanPatch-Regular.ttf",
                         "OrhonChaganTig.ttf", "VessikarMongolPatch-Regular.ttf", "NotoNaskhArabic-Regular.ttf"}},
  };
  return cases;
}

TEST(FontChainForScript, EachLanguageHasItsOrderWithAndWithoutEmoji) {
  FontFolders folders;
  testdata::install_every_generated_font(folders);
  CapturedLog log;
  FontStore store = folders.store(log);
  for (const ChainCase& c : chain_cases()) {
    EXPECT_EQ(face_names(store, font_chain_for_script(store, c.language, false)), c.chain) << language_code(c.language);
    std::vector<std::string> with_emoji = c.chain;
    // The emoji face always goes last, so it adds to the chain without moving any other face.
    with_emoji.push_back("emoji");
    EXPECT_EQ(face_names(store, font_chain_for_script(store, c.language, true)), with_emoji)
        << language_code(c.language);
  }
  // With every font installed, none of the chains may log anything, not even the name lookups in
  // face_names.
  EXPECT_EQ(log.size(), 0U);
}

TEST(FontChainForScript, AChainLacksTheFontsThatDidNotLoad) {
  FontFolders folders;
  // These two files are all there is, so the Latin, the emoji and four installation faces must
  // drop out of the chain without leaving a gap or a null entry.
  folders.install("OrhonChaganTig.ttf", testdata::generated_font("fixture_mongol.ttf"));
  folders.system("simsun.ttc", testdata::generated_font("fixture_cjk.ttf"));
  CapturedLog log;
  FontStore store = folders.store(log);
  // The fourth name of the Chinese list stands in for the first: no warning.
  EXPECT_EQ(face_names(store, font_chain_for_script(store, Language::Zh, true)),
            (std::vector<std::string>{"Chinese", "OrhonChaganTig.ttf"}));
  // A list with simsun.ttc alone gives the same pointer, which proves that the Chinese face came
  // from that file.
  EXPECT_EQ(load_system_cjk_font(store, kChineseSystemFonts), load_system_cjk_font(store, std::array<std::string_view, 1>{"simsun.ttc"}));
  EXPECT_EQ(log.count(LogLevel::Warn, std::string(kMissingChineseFontWarning)), 0U);
  EXPECT_EQ(log.lines(LogLevel::Error).size(), 4U);  // the four installation fonts missing, once each
}

TEST(FontChainForScript, NoChineseFontWarnsOncePerStore) {
  FontFolders folders;
  folders.system("segoeui.ttf", testdata::generated_font("fixture_latin.ttf"));
  CapturedLog log;
  FontStore store = folders.store(log);
  // Ten chains are asked for in all, by two different functions, and together they may add only
  // one warning.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(face_names(store, font_chain_for_script(store, Language::Zh, true)), (std::vector<std::string>{"Latin"}));
    EXPECT_EQ(face_names(store, ui_fonts_for(store, Language::MnCyrl, 2)), (std::vector<std::string>{"Latin"}));
  }
  EXPECT_EQ(log.lines(LogLevel::Warn), (std::vector<std::string>{std::string(kMissingChineseFontWarning)}));
  FontStore another = folders.store(log);
  // Called only for its warning: the new store has not warned yet, so the count goes from one to
  // two.
  font_chain_for_script(another, Language::Bo, false);
  EXPECT_EQ(log.lines(LogLevel::Warn).size(), 2U);
}

TEST(UiFontsFor, BoldPutsTheBoldChineseFaceBeforeTheRegularOne) {
  FontFolders folders;
  testdata::install_every_generated_font(folders);
  CapturedLog log;
  FontStore store = folders.store(log);
  for (const ChainCase& c : chain_cases()) {
    const std::vector<std::string> plain = face_names(store, font_chain_for_script(store, c.language, true));
    // Weights 0 and 1 both give the plain chain, emoji face included; only weight 2 adds a face.
    EXPECT_EQ(face_names(store, ui_fonts_for(store, c.language, 0)), plain);
    EXPECT_EQ(face_names(store, ui_fonts_for(store, c.language, 1)), plain);
    std::vector<std::string> bold = plain;
    // The bold face goes directly before the regular Chinese one wherever that stands: at index 0
    // for Zh, but at index 2 for Bo, after the two Tibetan fonts. The regular face stays behind it
    // for characters the bold one lacks.
    bold.insert(std::find(bold.begin(), bold.end(), "Chinese"), "bold Chinese");
    EXPECT_EQ(face_names(store, ui_fonts_for(store, c.language, 2)), bold) << language_code(c.language);
  }
  // The bold face takes the Chinese characters it has.
  const FontChain bold = ui_fonts_for(store, Language::Zh, 2);
  EXPECT_EQ(face_names(store, bold)[0], "bold Chinese");
}

TEST(UiFontsFor, BoldWithoutItsFaceKeepsTheChain) {
  FontFolders folders;
  testdata::install_every_generated_font(folders);
  // Removed before the store is made, because a store keeps whatever it has already loaded.
  std::filesystem::remove(folders.system_dir() / "msyhbd.ttc");
  CapturedLog log;
  FontStore store = folders.store(log);
  EXPECT_EQ(face_names(store, ui_fonts_for(store, Language::Zh, 2)),
            face_names(store, font_chain_for_script(store, Language::Zh, true)));
}

// A thread keeps the chains of the store it last asked: going from one store to another and back
// must give each its own faces, never the other's.
TEST(UiFontsFor, StoresTakenInTurnOnOneThreadEachGetTheirOwnFaces) {
  FontFolders full;
  testdata::install_every_generated_font(full);
  FontFolders latin_only;
  latin_only.system("segoeui.ttf", testdata::generated_font("fixture_latin.ttf"));
  CapturedLog log;
  FontStore first = full.store(log);
  FontStore second = latin_only.store(log);
  // The second round matters most: by then the thread has gone on to the other store, so coming
  // back must not bring up chains kept for the wrong one.
  for (int round = 0; round < 2; ++round) {
    for (FontStore* store : {&first, &second}) {
      // Takes both the plain and the bold chain, since either could be kept from the other store.
      for (const std::uint8_t weight : {0, 2}) {
        // The names come from the same store as the chain, so a face of the other store matches
        // nothing and shows up as "?".
        const std::vector<std::string> names = face_names(*store, ui_fonts_for(*store, Language::Zh, weight));
        EXPECT_EQ(std::count(names.begin(), names.end(), "?"), 0) << "a face of another store, round " << round;
      }
    }
  }
  // The loop would also pass with empty chains, so the real contents are checked at the end.
  EXPECT_EQ(face_names(second, ui_fonts_for(second, Language::Zh, 0)), (std::vector<std::string>{"Latin"}));
  EXPECT_EQ(face_names(first, ui_fonts_for(first, Language::Zh, 0))[0], "Chinese");
}

}  // namespace
}  // namespace tavn
