// SPDX-License-Identifier: Apache-2.0
#include "gfx/clipboard_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tavn {
namespace {

// Checks how relative_time_label turns clipboard entries into panel rows, above all the age text
// on each row. The age cases go through label, which builds a single entry of a chosen age and
// reads back its text, while the extreme-stamp and row tests call the function directly. Every
// call passes the current time explicitly, so results don't depend on the real clock.
constexpr std::int64_t kNow = 1'750'000'000;

// A negative age gives a stamp later than kNow. at(0) throws if no row comes back, so the test
// fails instead of reading past the end.
std::string label(std::int64_t age, const UiTables& tables) {
  const std::vector<ClipItem> entries{ClipItem{"x", kNow - age, false, std::nullopt}};
  return relative_time_label(entries, kNow, tables).at(0).time_label;
}

TEST(ClipboardRows, AgesTurnIntoTheCatalogTextsAtTheirBoundaries) {
  const UiTables zh = ui_string_tables(UiLanguage::Zh, 0);
  const UiTables en = ui_string_tables(UiLanguage::En, 0);
  struct Case {
    std::int64_t age;
    const char* zh;
    const char* en;
  };
  // Pairs such as 59/60 and 3599/3600 sit on either side of a unit change. Partial units are
  // dropped: 3599 / 60 gives 59 minutes, and 864005 / 86400 gives 10 days.
  const Case cases[] = {
      {0, "刚刚", "Just now"},           {59, "刚刚", "Just now"},
      {60, "1 分钟前", "1 min ago"},     {3599, "59 分钟前", "59 min ago"},
      {3600, "1 小时前", "1 h ago"},     {86399, "23 小时前", "23 h ago"},
      {86400, "1 天前", "1 d ago"},      {10 * 86400 + 5, "10 天前", "10 d ago"},
      {-5, "刚刚", "Just now"},  // stamped in the future
  };
  for (const Case& c : cases) {
    EXPECT_EQ(label(c.age, zh), c.zh) << c.age;
    EXPECT_EQ(label(c.age, en), c.en) << c.age;
  }
}

TEST(ClipboardRows, ExtremeStampsNeitherOverflowNorGoNegative) {
  const UiTables en = ui_string_tables(UiLanguage::En, 0);
  const std::vector<ClipItem> entries{
      ClipItem{"old", std::numeric_limits<std::int64_t>::min(), false, std::nullopt},
      ClipItem{"future", std::numeric_limits<std::int64_t>::max(), false, std::nullopt},
  };
  // The gap between the two limits doesn't fit in a signed 64-bit integer, so a plain signed
  // subtraction would overflow.
  const auto rows = relative_time_label(entries, std::numeric_limits<std::int64_t>::max(), en);
  EXPECT_EQ(rows[0].time_label, "213503982334601 d ago");  // 2^64 - 1 seconds
  EXPECT_EQ(rows[1].time_label, "Just now");
}

TEST(ClipboardRows, ATranslationWithoutThePlaceholderGetsTheNumberInFront) {
  UiStringTable table;
  table.code = "xx";
  table.entries = {{"time.minutes_ago", "minutes"}, {"time.hours_ago", "{} h {} ago"}};
  // Holds a pointer to the local table, which must outlive it; the null second slot leaves no
  // other table to supply missing keys.
  const UiTables tables{&table, nullptr};
  EXPECT_EQ(label(5 * 60, tables), "5 minutes");
  EXPECT_EQ(label(2 * 3600, tables), "2 h {} ago");  // only the first placeholder is filled
  // Missing from every table: the key itself.
  EXPECT_EQ(label(0, tables), "time.just_now");
  // The key standing in for the text has no placeholder either, so the number goes in front of it.
  EXPECT_EQ(label(86400, tables), "1 time.days_ago");
}

TEST(ClipboardRows, RowsKeepTheEntriesOrderAndCarryOnlyTheDeleteAction) {
  const UiTables zh = ui_string_tables(UiLanguage::Zh, 0);
  const std::vector<ClipItem> entries{
      ClipItem{"第一\n行", kNow - 120, true, std::string("手机")},
      ClipItem{"second", kNow, false, std::nullopt},
  };
  const std::vector<ToolPanelRow> rows = relative_time_label(entries, kNow, zh);
  const std::vector<ToolPanelRow> expected{
      ToolPanelRow{"第一\n行", "", "手机", "2 分钟前", {RowActionKind::Delete}, false},
      ToolPanelRow{"second", "", "", "刚刚", {RowActionKind::Delete}, false},
  };
  EXPECT_EQ(rows, expected);
  // Pins the numeric value of Delete, so renumbering the enum fails here.
  EXPECT_EQ(static_cast<int>(rows[0].actions[0]), 3);
  EXPECT_TRUE(relative_time_label({}, kNow, zh).empty());
}

}  // namespace
}  // namespace tavn
