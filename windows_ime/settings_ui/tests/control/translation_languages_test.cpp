// SPDX-License-Identifier: Apache-2.0
// The translation page's language table and the two choice rows read as codes.
#include "control/translation_languages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavn::settings_control {
namespace {

using Stored = std::optional<std::uint64_t>;

// Rows match the exact code, case included, so "ZH" finds none. The alias "latin" shares row 3
// with "en", so two codes can lead to one row. A code without a row goes out as "auto" rather than
// as itself, as "kk_arab" shows.
TEST(TranslationLanguagesTest, CodesFindTheirRowsAndGoOnTheWireByTag) {
  struct Case {
    const char* code;
    std::optional<std::size_t> row;
    const char* tag;
  };
  const Case cases[] = {
      {"zh", 0, "zh"},
      {"mvf", 1, "mw"},
      {"mn_cyrl", 2, "mn"},
      {"en", 3, "en"},
      {"ru", 4, "ru"},
      {"latin", 3, "en"},
      {"auto", std::nullopt, "auto"},
      {"kk_arab", std::nullopt, "auto"},
      {"", std::nullopt, "auto"},
      {"ZH", std::nullopt, "auto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(translation_language_row(c.code), c.row);
    EXPECT_EQ(translation_wire_tag(c.code), c.tag);
  }
}

TEST(TranslationLanguagesTest, TheStoredChoicesReadAsCodesWithTheirDefaults) {
  struct Case {
    Stored stored;
    const char* source;
    const char* target;
  };
  // One stored number means different things to the two readers, because the source list has
  // "auto" in front. Stored 3 is source row 2, "mn_cyrl", but target row 3, "en". Numbers past the
  // end fall back to "auto" and "zh", while a missing target reads as "mvf".
  const Case cases[] = {
      {std::nullopt, "auto", "mvf"},
      {0, "auto", "zh"},
      {1, "zh", "mvf"},
      {2, "mvf", "mn_cyrl"},
      {3, "mn_cyrl", "en"},
      {4, "en", "ru"},
      {5, "ru", "zh"},
      {6, "auto", "zh"},
      {~std::uint64_t{0}, "auto", "zh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("none"));
    EXPECT_EQ(translation_source_code(c.stored), c.source);
    EXPECT_EQ(translation_target_code(c.stored), c.target);
  }
  EXPECT_EQ(translation_source_choice(std::nullopt), 0u);
  EXPECT_EQ(translation_target_choice(std::nullopt), 1u);
  // The choice comes back unclamped; the fallback to "zh" happens when it is turned into a code.
  EXPECT_EQ(translation_target_choice(7), 7u);
}

// "auto" recognises as mvf only for the target zh, as zh for every other target.
TEST(TranslationLanguagesTest, TheEffectiveSourceOfAutoFollowsTheTarget) {
  struct Case {
    Stored target;
    const char* effective;
  };
  // Targets 5 and 40 are past the last row and read as "zh", so they give "mvf" just as 0 does. No
  // stored target reads as "mvf" and so gives "zh".
  const Case cases[] = {
      {std::nullopt, "zh"}, {0, "mvf"}, {1, "zh"}, {2, "zh"}, {3, "zh"}, {4, "zh"}, {5, "mvf"}, {40, "mvf"},
  };
  // Nothing stored, 0 and the out-of-range 6 are three ways to store "auto", and must act alike.
  for (const Stored automatic : {Stored{}, Stored{0}, Stored{6}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.target ? std::to_string(*c.target) : std::string("no target"));
      EXPECT_EQ(effective_translation_source(automatic, c.target), c.effective);
    }
  }
  // A chosen source is what it is, whatever the target.
  for (const Stored target : {Stored{}, Stored{0}, Stored{3}}) {
    EXPECT_EQ(effective_translation_source(3, target), "mn_cyrl");
    EXPECT_EQ(effective_translation_source(1, target), "zh");
  }
}

}  // namespace
}  // namespace tavn::settings_control
