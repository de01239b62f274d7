// SPDX-License-Identifier: Apache-2.0
#include "emoji/panel_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

// Pins the panel's symbols and kaomoji, and their order, against texts cut at single spaces. split
// keeps empty pieces, so a doubled space in a text would add an entry and break the count.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    // For the last piece end is npos; substr cuts the length to what is left, so the piece is
    // taken before the loop returns.
    out.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

TEST(EmojiPanelLists, SymbolsInTheirOrder) {
  // Written out as the tab shows them, one character each.
  const std::vector<std::string> expected = split(
      ", . ! ? ; : ' \" ( ) [ ] { } @ # % & * - _ + = / \\ | < > ^ ~ ` $ € £ ， 。 ！ ？ ； ： 、 “ ” ‘ ’ （ ） 《 》 〈 〉 【 】 — "
      "… · ～ ، ؛ ؟ « » ٪ ༄ ༅ ། ༎ ༈ ༉ ᠂ ᠃ ᠅ ᠁ ᠄ ± × ÷ ≠ ≈ ≤ ≥ √ ∞ ° ‰ ℃ ¥ ₮ ₸ © ® ™ §",
      ' ');
  // The loop reads expected up to the constant, so a shorter list must stop the test first.
  ASSERT_EQ(expected.size(), kPanelSymbolCount);
  const auto& symbols = panel_symbols();
  for (std::size_t i = 0; i < kPanelSymbolCount; ++i) EXPECT_EQ(symbols[i], expected[i]) << i;
}

TEST(EmojiPanelLists, KaomojiInTheirOrder) {
  const std::vector<std::string> expected = split(
      "(^_^) (^o^) (^3^) (>_<) (T_T) (=_=) (@_@) (o_o) (·_·) (¬_¬) (^_~) (*^▽^*) (≧▽≦) (￣▽￣) (´▽`) (°▽°) "
      "(☆_☆) (♥‿♥) (ಠ_ಠ) (ب_ب) ヽ(^o^)ノ (~_~;) (;一_一) (+_+) (-_-)zzz \\(^▽^)/ (ノ°▽°)ノ ¯\\_(ツ)_/¯ (•‿•) "
      "(◕‿◕) (=^·^=) ʕ•ᴥ•ʔ (ง•̀_•́)ง (╥_╥) (￣o￣) (?_?)",
      ' ');
  ASSERT_EQ(expected.size(), kPanelKaomojiCount);
  for (std::size_t i = 0; i < kPanelKaomojiCount; ++i) EXPECT_EQ(kPanelKaomoji[i], expected[i]) << i;
}

}  // namespace
}  // namespace tavn
