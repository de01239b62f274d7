// SPDX-License-Identifier: Apache-2.0
#include <new>

#include "ime_core/zh_prediction/observed_sources.h"
#include "observed_words.h"

namespace tavn {

// Decides whether a text may follow the given context. Blocked and excluded texts are turned down
// first, without looking at the context; then the rules matching the context are visited until one
// lists the text. Cancellation and running out of memory come back as errors, not as a refusal.
PredictionResult<bool> is_admissible_continuation(PredictionSource& source, std::string_view text,
                                                  std::string_view context, const CancelFlag* cancel) try {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const EngineView& view = source.view;
  if (is_blocked_text(view, text) || view_excluded_texts(view).contains(text)) return false;
  bool forbidden = false;
  auto visited = observed_words::for_each_matching_rule(view, context, cancel,
                                                        [&](const TextSet& texts) -> PredictionResult<bool> {
                                                          forbidden = texts.contains(text);
                                                          // Every visit overwrites forbidden, so the answer
                                                          // relies on this false ending the walk at the first
                                                          // rule that lists the text.
                                                          return !forbidden;
                                                        });
  if (!visited) return std::unexpected(visited.error());
  return !forbidden;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
