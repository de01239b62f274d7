// SPDX-License-Identifier: Apache-2.0
#pragma once
// The search states a lattice row has already expanded, by position, path text and sticky path
// flags: a later state with the same key is skipped. Open addressing over a flat list, reused
// from row to row, as a row tries thousands of states and a node per state would cost an
// allocation each.
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavn {

class SeenPaths {
 public:
  struct Key {
    std::uint64_t position = 0;
    std::string_view text;  // in place while the row is searched
    std::uint8_t nonplain = 0;
    std::uint8_t kind2 = 0;
    std::uint8_t cls = 0;
  };

  // True when the key was not held yet; it is held from now on.
  bool insert(Key key);
  std::size_t size() const { return keys_.size(); }
  // Forgets every key, keeping the storage.
  void clear();

 private:
  void grow();

  std::vector<Key> keys_;
  std::vector<std::uint64_t> hashes_;  // of keys_, in step
  std::vector<std::uint32_t> slots_;   // key index + 1; 0 is empty; a power of two in size
};

}  // namespace tavn
