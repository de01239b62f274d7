// SPDX-License-Identifier: Apache-2.0
#include "samples/sample_candidates.h"

namespace tavn {

// Turns plain texts into scored candidates and runs candidates through the text layout. The short
// layout overload fills in the sample language and width and hands over to the long one, which
// prepares a cache and lays out from it at once.
std::vector<Cand> sample_candidates(std::span<const std::string> texts) {
  std::vector<Cand> candidates;
  candidates.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Cand candidate;
    candidate.text = texts[i];
    // The third text (i = 2) gets 1.0 − 0.02 = 0.98; past 101 texts the scores turn negative.
    candidate.score = 1.0 - 0.01 * static_cast<double>(i);
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

CandidateTextLayout layout_candidate_sample(std::span<const Cand> candidates, bool expanded, FontStore& store) {
  return layout_candidate_sample(Language::Zh, candidates, expanded, kSampleLayoutMaxWidth, store);
}

CandidateTextLayout layout_candidate_sample(Language language, std::span<const Cand> candidates, bool expanded,
                                            float max_width, FontStore& store) {
  std::vector<LayoutCandidate> laid;
  laid.reserve(candidates.size());
  // The score is left behind here, so the layout sees the candidates purely in the order given.
  for (const Cand& candidate : candidates) laid.push_back(LayoutCandidate{candidate.text, candidate.display, 0});
  // The cache lives for this call alone, so repeated calls prepare the layout again.
  CandidateLayoutCache cache = prepare_candidate_layout(language, laid, false, 18, false, true, max_width,
                                                        kSampleLayoutMetrics, store);
  return layout_candidate_text(cache, expanded, 0);
}

}  // namespace tavn
