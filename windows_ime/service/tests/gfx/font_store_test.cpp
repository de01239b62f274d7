#include "gfx/font_store.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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
