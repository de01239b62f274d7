// SPDX-License-Identifier: Apache-2.0
#include "session/mixed_rows.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"

namespace tavn {
namespace {

constexpr std::string_view kDog = "\u72D7";
constexpr std::string_view kPuppy = "\U0001F436";
constexpr std::string_view kDogEmoji = "\U0001F415";

// Emoji faces over fonts of their own: Debian's draws every emoji these rows meet; the generated
// one has the dog (U+1F415) but neither the puppy face nor the white flag.
class EmojiFonts {
 public:
  explicit EmojiFonts(const std::filesystem::path& emoji_font) {
    folders_.system("seguiemj.ttf", emoji_font);
    fonts_ = std::make_unique<SharedFontStore>(std::make_unique<FontStore>(folders_.store(log_)));
  }
  SharedFontStore& fonts() { return *fonts_; }

 private:
  testdata::FontFolders folders_;
  testdata::CapturedLog log_;
  std::unique_ptr<SharedFontStore> fonts_;
};

SessionRow engine_row(std::string_view text) {
  SessionRow row;
  row.cand.text = std::string(text);
  row.cand.score = 1.0;
  return row;
}

std::vector<SessionRow> rows_of(std::vector<std::string_view> texts) {
  std::vector<SessionRow> rows;
  for (const std::string_view text : texts) rows.push_back(engine_row(text));
  return rows;
}

struct Shown {
  std::string text;
  SessionRowKind kind;
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown(const std::vector<SessionRow>& rows) {
  std::vector<Shown> out;
  for (const SessionRow& row : rows) out.push_back({row.cand.text, row.kind});
  return out;
}

constexpr auto kEngine = SessionRowKind::Engine;
constexpr auto kEmoji = SessionRowKind::Emoji;
constexpr auto kWord = SessionRowKind::EnglishWord;

TEST(MixedRows, InsertsTheWordAndEmojiAsRowsOfTheirKinds) {
  EmojiFonts emoji(testdata::debian_system_font("seguiemj.ttf"));
  SharedFontStore& fonts = emoji.fonts();
  std::vector<SessionRow> rows = rows_of({"\u7532", kDog, "\u4E59", "\u4E19", "\u4E01", "\u620A", "men"});
  apply_inline_mix(rows, "men", true, true, fonts);
  EXPECT_EQ(shown(rows), (std::vector<Shown>{{"\u7532", kEngine},
                                             {std::string(kDog), kEngine},
                                             {std::string(kPuppy), kEmoji},
                                             {std::string(kDogEmoji), kEmoji},
                                             {"men", kWord},
                                             {"\u4E59", kEngine},
                                             {"\u4E19", kEngine},
                                             {"\u4E01", kEngine},
                                             {"\u620A", kEngine}}));
  EXPECT_EQ(rows[2].cand.score, 0.0);
  EXPECT_EQ(rows[4].cand.score, 0.0);
  EXPECT_FALSE(rows[4].cand.display);
}

TEST(MixedRows, EmojiTheFontCannotDrawAreRemoved) {
  EmojiFonts emoji(testdata::generated_font("fixture_emoji.ttf"));
  SharedFontStore& fonts = emoji.fonts();
  // An emoji row already in the list is checked as well; engine rows are not looked at (the face
  // has none of their characters, so they would be dropped).
  std::vector<SessionRow> rows = rows_of({"\u7532", kDog, "\U0001F3F3"});
  rows[2].kind = kEmoji;
  apply_inline_mix(rows, "xq", true, true, fonts);
  EXPECT_EQ(shown(rows), (std::vector<Shown>{{"\u7532", kEngine}, {std::string(kDog), kEngine}, {std::string(kDogEmoji), kEmoji}}));
}

TEST(MixedRows, FlagsOffLeaveTheRows) {
  EmojiFonts emoji(testdata::debian_system_font("seguiemj.ttf"));
  SharedFontStore& fonts = emoji.fonts();
  const std::vector<SessionRow> before = rows_of({"\u7532", kDog, "hello"});
  std::vector<SessionRow> rows = before;
  apply_inline_mix(rows, "hello", false, false, fonts);
  EXPECT_EQ(shown(rows), shown(before));
  // With English on, the word moves from the third row to the first.
  apply_inline_mix(rows, "hello", true, false, fonts);
  EXPECT_EQ(shown(rows), (std::vector<Shown>{{"hello", kWord}, {"\u7532", kEngine}, {std::string(kDog), kEngine}}));
}

}  // namespace
}  // namespace tavn
