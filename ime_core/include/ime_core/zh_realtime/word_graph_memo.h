// SPDX-License-Identifier: Apache-2.0
#pragma once
// The lexicon reads of a composition's last word graph: the text of each lexicon arc's word and
// the logarithm of its unigram share. Both depend on the word and the engine's lexicon alone, and
// typing a key keeps most arcs of the last graph, so the next graph takes them from here instead
// of missing the cache on the lexicon again. Entries go by (start, end, word), the order the
// graph's rows sort in, so a graph finds its arcs' entries in one pass beside its own rows.
// Whether a span arc's word is personal depends on the learned state too: that mark is read only
// under the learned state it was taken under.
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace tavn {

struct Engine;
struct EngineHandle;
struct UserLayer;
struct UserModel;

// The packed (start, end, word) that rows sort by first.
inline std::uint64_t row_span_key(std::uint64_t start, std::uint64_t end, std::uint32_t word) {
  return (start << 48) | (end << 32) | word;
}

struct RememberedWord {
  std::uint64_t key = 0;  // row_span_key of the arc
  std::string_view text;  // a view into the lexicon the memo holds alive
  // ln of the word's unigram share; NaN where the graph took none (first-word arcs).
  double log_share = std::numeric_limits<double>::quiet_NaN();
  bool personal = false;  // span arcs: whether the word counted as the user's own or used
};

class WordGraphMemo {
 public:
  // The entries of the last graph's span arcs and first-word arcs by ascending key, or none when
  // that graph read another engine.
  std::span<const RememberedWord> span_words(const Engine& engine) const;
  std::span<const RememberedWord> first_words(const Engine& engine) const;

  // Whether the span entries' personal marks were taken under this handle's engine and learned
  // state.
  bool knows_personal_words(const EngineHandle& handle) const;

  // Replaces the entries with those of a graph read from the handle. Each list must ascend by key
  // and hold lexicon words only.
  void remember(const EngineHandle& handle, std::vector<RememberedWord> span_words,
                std::vector<RememberedWord> first_words);

 private:
  // Held so that their addresses, and the lexicon the texts view, outlive the comparisons.
  std::shared_ptr<const Engine> engine_;
  std::shared_ptr<const UserModel> user_model_;
  std::shared_ptr<const UserLayer> layer_;
  std::vector<RememberedWord> span_words_;
  std::vector<RememberedWord> first_words_;
};

}  // namespace tavn
