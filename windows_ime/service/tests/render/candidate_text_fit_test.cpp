// SPDX-License-Identifier: Apache-2.0
#include "render/candidate_text_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "font_fixture/font_fixture.h"

namespace tavn {
namespace {

using testdata::FontFolders;
using Lines = std::vector<std::string>;

// The generated fonts: a Latin letter is 9 pixels at 18, a space 4.5, a Chinese character 18, a
// Tibetan letter 12.6 with its vowel signs of no advance.
class TextFitTest : public ::testing::Test {
 protected:
  static FontFolders& filled(FontFolders& folders) {
    testdata::install_every_generated_font(folders, false);
    return folders;
  }
  FontChain chain(Language language) { return font_chain_for_script(store_, language, false); }

  RecordingLog log_;
  FontFolders folders_;
  FontStore store_ = filled(folders_).store(log_);
};

TEST_F(TextFitTest, LinesBreakBetweenClustersAndBackOffToASpace) {
  const FontChain zh = chain(Language::Zh);
  struct Case {
    const char* name;
    std::string text;
    float limit;
    Lines lines;
  };
  const Case cases[] = {
      {"a long word at cluster boundaries", "abcdefgh", 30.0F, {"abc", "def", "gh"}},
      {"the space stays at the line's end", "ab cd", 36.0F, {"ab ", "cd"}},
      {"no space to back off to, then only a space", "abcd ef", 20.0F, {"ab", "cd", " ", "ef"}},
      {"a cluster wider than the limit is a line", "你好", 5.0F, {"你", "好"}},
      {"it fits", "ab cd", 100.0F, {"ab cd"}},
      {"an empty text", "", 10.0F, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(break_cell_text(zh, c.text, 18.0F, false, c.limit), c.lines) << c.name;

  // Texts come from packs and the network: stray continuation bytes never begin a line.
  const std::string broken = "ab\xBD\xBD" "cd";
  std::string joined;
  for (const std::string& line : break_cell_text(zh, broken, 18.0F, false, 1.0F)) {
    ASSERT_FALSE(line.empty());
    EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << line;
    joined += line;
  }
  EXPECT_EQ(joined, broken);

  // A vowel sign stays with the letter it stands on.
  const std::string stack = "\u0F40\u0F72";
  EXPECT_EQ(break_cell_text(chain(Language::Bo), stack + stack + stack, 18.0F, false, 13.0F),
            (Lines{stack, stack, stack}));
}

TEST(TextFitArabic, ALetterKeepsItsVowelSign) {
  RecordingLog log;
  FontFolders folders;
  testdata::install_every_debian_font(folders);
  FontStore store = folders.store(log);
  const FontChain ug = font_chain_for_script(store, Language::Ug, false);
  // Beh with fatha: the sign is drawn over the letter and shaped in its cluster.
  const std::string beh = "\u0628\u064E";
  EXPECT_EQ(break_cell_text(ug, beh + beh + beh, 18.0F, true, 1.0F), (Lines{beh, beh, beh}));
}

TEST_F(TextFitTest, MongolianWordsFillColumnsToTheirLength) {
  const FontChain mvf = chain(Language::Mvf);
  // Each letter 10.8: "ᠠᠡ" is 21.6, with a space and another word 47.7.
  EXPECT_EQ(wrap_columns(mvf, "ᠠᠡ ᠢᠣ ᠤ", 18.0F, 50.0F), (Lines{"ᠠᠡ ᠢᠣ", "ᠤ"}));
  EXPECT_EQ(wrap_columns(mvf, "ᠠᠡ  \t ᠢᠣ\nᠤ", 18.0F, 10.0F), (Lines{"ᠠᠡ", "ᠢᠣ", "ᠤ"}));
  EXPECT_EQ(wrap_columns(mvf, " \n ", 18.0F, 50.0F), (Lines{""}));
  EXPECT_NEAR(longest_word_width(mvf, "ᠠ ᠠᠡᠢ\tᠠᠡ\r\nᠠ", 18.0F), 32.4F, 1e-4);
}

}  // namespace
}  // namespace tavn
