#include "session/mixed_rows.h"

#include <algorithm>
#include <functional>
#include <string>

#include "ime_core/inline_mix/inline_mix_plan.h"

namespace tavn {

SessionRow mixed_row(std::string_view text, bool is_emoji) {
  SessionRow row;
  row.kind = is_emoji ? SessionRowKind::Emoji : SessionRowKind::EnglishWord;
  row.cand.text = std::string(text);
  row.cand.score = 0.0;
  return row;
}

void apply_inline_mix(std::vector<SessionRow>& rows, std::string_view keys, bool english, bool emoji,
                      SharedFontStore& fonts) {
  std::vector<std::string_view> texts;
  texts.reserve(rows.size());
  for (const SessionRow& row : rows) texts.push_back(row.cand.text);
  InlineMixPlan plan = inline_mix(keys, texts, english, emoji);

  std::sort(plan.removals.begin(), plan.removals.end(), std::greater<>());
  for (const std::uint64_t index : plan.removals) {
    if (index < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
  }
  for (InlineMixInsert& insert : plan.inserts) {
    const std::size_t at = std::min<std::uint64_t>(insert.position, rows.size());
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), mixed_row(insert.text, insert.is_emoji));
  }
  std::erase_if(rows, [&](const SessionRow& row) {
    return row.kind == SessionRowKind::Emoji && !emoji_font_draws(fonts, row.cand.text);
  });
}

}  // namespace tavn
