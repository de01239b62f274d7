// SPDX-License-Identifier: Apache-2.0
#include "session/phrase_use.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "store/phrase_store.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

std::int64_t now_unix_ms(const InputSession& session) {
  const auto now = session.wall_clock ? session.wall_clock() : std::chrono::system_clock::now();
  return std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

}  // namespace

void mark_phrases_used(InputSession& session) {
  std::vector<std::string> used = std::exchange(session.used_phrases, {});
  if (used.empty() || !session.context || !session.context->settings) return;
  SettingsStore& store = *session.context->settings;
  for (const std::string& key : used) {
    const std::shared_ptr<const PhraseTable> shown = current_phrases(store);
    if (!shown || !shown->contains(key)) continue;
    const std::int64_t now = now_unix_ms(session);
    auto saved = update_phrases_and_notify(store, [&](PhraseTable& table) {
      const auto found = table.find(key);
      if (found == table.end()) return;
      std::int64_t latest = 0;
      for (const auto& [id, entry] : table) latest = std::max(latest, entry.last_used);
      found->second.last_used = std::max(now, latest + 1);
    });
    if (!saved) store.log.write(LogLevel::Warn, fmt::format("{}{}", kPhraseUseSaveFailed, saved.error()));
  }
}

}  // namespace tavn
