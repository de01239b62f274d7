// SPDX-License-Identifier: Apache-2.0
#include "session/query_context.h"

#include "ime_core/user_model/user_model.h"

namespace tavn {

// Joins the recent commits and, for Zh, the words of the chosen segments into one bounded list.
// The total is counted first, so that the excess can be dropped from the old end while both
// sources pass through keep in order. The session overload supplies its own language, commits and
// segments.
std::vector<std::string> query_context(Language language, const std::deque<std::string>& recent_commits,
                                       std::span<const SessionSegment> segments) {
  std::size_t total = recent_commits.size();
  if (language == Language::Zh) {
    for (const SessionSegment& segment : segments) total += segment.words.size();
  }
  // Six commits and four segment words make a total of 10 and a skip of 2: the two oldest commits
  // go, eight texts stay.
  std::size_t skip = total > kQueryContextLimit ? total - kQueryContextLimit : 0;
  std::vector<std::string> texts;
  texts.reserve(total - skip);
  const auto keep = [&](const std::string& text) {
    if (skip > 0) {
      --skip;
      return;
    }
    texts.push_back(language == Language::MnCyrl ? lowercase_text(text) : text);
  };
  for (const std::string& text : recent_commits) keep(text);
  if (language == Language::Zh) {
    for (const SessionSegment& segment : segments) {
      for (const std::string& word : segment.words) keep(word);
    }
  }
  return texts;
}

std::vector<std::string> query_context(const InputSession& session) {
  return query_context(session.language, session.context_texts, session.segments);
}

}  // namespace tavn
