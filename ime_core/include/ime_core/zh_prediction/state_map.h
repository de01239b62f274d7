// SPDX-License-Identifier: Apache-2.0
#pragma once
// The masses of the history states at one lattice position, kept in state order. A position holds
// a handful of states and the lattice copies and walks these maps on every kernel call, so they
// live in one sorted vector rather than a node per state.
#include <algorithm>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/scaled_number.h"

namespace tavn {

class StateMap {
 public:
  using value_type = std::pair<LatticeState, ScaledInterval>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  StateMap() = default;
  // In any order; of two entries for one state the first is kept.
  StateMap(std::initializer_list<value_type> entries) : entries_(entries) {
    std::ranges::stable_sort(entries_, {}, &value_type::first);
    const auto repeated = std::ranges::unique(entries_, {}, &value_type::first);
    entries_.erase(repeated.begin(), repeated.end());
  }

  // Callers change masses in place, never the states: the order is the states'.
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  // The first entry whose state is not before `state`.
  iterator lower_bound(const LatticeState& state) {
    return std::ranges::lower_bound(entries_, state, {}, &value_type::first);
  }
  const_iterator find(const LatticeState& state) const {
    const auto at = std::ranges::lower_bound(entries_, state, {}, &value_type::first);
    return at != entries_.end() && at->first == state ? at : entries_.end();
  }
  const ScaledInterval& at(const LatticeState& state) const {
    const auto found = find(state);
    if (found == end()) throw std::out_of_range("StateMap::at");
    return found->second;
  }

  // Adds a state that is not present at `where`, which lower_bound(state) gave.
  void insert_at(iterator where, const LatticeState& state, const ScaledInterval& mass) {
    entries_.emplace(where, state, mass);
  }
  // Both keep the storage for the next position this map holds.
  void clear() { entries_.clear(); }
  // Entries already in state order, as another map walked them.
  void assign_ordered(std::span<const value_type> entries) { entries_.assign(entries.begin(), entries.end()); }

  friend bool operator==(const StateMap&, const StateMap&) = default;

 private:
  std::vector<value_type> entries_;
};

}  // namespace tavn
