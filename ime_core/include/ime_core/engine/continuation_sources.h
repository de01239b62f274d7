// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the typed text may go on apart from the n-gram model: the rests of vocabulary words that the
// context's trailing text begins, and the user's learned next words that are candidates already.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {

// Continuation text -> probability, from the trailing segments joined while they hold at most 8
// characters; a continuation found through several suffixes keeps its largest probability.
LexiconRead<ScoreMap> suffix_continuations(const Engine& engine, std::span<const std::string> segments);

struct UserContinuation {
  std::string word;
  double mass = 0.0;
  friend bool operator==(const UserContinuation&, const UserContinuation&) = default;
};

// The pairs of `pair_masses` whose key begins with `prefix_key` (the previous word, lower-cased
// under the attached model's flag, then U+001F) and whose next word is a key of `candidates`, with
// a positive finite mass; blocked words and pairs of the engine and of the attached model are
// skipped. `previous_word` is the last segment as typed.
std::vector<UserContinuation> user_continuations(const EngineHandle& view, const TextMap<double>& pair_masses,
                                                 std::string_view prefix_key, std::string_view previous_word,
                                                 const ScoreMap& candidates);

}  // namespace tavn
