#include "gfx/font_store.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "ime_core/inline_mix/inline_mix.h"
#include "session/builtin_emoji.h"

namespace tavn {
namespace {

TEST(HeadlessFontStore, DrawsOneEmojiSequenceAsOneGlyph) {
  struct Case {
    std::string_view text;
    bool drawn;
  };
  const Case cases[] = {
      {"\U0001F600", true},                                  // 😀
      {"\u2764\uFE0F", true},                                // ❤️
      {"\u2764", true},                                      // ❤ written without its selector
      {"1\uFE0F\u20E3", true},                               // keycap 1
      {"1\u20E3", true},                                     // keycap without the selector
      {"\U0001F9CE\u200D\u2642", true},                      // 🧎‍♂ as the annotations write it
      {"\U0001F9CE\u200D\u2642\uFE0F", true},
      {"\U0001F9CE\u200D\u2642\uFE0F\uFE0F", false},        // a selector too many
      {"\u261D\U0001F3FB", true},                            // a modifier needs no selector
      {"\u00A9", true},
      {"1", false},
      {"#", false},
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", true},  // family
      {"\U0001F468\u200D", false},                           // a joiner with nothing after it
      {"\U0001F1E8\U0001F1F3", true},                        // flag CN
      {"\U0001F1E8", false},                                 // half a flag
      {"\U0001F44D\U0001F3FD", true},                        // thumbs up, medium skin tone
      {"\U0001F600\U0001F600", false},                       // two emoji
      {"a", false},
      {"", false},
      {"\xF0\x9F\x98", false},                               // cut-off UTF-8
  };
  const auto store = make_headless_font_store();
  for (const Case& c : cases) EXPECT_EQ(font_store_load_all(*store, c.text), c.drawn) << c.text;
}

TEST(HeadlessFontStore, DrawsEveryEmojiTheTablesOffer) {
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

TEST(SharedFontStore, ABrokenLockOrNoStoreDrawsNothing) {
  SharedFontStore empty;
  EXPECT_FALSE(emoji_font_draws(empty, "\U0001F600"));

  SharedFontStore broken(make_headless_font_store());
  EXPECT_TRUE(emoji_font_draws(broken, "\U0001F600"));
  try {
    auto guard = broken.lock();
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(emoji_font_draws(broken, "\U0001F600"));
}

}  // namespace
}  // namespace tavn
