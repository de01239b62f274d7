// SPDX-License-Identifier: Apache-2.0
// The stable keys of page rows: an ordinary row is named by its id; a row made from a data item
// by its place and a SipHash-1-3 of its texts, so two such rows differ and the same content gives
// the same key again.
#include "model/row_ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/choice_options.h"
#include "siphash_reference/siphash_reference.h"

namespace tavn::settings_model {
namespace {

PageRow row(std::string_view id, std::string label, std::string sub) {
  PageRow r;
  r.id = id;
  r.label = std::move(label);
  r.sub = std::move(sub);
  return r;
}

// The key written out from its rule: index, then the hash of label, 0xFF, sub, 0xFF under the
// zero key in lower-case hex without leading zeros.
std::string expected_data_key(std::uint64_t index, std::string_view label, std::string_view sub) {
  std::vector<std::uint8_t> bytes(label.begin(), label.end());
  bytes.push_back(0xFF);
  bytes.insert(bytes.end(), sub.begin(), sub.end());
  bytes.push_back(0xFF);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%llx",
                static_cast<unsigned long long>(siphash_reference::reference_siphash(0, 0, bytes, 1, 3)));
  return "dyn.row." + std::to_string(index) + "." + hex;
}

TEST(AccessibleRowId, OrdinaryRowsKeepTheirIdDataRowsTheirPlaceAndTexts) {
  struct Case {
    const char* what;
    PageRow row;
    std::uint64_t index;
  };
  const Case cases[] = {
      {"an ordinary row", row("key_sound", "Key sound", "On"), 4},
      {"a phrase", row(kDataRowId, "你好", "nh"), 3},
      {"a phrase without a shortcut", row(kDataRowId, "你好", ""), 3},
      {"no texts at all", row(kDataRowId, "", ""), 0},
      {"a word pack", row(kDataRowId, "Medicine · update", "Science · 1200 words"), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected =
        c.row.id == kDataRowId ? expected_data_key(c.index, c.row.label, c.row.sub) : std::string(c.row.id);
    EXPECT_EQ(accessible_row_id(c.row, c.index), expected);
  }
}

TEST(AccessibleRowId, TheSeparatorsKeepTextsThatOnlyMoveBetweenLabelAndSubApart) {
  // "ab" + "c" and "a" + "bc" hash different bytes because 0xFF stands between them.
  const std::string split_late = accessible_row_id(row(kDataRowId, "ab", "c"), 1);
  const std::string split_early = accessible_row_id(row(kDataRowId, "a", "bc"), 1);
  EXPECT_NE(split_late, split_early);
  EXPECT_NE(accessible_row_id(row(kDataRowId, "a", "b"), 1), accessible_row_id(row(kDataRowId, "a", "b"), 2));
  EXPECT_EQ(accessible_row_id(row(kDataRowId, "a", "b"), 1), accessible_row_id(row(kDataRowId, "a", "b"), 1));
}

TEST(AccessibleRowId, TheHashIsPrintedWithoutLeadingZeros) {
  // Some texts hash below 2^60, and their digits then are fewer than sixteen.
  bool found_short = false;
  for (int i = 0; i < 400 && !found_short; ++i) {
    const std::string key = accessible_row_id(row(kDataRowId, "p" + std::to_string(i), ""), 0);
    const std::string digits = key.substr(std::string("dyn.row.0.").size());
    ASSERT_FALSE(digits.empty());
    EXPECT_NE(digits.front(), '0') << key;
    EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    found_short = digits.size() < 16;
  }
  EXPECT_TRUE(found_short) << "one in sixteen hashes has a leading zero nibble";
}

TEST(ChoiceOptionText, TheAppearanceTablesAndNothingElse) {
  struct Case {
    std::string_view row;
    std::uint64_t index;
    std::optional<std::string_view> key;
  };
  const Case cases[] = {
      {"app_theme", 0, "choice.apptheme.minimal"}, {"app_theme", 3, "choice.apptheme.pine"},
      {"app_theme", 4, std::nullopt},              {"backdrop", 11, "backdrop.garden"},
      {"backdrop", 12, std::nullopt},              {"skin", 0, "skin.paper"},
      {"skin", 12, "skin.berry_bubble"},           {"skin", 13, std::nullopt},
      {"theme", 0, std::nullopt},                  {"win_candidate_layout", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.index));
    EXPECT_EQ(choice_option_text(c.row, c.index), c.key);
  }
}

}  // namespace
}  // namespace tavn::settings_model
