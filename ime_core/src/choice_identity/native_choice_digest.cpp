#include "ime_core/choice_identity/native_choice_digest.h"

#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {

namespace {

Sha256Digest canonical_digest(const NativeChoice& choice) {
  const std::string json = query_canonical_json(choice);
  return sha256_bytes(as_bytes(json));
}

}  // namespace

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
  if (choice.bound_query) return fail("native choice query was already bound");
  choice.bound_query = canonical_query_copy(query);
  choice.digest = canonical_digest(choice);
  return {};
}

bool native_choice_digest_matches(const NativeChoice& choice) {
  return choice.bound_query.has_value() && canonical_digest(choice) == choice.digest;
}

}  // namespace tavn
