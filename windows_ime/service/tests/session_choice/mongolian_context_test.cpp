// SPDX-License-Identifier: Apache-2.0
#include "session_choice/mongolian_context.h"

#include <gtest/gtest.h>

#include <string>

#include "ime_core/menksoft/menksoft.h"

namespace tavn {
namespace {

TEST(MongolianContext, TheTextBeforeTheCaretIsTheHostsElseTheRecentCharacters) {
  SessionComposition session;
  // Used as long as the host gives no context. Once host_context is set below, it replaces these
  // characters instead of being joined to them, so the result is "host" alone.
  session.recent_chars = {U'a', U'ᠠ'};
  EXPECT_EQ(text_before_caret(session), "aᠠ");
  session.host_context = PredictionContext{"host", false};
  EXPECT_EQ(text_before_caret(session), "host");
}

TEST(MongolianContext, EndsInALetterSteppingOverSelectors) {
  // fvs_pending matters only when the text ends in a selector.
  struct Case {
    const char* text;
    bool fvs_pending;
    bool ends_in_letter;
  };
  // A selector by itself, like empty text, leaves no letter to find after stepping back, so both
  // are false.
  const Case cases[] = {
      {"ᠨᠣᠮ", false, true},
      {"ᠨᠣᠮ\u180B", false, true},          // a selector after the letter is stepped over
      {"ᠨᠣᠮ\u180B\u180F", false, true},
      {"ᠨᠣᠮ\u180B", true, false},          // unless it was just typed alone
      {"ᠨᠣᠮ", true, true},
      {"ᠨᠣᠮ\u1802", false, true},          // the whole Mongolian block counts
      {"ᠨᠣᠮ\u180E", false, false},         // U+180E is none of the letters
      {"ᠨᠣᠮ ", false, false},
      {"ᠨᠣᠮ\u202F", false, false},
      {"abc", false, false},
      {"\u180B", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SessionComposition session;
    session.language = Language::Mvf;
    session.host_context = PredictionContext{c.text, false};
    session.fvs_pending = c.fvs_pending;
    EXPECT_EQ(mongolian_context_ends_in_letter(session), c.ends_in_letter) << c.text << " " << c.fvs_pending;
  }
  SessionComposition glyphs;
  glyphs.language = Language::Mvf;
  // The same word in Menksoft codes has to be recognised as ending in a letter too, since a host
  // may hold its text in that form.
  glyphs.host_context = PredictionContext{unicode_to_menksoft_text("ᠨᠣᠮ"), false};
  EXPECT_TRUE(mongolian_context_ends_in_letter(glyphs));
  // The language decides as well: the unchanged text no longer counts once the session is MnCyrl.
  glyphs.language = Language::MnCyrl;
  EXPECT_FALSE(mongolian_context_ends_in_letter(glyphs));
}

}  // namespace
}  // namespace tavn
