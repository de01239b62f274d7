// SPDX-License-Identifier: Apache-2.0
#include "gfx/clipboard_rows.h"

#include <string>
#include <string_view>

namespace tavn {
namespace {

// In seconds, like the Unix stamps, and unsigned 64-bit like the age they are compared with, so
// the divisions in age_label never mix signedness.
constexpr std::uint64_t kMinute = 60;
constexpr std::uint64_t kHour = 60 * kMinute;
constexpr std::uint64_t kDay = 24 * kHour;

// Fills n into a catalog text: 5 replaces the {} of the text, or goes in front of the text with a
// space.
std::string count_text(std::string_view text, std::uint64_t n) {
  const std::string number = std::to_string(n);
  // A translation that dropped the placeholder still shows the number.
  if (text.find("{}") == std::string_view::npos) return number + " " + std::string(text);
  return fill_placeholders(text, {number});
}

std::string age_label(std::int64_t at, std::int64_t now, const UiTables& tables) {
  // In unsigned arithmetic: the distance between any two i64 stamps fits in a u64.
  const std::uint64_t age = at < now ? static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(at) : 0;
  // Each limit belongs to the larger unit and the division rounds down: 59 s is just now, 60 s is
  // 1 minute, 7199 s is 1 hour, 172800 s is 2 days. Nothing is larger than days.
  if (age < kMinute) return std::string(ui_text(tables, "time.just_now"));
  if (age < kHour) return count_text(ui_text(tables, "time.minutes_ago"), age / kMinute);
  if (age < kDay) return count_text(ui_text(tables, "time.hours_ago"), age / kHour);
  return count_text(ui_text(tables, "time.days_ago"), age / kDay);
}

}  // namespace

std::vector<ToolPanelRow> relative_time_label(std::span<const ClipItem> entries, std::int64_t now,
                                              const UiTables& tables) {
  std::vector<ToolPanelRow> rows;
  rows.reserve(entries.size());
  for (const ClipItem& entry : entries) {
    // An entry without a source gets an empty one.
    rows.push_back(ToolPanelRow{
        .text = entry.text,
        .badge = {},
        .source = entry.src.value_or(std::string()),
        .time_label = age_label(entry.at, now, tables),
        .actions = {RowActionKind::Delete},
        .pinned = false,
    });
  }
  return rows;
}

}  // namespace tavn
