// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/context_evidence.h"

#include <cmath>

#include "ime_core/engine/context_tokens.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn {

namespace {

// Collects what the context segments say about the next word. build_context_evidence joins them
// into one tail, then matches the left-hand side of personal, cached and blocked pairs against the
// end of that tail. The cancel flag is passed down through the helpers, and a cancelled run
// returns the kCancelled error without any partial evidence.
std::unexpected<std::string> cancelled() { return fail(std::string(kCancelled)); }

// Returns false only when cancelled, and `into` may then hold part of the texts; the callers drop
// it in that case.
bool copy_all(const TextSet& from, TextSet& into, const CancelFlag* cancel) {
  for (const std::string& text : from) {
    if (is_cancelled(cancel)) return false;
    into.insert(text);
  }
  return true;
}

// Adds the right-hand texts of every pair whose left-hand text ends the tail; false when cancelled.
bool add_continuations(const TextMap<TextSet>& pairs, std::string_view tail, TextSet& into, const CancelFlag* cancel) {
  for (const auto& [left, rights] : pairs) {
    if (is_cancelled(cancel)) return false;
    const EndingMatch match = ends_with_at_char_boundary(tail, left, cancel);
    if (match == EndingMatch::Cancelled) return false;
    if (match == EndingMatch::Yes && !copy_all(rights, into, cancel)) return false;
  }
  return true;
}

}  // namespace

// Keeps the successors of the longest left-hand word that ends the tail. For the tail "abc", a
// pair c+x is taken first; a later b-c pair "bc"+y clears x, and any further pair with left "c" is
// then skipped.
Result<NextWordMatch> pair_continuations(std::string_view tail, const TextMap<double>& pairs, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  NextWordMatch result;
  std::string_view matched;
  for (const auto& [key, weight] : pairs) {
    if (is_cancelled(cancel)) return cancelled();
    // Drops NaN, infinite, zero and negative weights before the key is split.
    if (!std::isfinite(weight) || !(weight > 0.0)) continue;
    const auto split = split_pair_key(key);
    if (!split) continue;
    const auto [left, right] = *split;
    // Equal length must pass: two left-hand texts of the same length that both end the tail are
    // the same text, so their successors belong together.
    if (left.size() < matched.size()) continue;
    const EndingMatch match = ends_with_at_char_boundary(tail, left, cancel);
    if (match == EndingMatch::Cancelled) return cancelled();
    if (match == EndingMatch::No) continue;
    if (left.size() > matched.size()) {
      result.next_words.clear();
      matched = left;
    }
    result.next_words.insert_or_assign(std::string(right), weight);
  }
  if (!matched.empty()) result.matched_word = std::string(matched);
  return result;
}

// The handle must have an engine, since it is dereferenced without a test; the layer and the user
// model may both be null.
Result<ContextEvidence> build_context_evidence(const EngineHandle& handle, std::span<const std::string> segments,
                                               const CancelFlag* cancel) {
  const auto tail = join_segments(segments, cancel);
  if (!tail) return std::unexpected(tail.error());
  // Stands in for a null layer, so the code below can read the layer's fields without testing for
  // one.
  static const UserLayer kEmptyLayer;
  const UserLayer& layer = handle.layer ? *handle.layer : kEmptyLayer;
  const UserModel* model = handle.user_model.get();

  ContextEvidence evidence;
  auto personal = build_personal_pairs(model, layer, *tail, cancel);
  if (!personal) return std::unexpected(personal.error());
  evidence.personal_context_word = std::move(personal->matched_word);
  evidence.personal_successors = std::move(personal->next_words);

  // Without a positive cache weight and a positive cache total, the cache fields of the evidence
  // keep their initial values.
  if (handle.cache_weight > 0.0 && layer.cache_total > 0.0) {
    auto cached = pair_continuations(*tail, layer.cache_pairs, cancel);
    if (!cached) return std::unexpected(cached.error());
    evidence.cache_context_word = std::move(cached->matched_word);
    evidence.cache_successors = std::move(cached->next_words);
  }

  // Blocked texts from the engine and from the user model end up in the same sets, so either one
  // is enough to block. Unlike pair_continuations, add_continuations takes the right-hand texts of
  // every matching left-hand word, short ones included.
  const BlockTables& block = handle.engine->assets.block;
  if (!copy_all(block.blocked_associations, evidence.blocked_phrases, cancel) ||
      !add_continuations(block.blocked_association_pairs, *tail, evidence.blocked_continuations, cancel) ||
      !add_continuations(block.blocked_word_pairs, *tail, evidence.blocked_word_continuations, cancel)) {
    return cancelled();
  }
  if (model != nullptr &&
      (!copy_all(model->blocked_associations, evidence.blocked_phrases, cancel) ||
       !add_continuations(model->blocked_association_pairs, *tail, evidence.blocked_continuations, cancel))) {
    return cancelled();
  }
  return evidence;
}

}  // namespace tavn
