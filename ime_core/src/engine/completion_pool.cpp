// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/completion_pool.h"

#include "ime_core/engine/word_probability.h"

namespace tavn {

// Turns a lexicon damage record from suggestion_probability into a text error, and hands over an
// absent probability setting in the query as a null pointer.
Result<double> adjusted_probability(const CompletionContext& q, std::uint32_t id, double fallback) {
  auto p = suggestion_probability(q.engine, q.probability ? &*q.probability : nullptr, q.continuations, id, fallback);
  if (!p) return fail(describe_lexicon_damage(p.error()));
  return *p;
}

}  // namespace tavn
