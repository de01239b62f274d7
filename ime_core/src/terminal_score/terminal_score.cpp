#include "ime_core/terminal_score/terminal_score.h"

#include <cmath>

#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/realtime_product/published_candidates.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {

namespace {

Sha256Digest canonical_digest(const NativeChoice& choice) {
  const std::string json = query_canonical_json(choice);
  return sha256_bytes(as_bytes(json));
}

}  // namespace

Result<double> apply_terminal_score(const TerminalTerms& terms, double x) {
  for (std::size_t i = 0; i < terms.count && i < terms.slots.size(); ++i) {
    const TerminalTerm& term = terms.slots[i];
    x = term.subtract ? x - term.value : x + term.value;
    if (!std::isfinite(x)) return fail("domain_error: nonfinite operation/certificate");
  }
  return x;
}

Result<void> native_choice_digest(NativeChoice& choice, const RealtimeQuery& query) {
  if (choice.bound_query) return fail("native choice query was already bound");
  choice.bound_query = canonical_query_copy(query);
  choice.digest = canonical_digest(choice);
  return {};
}

bool native_choice_digest_matches(const NativeChoice& choice) {
  return choice.bound_query.has_value() && canonical_digest(choice) == choice.digest;
}

}  // namespace tavn
