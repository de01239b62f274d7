// SPDX-License-Identifier: Apache-2.0
#include "gfx/menu_metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "threads/panic.h"

namespace tavn {
namespace {

// The embedded text with its first `from` replaced by `to`.
std::string edited(std::string_view from, std::string_view to) {
  // The edit works on a copy, so the embedded text stays whole for the other cases.
  std::string text(embedded_menu_metrics_text());
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // A failed EXPECT doesn't end the function, and replace() at npos would throw std::out_of_range,
  // so a pattern that isn't found is reported and the text returned unedited.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The exact layout matters beyond this test: edited() searches for these spellings, and the line
// and column numbers in fault_cases() count on one key per line.
TEST(MenuSpec, TheEmbeddedTextIsTheTenKeysInTheirOrder) {
  const std::string_view text = embedded_menu_metrics_text();
  EXPECT_EQ(text.size(), 196U);
  EXPECT_EQ(text,
            "{\n  \"minimumWidth\": 176,\n  \"rowHeight\": 32,\n  \"padding\": 6,\n  \"gap\": 4,\n  \"radius\": 10,\n"
            "  \"rowRadius\": 6,\n  \"labelSize\": 13,\n  \"checkColumn\": 20,\n  \"horizontalInset\": 10,\n"
            "  \"separatorHeight\": 9\n}\n");
}

TEST(MenuSpec, TheEmbeddedMetricsAreReadOnceWithTheirTenValues) {
  const MenuSpec& metrics = menu_spec();
  EXPECT_EQ(&menu_spec(), &metrics);
  // The braces give the values by position; the checks below tie each one to its member by name.
  EXPECT_EQ(metrics, (MenuSpec{176, 32, 6, 4, 10, 6, 13, 20, 10, 9}));
  EXPECT_EQ(metrics.minimum_width, 176.0F);
  EXPECT_EQ(metrics.row_height, 32.0F);
  EXPECT_EQ(metrics.padding, 6.0F);
  EXPECT_EQ(metrics.gap, 4.0F);
  EXPECT_EQ(metrics.radius, 10.0F);
  EXPECT_EQ(metrics.row_radius, 6.0F);
  EXPECT_EQ(metrics.label_size, 13.0F);
  EXPECT_EQ(metrics.check_column, 20.0F);
  EXPECT_EQ(metrics.horizontal_inset, 10.0F);
  EXPECT_EQ(metrics.separator_height, 9.0F);
  const auto parsed = parse_menu_spec(embedded_menu_metrics_text());
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(*parsed, metrics);
}

TEST(MenuSpec, EveryThreadGetsTheOneRecord) {
  // Each thread writes only its own element of a vector that is never resized, so no lock is
  // needed; the joins come before the reads. An element left null would fail the comparison.
  std::vector<const MenuSpec*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &menu_spec(); });
  for (auto& t : threads) t.join();
  for (const MenuSpec* metrics : seen) EXPECT_EQ(metrics, &menu_spec());
}

TEST(MenuSpec, UnknownKeysAreSkippedAndNumbersAreF32) {
  // The nested object and array must be skipped as a whole: a key lost after them would fail the
  // parse as a missing field.
  const auto extra = parse_menu_spec(edited("\"gap\": 4,", "\"gap\": 4, \"shadow\": {\"blur\": [1, 2]},"));
  ASSERT_TRUE(extra) << extra.error();
  EXPECT_EQ(extra->gap, 4.0F);
  // 4.25 has an exact binary form, so comparing for equality is sound.
  const auto fraction = parse_menu_spec(edited("\"gap\": 4,", "\"gap\": 4.25,"));
  ASSERT_TRUE(fraction) << fraction.error();
  EXPECT_EQ(fraction->gap, 4.25F);
  // Ten different values in reverse order show that keys are matched by name. The embedded text
  // repeats 6 and 10, which could hide a swap.
  const auto reordered = parse_menu_spec(
      "{\"separatorHeight\": 1, \"horizontalInset\": 2, \"checkColumn\": 3, \"labelSize\": 4, \"rowRadius\": 5, "
      "\"radius\": 6, \"gap\": 7, \"padding\": 8, \"rowHeight\": 9, \"minimumWidth\": 10}");
  ASSERT_TRUE(reordered) << reordered.error();
  EXPECT_EQ(*reordered, (MenuSpec{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

struct FaultCase {
  std::string what;
  std::string text;
  std::string error;  // the reader's whole text
};

std::vector<FaultCase> fault_cases() {
  return {
      {"missing", edited("  \"gap\": 4,\n", ""), "missing field `gap` at line 11 column 2"},
      {"repeated", edited("\"radius\": 10,", "\"radius\": 10, \"radius\": 11,"),
       "duplicate field `radius` at line 6 column 29"},
      {"trailing text", std::string(embedded_menu_metrics_text()) + "x", "trailing characters at line 13 column 1"},
      {"a second object", std::string(embedded_menu_metrics_text()) + "{}", "trailing characters at line 13 column 1"},
      {"a text for a number", edited("\"labelSize\": 13", "\"labelSize\": \"13\""),
       "invalid type: string \"13\", expected f32 at line 8 column 20"},
      {"no object", "[]", "invalid length 0, expected struct MenuSpec with 10 elements at line 1 column 3"},
  };
}

TEST(MenuSpec, ADefectiveCopyFailsWithTheReadersText) {
  for (const FaultCase& c : fault_cases()) {
    const auto read = parse_menu_spec(c.text);
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.error(), c.error) << c.what;
  }
  // Trailing white space is no defect.
  EXPECT_TRUE(parse_menu_spec(std::string(embedded_menu_metrics_text()) + " \n\t\r\n"));
}

TEST(MenuSpec, ADefectStopsWithTheDocumentsNameAndTheReadersText) {
  for (const FaultCase& c : fault_cases()) {
    try {
      (void)menu_metrics_or_stop(c.text);
      // Reached only if nothing was thrown; the failure isn't fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << c.what << " did not stop";
    } catch (const Panic& stop) {
      EXPECT_EQ(stop.info().message, "desktop menu metrics " + c.error) << c.what;
    }
  }
  EXPECT_EQ(menu_metrics_or_stop(embedded_menu_metrics_text()), menu_spec());
}

}  // namespace
}  // namespace tavn
