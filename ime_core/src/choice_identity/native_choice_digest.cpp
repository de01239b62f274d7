// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_identity/native_choice_digest.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "ime_core/base/f64_order.h"
#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {

// Ties a choice to the query it came from, seals the pair with a SHA-256 digest of the canonical
// JSON, and later checks, compares or sorts such records. Binding must store the query before
// hashing, because the bound query is part of the hashed text. The digest field itself is not in
// that text, so storing it leaves a later recomputation unchanged.
Sha256Digest choice_canonical_digest(const NativeChoice& choice) {
  const std::string json = query_canonical_json(choice);
  return sha256_bytes(as_bytes(json));
}

CanonicalQuery canonical_query_copy(const RealtimeQuery& query) {
  CanonicalQuery copy;
  copy.keys.assign(query.keys);
  copy.context = query.context;
  copy.layout = static_cast<std::uint32_t>(query.layout);
  copy.fuzzy_mask = query.fuzzy_mask;
  copy.traditional = query.traditional;
  return copy;
}

Result<void> native_choice_digest(NativeChoice& choice, const RealtimeQuery& query) {
  // A choice is bound once. A second call fails before anything is written, so the first query and
  // digest stay as they were.
  if (choice.bound_query) return fail("native choice query was already bound");
  choice.bound_query = canonical_query_copy(query);
  choice.digest = choice_canonical_digest(choice);
  return {};
}

bool native_choice_digest_matches(const NativeChoice& choice) {
  // A choice without a bound query never matches, whatever its digest field holds.
  return choice.bound_query.has_value() && choice_canonical_digest(choice) == choice.digest;
}

NativeChoice query_record_clone(const NativeChoice& choice) { return choice; }

bool bound_query_equals(const NativeChoice& choice, const RealtimeQuery& query) {
  if (!choice.bound_query) return false;
  const CanonicalQuery& bound = *choice.bound_query;
  return bound.layout == static_cast<std::uint32_t>(query.layout) && bound.fuzzy_mask == query.fuzzy_mask &&
         bound.traditional == query.traditional && bound.keys == query.keys && bound.context == query.context;
}

void sort_choice_records(std::vector<NativeChoice>& choices) {
  // Each identity text is computed once; the sort moves indices.
  std::vector<std::pair<std::int64_t, std::string>> keys;
  keys.reserve(choices.size());
  for (const NativeChoice& choice : choices) {
    keys.emplace_back(f64_total_order_key(choice.ranking_score), query_identity_digest(choice));
  }
  std::vector<std::size_t> order(choices.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Higher ranking keys come first, equal keys go by ascending identity digest, and full ties keep
  // their input order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (keys[a].first != keys[b].first) return keys[a].first > keys[b].first;
    return keys[a].second < keys[b].second;
  });
  std::vector<NativeChoice> sorted;
  sorted.reserve(choices.size());
  // Each index occurs once in the order, so no record is moved from twice.
  for (std::size_t i : order) sorted.push_back(std::move(choices[i]));
  choices = std::move(sorted);
}

}  // namespace tavn
