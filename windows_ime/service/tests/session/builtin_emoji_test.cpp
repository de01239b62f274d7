// SPDX-License-Identifier: Apache-2.0
// The emoji the session offers, from its built-in table and the inline triggers, against the font
// the candidate window draws them with.
#include "session/builtin_emoji.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "ime_core/inline_mix/inline_mix.h"

namespace tavn {
namespace {

TEST(ProcessFontStore, DrawsEveryEmojiTheTablesOffer) {
  testdata::use_debian_fonts_for_the_process_store();
  SharedFontStore& fonts = process_font_store();
  for (const BuiltinEmojiRow& row : kBuiltinEmojiRows) {
    for (const std::string_view emoji : row.emoji) {
      if (emoji.empty()) continue;
      EXPECT_TRUE(emoji_font_draws(fonts, emoji)) << row.key << " " << emoji;
    }
  }
  // The trigger table keeps the forms of the annotations; of those only three music signs are no
  // emoji at all, which the session's check then leaves out.
  const std::string_view table = inline_emoji_table_text();
  std::size_t offered = 0;
  std::set<std::string> refused;
  for (std::size_t at = 0; at < table.size(); at = table.find('\n', at) + 1) {
    const InlineRow row = inline_table_line(table, at);
    if (row.key.starts_with('#')) continue;
    EmojiSplit split(row.value);
    while (const auto piece = split.next()) {
      ++offered;
      if (!emoji_font_draws(fonts, *piece)) refused.emplace(*piece);
    }
  }
  EXPECT_GT(offered, 3000U);
  EXPECT_EQ(refused, (std::set<std::string>{"\u266A\uFE0F", "\u266D\uFE0F", "\u266F\uFE0F"}));
}

}  // namespace
}  // namespace tavn
