#include "ime_core/zh_realtime/word_graph_memo.h"

#include <utility>

namespace tavn {

std::span<const RememberedWord> WordGraphMemo::span_words(const Engine& engine) const {
  if (engine_.get() != &engine) return {};
  return span_words_;
}

std::span<const RememberedWord> WordGraphMemo::first_words(const Engine& engine) const {
  if (engine_.get() != &engine) return {};
  return first_words_;
}

void WordGraphMemo::remember(std::shared_ptr<const Engine> engine, std::vector<RememberedWord> span_words,
                             std::vector<RememberedWord> first_words) {
  engine_ = std::move(engine);
  span_words_ = std::move(span_words);
  first_words_ = std::move(first_words);
}

}  // namespace tavn
