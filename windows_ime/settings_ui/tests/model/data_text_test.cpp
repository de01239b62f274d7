// SPDX-License-Identifier: Apache-2.0
// Loaded texts cut to a number of characters: whole characters only, ill-formed parts shown as
// U+FFFD and counted as one character each.
#include "model/data_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace tavn::settings_model {
namespace {

TEST(LeadingChars, CutsAfterWholeCharactersAndReplacesIllFormedParts) {
  struct Case {
    const char* name;
    std::string raw;
    std::size_t count;
    std::string shown;
  };
  const Case cases[] = {
      {"shorter than the count", "2027-01-02", 16, "2027-01-02"},
      {"ASCII cut", "2027-01-02T10:20:30Z", 16, "2027-01-02T10:20"},
      {"nothing wanted", "abc", 0, ""},
      {"empty text", "", 5, ""},
      {"three-byte characters", "字字字", 2, "字字"},
      {"four-byte characters", "\U0001F600\U0001F600x", 2, "\U0001F600\U0001F600"},
      {"a stray byte counts one", "\xFF" "abc", 2, "\uFFFD" "a"},
      {"a sequence cut short", "a\xE5\xAD" "bc", 2, "a\uFFFD"},
      {"a cut-short end", "ab\xE5", 3, "ab\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(leading_chars(c.raw, c.count), c.shown);
  }
}

}  // namespace
}  // namespace tavn::settings_model
