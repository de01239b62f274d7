// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the keys that a joined choice's selections consumed stand for the committed key string:
// the two texts and the ranges of one that stand for ranges of the other.
#include <cstdint>
#include <string>
#include <vector>

namespace tavn {

// [from_start, from_end) of the joined selection keys stands for [to_start, to_end) of the
// committed keys.
struct KeyRangeEdit {
  std::uint64_t from_start = 0;
  std::uint64_t from_end = 0;
  std::uint64_t to_start = 0;
  std::uint64_t to_end = 0;
  friend bool operator==(const KeyRangeEdit&, const KeyRangeEdit&) = default;
};

struct JoinedKeyMap {
  std::string joined_keys;          // the consumed key texts of all selections, in order
  std::string keys;                 // the committed key string
  std::vector<KeyRangeEdit> edits;  // sorted by from_start, not overlapping
  friend bool operator==(const JoinedKeyMap&, const JoinedKeyMap&) = default;
};

}  // namespace tavn
