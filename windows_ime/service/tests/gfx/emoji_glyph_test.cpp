// SPDX-License-Identifier: Apache-2.0
// The emoji the sessions and the emoji panel offer are asked of the emoji face: a text counts only
// when the face draws it as one glyph of its own.
#include <gtest/gtest.h>

#include <string_view>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"

namespace tavn {
namespace {

using testdata::CapturedLog;
using testdata::FontFolders;

struct EmojiCase {
  std::string_view what;
  std::string_view text;
  bool own_glyph;
};

// Both faces answer these alike: the generated colour (COLR) face and Debian's bitmap one.
constexpr EmojiCase kEmojiCases[] = {
    {"one emoji", "\U0001F600", true},
    {"family joined into one ligature", "\U0001F468\u200D\U0001F469\u200D\U0001F467", true},
    {"keycap with a glyph of its own", "1\uFE0F\u20E3", true},
    {"two emoji", "\U0001F600\U0001F600", false},
    {"a letter", "a", false},
    {"nothing", "", false},
    {"cut-off UTF-8", "\xF0\x9F\x98", false},
};

void expect_cases(FontStore& store, std::span<const EmojiCase> cases) {
  for (const EmojiCase& c : cases) EXPECT_EQ(emoji_has_own_glyph(store, c.text), c.own_glyph) << c.what;
}

TEST(EmojiHasOwnGlyph, AnswersFromTheGeneratedColourFace) {
  FontFolders folders;
  folders.system("seguiemj.ttf", testdata::generated_font("fixture_emoji.ttf"));
  CapturedLog log;
  FontStore store = folders.store(log);
  expect_cases(store, kEmojiCases);
  constexpr EmojiCase kOwnFaceCases[] = {
      // The face joins this sequence into the glyph of its first emoji: it has none of its own.
      {"sequence shaped to its first emoji", "\U0001F9CE\u200D\u2642", false},
      {"keycap without the selector", "1\u20E3", true},
      {"a glyph without an outline", "\U0001F636", false},
  };
  expect_cases(store, kOwnFaceCases);
}

TEST(EmojiHasOwnGlyph, AnswersFromDebiansBitmapFace) {
  FontFolders folders;
  folders.system("seguiemj.ttf", testdata::debian_system_font("seguiemj.ttf"));
  CapturedLog log;
  FontStore store = folders.store(log);
  expect_cases(store, kEmojiCases);
  constexpr EmojiCase kBitmapFaceCases[] = {
      {"flag", "\U0001F1E8\U0001F1F3", true},
      {"skin tone", "\U0001F44D\U0001F3FD", true},
      {"a joiner with nothing after it", "\U0001F468\u200D", false},
      {"a space, which the face has but draws nothing for", " ", false},
  };
  expect_cases(store, kBitmapFaceCases);
}

TEST(EmojiHasOwnGlyph, NoEmojiFaceDrawsNothing) {
  FontFolders folders;
  testdata::install_every_generated_font(folders, /*with_emoji=*/false);
  CapturedLog log;
  FontStore store = folders.store(log);
  EXPECT_FALSE(emoji_has_own_glyph(store, "\U0001F600"));
  EXPECT_EQ(load_emoji_face(store), nullptr);
}

}  // namespace
}  // namespace tavn
