// SPDX-License-Identifier: Apache-2.0
#include "ui/shown_candidate_texts.h"

namespace tavn {

// Copies the text of each kind 0 candidate and leaves an empty optional for the others, so index i
// still means candidate i.
std::vector<std::optional<std::string>> shown_candidate_texts(std::span<const CandidateEntry> candidates) {
  std::vector<std::optional<std::string>> texts;
  texts.reserve(candidates.size());
  for (const CandidateEntry& candidate : candidates) {
    texts.push_back(candidate.kind == 0 ? std::optional<std::string>(candidate.text) : std::nullopt);
  }
  return texts;
}

}  // namespace tavn
