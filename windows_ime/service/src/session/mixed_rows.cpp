// SPDX-License-Identifier: Apache-2.0
#include "session/mixed_rows.h"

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
  apply_inline_mix_plan(rows, inline_mix(keys, texts, english, emoji), mixed_row);
  std::erase_if(rows, [&](const SessionRow& row) {
    return row.kind == SessionRowKind::Emoji && !emoji_font_draws(fonts, row.cand.text);
  });
}

}  // namespace tavn
