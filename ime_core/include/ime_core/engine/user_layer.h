// SPDX-License-Identifier: Apache-2.0
#pragma once
// Learning beside a read-only engine: the recency cache and volatile learning of the handle's
// user layer, and learning into an attached user model with its pruning. Everything here runs on
// the language's model-writer thread and changes shared state copy on write, so readers holding
// an earlier layer or model keep a consistent snapshot.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/user_model/user_model.h"

namespace tavn {

// Limits of a user model's learning.
inline constexpr double kMaxLearnedWeight = 1000.0;
inline constexpr double kMinKeptWeight = 0.05;
inline constexpr double kCacheDecay = 0.95;
inline constexpr std::size_t kModelWordLimit = 12000;
inline constexpr std::size_t kModelWordsKept = 10000;
inline constexpr std::size_t kModelWordsKeptAtLeast = 1024;
inline constexpr std::size_t kModelPairLimit = 30000;
inline constexpr std::size_t kModelPairsKept = 24000;

// The writable layer: changed in place when this reference is the only one, otherwise a deep copy
// that replaces the reference while the old layer stays with its other holders.
UserLayer& engine_layer_make_mut(std::shared_ptr<const UserLayer>& layer);

// The same for a user model.
UserModel& user_model_make_mut(std::shared_ptr<const UserModel>& model);

// Learns the words (in order) after the context words into the recency cache (while the cache
// weight is above 0) and into the attached user model, or the volatile layer without one.
// The caller checks 0 <= decay <= 1.
void apply_words_to_user_layer(EngineHandle& handle, const std::vector<std::string>& words,
                               const std::vector<std::string>& context_words, double decay);

// Learning step of an attached model on normalised words; a read-only model ignores it.
void learn_words_in_model(std::shared_ptr<const UserModel>& model, const std::vector<std::string>& words,
                          const std::vector<std::string>& context_words, double decay);

// Adds one to the pair (prev, word); with the cap, never above 1000.
void record_pair(PairTable& pairs, std::string_view prev, std::string_view word, bool cap);

inline void rebuild_pair_successors(PairTable& pairs) { rebuild_successors(pairs); }

// Bit i is option i of the handle.
std::uint32_t pack_engine_option_bits(const EngineHandle& handle);

}  // namespace tavn
