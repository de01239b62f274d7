// SPDX-License-Identifier: Apache-2.0
#pragma once
// A vector over many coordinates of which each use touches only a few: a coordinate belongs to
// the current use when its stamp equals the current generation, so nothing is cleared between
// uses and a use costs what it touches.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ime_core/user_model/exact_rational.h"

namespace tavn {

class StampedDirection {
 public:
  explicit StampedDirection(std::size_t dimension) : values_(dimension), stamps_(dimension, 0) {}

  // Starts a new use: every coordinate reads as untouched.
  void begin() {
    touched_.clear();
    if (++generation_ == 0) {
      // A wrapped counter would meet stamps left by its earlier round.
      std::fill(stamps_.begin(), stamps_.end(), 0);
      generation_ = 1;
    }
  }
  bool touched(std::size_t i) const { return stamps_[i] == generation_; }
  // Marks i as part of this use with the given value.
  void set(std::size_t i, Rat value) {
    if (!touched(i)) {
      stamps_[i] = generation_;
      touched_.push_back(i);
    }
    values_[i] = std::move(value);
  }
  // The value of a touched coordinate.
  const Rat& at(std::size_t i) const { return values_[i]; }
  Rat& mutable_at(std::size_t i) { return values_[i]; }
  // The touched coordinates in the order they were first touched.
  const std::vector<std::size_t>& listed() const { return touched_; }
  std::uint32_t generation() const { return generation_; }
  // Four billion uses are too many for a test to reach the wrap by.
  void set_generation(std::uint32_t generation) { generation_ = generation; }

 private:
  std::vector<Rat> values_;
  std::vector<std::uint32_t> stamps_;
  std::vector<std::size_t> touched_;
  std::uint32_t generation_ = 0;
};

}  // namespace tavn
