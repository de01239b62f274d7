// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the probabilities of many words after one history state share: the state's observed rows
// and each row's interpolation weight beta / N. They depend on the state alone, so whoever walks
// the same states again (the lattice, for the words that begin at one position) keeps them beside
// the states and each is found once, when a probability first needs it.
#include <optional>

#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

struct ObservedRow;

struct StateRows {
  StateRows() = default;
  explicit StateRows(const LatticeState& s) : state(s) {}

  LatticeState state;
  bool fetched = false;                 // the rows below were looked up for `state`
  const ObservedRow* bigram = nullptr;  // null: no row; held by the source's row caches
  const ObservedRow* trigram = nullptr;
  std::optional<ScaledInterval> bigram_weight;
  std::optional<ScaledInterval> trigram_weight;

  // Makes these the rows of `s`: what was found for another state is forgotten.
  void hold(const LatticeState& s) {
    if (s != state) *this = StateRows(s);
  }
};

}  // namespace tavn
