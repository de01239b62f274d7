// SPDX-License-Identifier: Apache-2.0
#pragma once
// Transition scores kept across the queries of one composition. The next key's query scores
// mostly the pairs of (context, word) the last one scored, and a score depends only on what the
// memo is held for: the engine, the user layer and model, the cache weight and the texts before
// the caret (which make the query's personal evidence and its choice weights), then the
// normalised history, the sentence-start flag and the word. Anything else held for empties it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {

class TransitionMemo {
 public:
  // The pages made between keys score the pairs of every letter they try, and most are never
  // asked again: a memo holding more than this many scores starts over at its next query.
  static constexpr std::size_t kKeptScoreLimit = std::size_t{1} << 17;

  // Keeps what the memo holds when the handle's parts and the context texts are the ones it was
  // filled under and it holds at most kKeptScoreLimit scores, else empties it and holds these.
  // True when it kept what it held.
  bool hold_for(const EngineHandle& view, std::span<const std::string> context_texts);

  // What an earlier query built for a context, read where a query would build it again: all
  // of it depends on the history and what the memo is held for only. At sentence start the text
  // is each query's own left context.
  struct KeptContext {
    WordHistory normalised;
    bool built = false;
    std::shared_ptr<const TransitionRow> rows;
    std::optional<std::string> text;
    const ChoicePairWeights* choice_pairs = nullptr;
  };
  static constexpr std::uint32_t kNoContext = ~std::uint32_t{0};

  // The memo's own number of a normalised history asked at sentence start or not.
  std::uint32_t context_id(const WordHistory& normalised, bool at_sentence_start);
  // The number of the context a history as asked was normalised to, or kNoContext.
  std::uint32_t resolved_context(const WordHistory& history, bool at_sentence_start) const;
  void resolve(const WordHistory& history, bool at_sentence_start, std::uint32_t context);
  KeptContext& context(std::uint32_t id) { return kept_contexts_[id]; }

  // The kept score of the word after the context, or null. The forward search asks one word
  // under many contexts in a row, so the scores are kept by word: the word's block, once found,
  // stays in cache for the rest of the row.
  const double* find(std::uint32_t context, std::uint32_t word);
  void store(std::uint32_t context, std::uint32_t word, double score);

  std::size_t score_count() const { return scores_; }

 private:
  // The contexts a word was scored after, with the scores at the same places. A key asks them
  // in much the order the last key did, so a search starts after the last one found. Most
  // contexts not there are new to the word: a filter of the contexts' hashes turns them away
  // without a search.
  struct Kept {
    std::uint32_t context = 0;
    double score = 0.0;
  };
  struct WordBlock {
    std::vector<Kept> kept;
    std::size_t next = 0;
    std::array<std::uint64_t, 4> filter{};
  };
  // The forward search asks one word many times in a row: that answer is kept at hand.
  WordBlock* block_of(std::uint32_t word, bool add) {
    if (has_last_ && last_word_ == word) return &blocks_[last_block_];
    return find_block(word, add);
  }
  WordBlock* find_block(std::uint32_t word, bool add);
  void clear();
  void grow_block_slots();

  std::shared_ptr<const Engine> engine_;
  std::shared_ptr<const UserLayer> layer_;
  std::shared_ptr<const UserModel> user_model_;
  double cache_weight_ = 0.0;
  std::vector<std::string> context_texts_;

  HistoryIndex contexts_;
  HistoryIndex resolved_;
  std::vector<KeptContext> kept_contexts_;
  // Word + 1 (0: empty) and its block's index; a power of two, at most half full.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> block_slots_;
  std::vector<WordBlock> blocks_;
  std::uint32_t last_word_ = 0;
  std::uint32_t last_block_ = 0;
  bool has_last_ = false;
  std::size_t scores_ = 0;
};

}  // namespace tavn
