// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/word_graph_memo.h"

#include <utility>

#include "ime_core/engine/engine_handle.h"

namespace tavn {

std::span<const RememberedWord> WordGraphMemo::span_words(const Engine& engine) const {
  if (engine_.get() != &engine) return {};
  return span_words_;
}

std::span<const RememberedWord> WordGraphMemo::first_words(const Engine& engine) const {
  if (engine_.get() != &engine) return {};
  return first_words_;
}

// The personal words come from the user model, else from the layer. Holding the one read keeps
// the writer from changing it in place (it copies what others hold), so an equal pointer is an
// equal state; the layer of a handle with a model goes on being written in place.
bool WordGraphMemo::knows_personal_words(const EngineHandle& handle) const {
  if (engine_ == nullptr || engine_ != handle.engine || user_model_ != handle.user_model) return false;
  return user_model_ != nullptr || layer_ == handle.layer;
}

void WordGraphMemo::remember(const EngineHandle& handle, std::vector<RememberedWord> span_words,
                             std::vector<RememberedWord> first_words) {
  engine_ = handle.engine;
  user_model_ = handle.user_model;
  layer_ = handle.user_model != nullptr ? nullptr : handle.layer;
  span_words_ = std::move(span_words);
  first_words_ = std::move(first_words);
}

}  // namespace tavn
