// SPDX-License-Identifier: Apache-2.0
#include "session/phrase_rows.h"

#include <algorithm>

#include "session/panel_feeds.h"

namespace tavn {

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::vector<SessionRow> phrase_rows(const SessionComposition& session, std::string_view typed) {
  std::vector<SessionRow> rows;
  if (typed.empty() || !session.settings->phrase_enabled || !session.phrases) return rows;
  const std::string shortcut = ascii_lowercase(typed);
  const bool plain = std::all_of(shortcut.begin(), shortcut.end(),
                                 [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
  if (!plain) return rows;
  for (const PhraseEntry& entry : order_phrase_entries(*session.phrases, true)) {
    if (entry.shortcut != shortcut) continue;
    SessionRow row;
    row.kind = SessionRowKind::Phrase;
    row.cand.text = entry.text;
    row.cand.score = 1.0;
    row.consumed = typed.size();
    row.phrase_key = entry.id;
    rows.push_back(std::move(row));
    if (rows.size() == kPhraseRowLimit) break;
  }
  return rows;
}

}  // namespace tavn
