// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/seen_paths.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace tavn {
namespace {

// Remembers which path keys have been inserted, in an open-addressing table with linear probing.
// Slots hold one-based indexes into the parallel key and hash arrays, so zero marks a free slot.
// Clearing empties the table but keeps its slot count for the next use.
std::uint64_t hash_of(const SeenPaths::Key& k) {
  std::uint64_t h = std::hash<std::string_view>{}(k.text);
  h ^= (k.position << 24 | std::uint64_t{k.nonplain} << 16 | std::uint64_t{k.kind2} << 8 | k.cls) +
       0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

bool same(const SeenPaths::Key& a, const SeenPaths::Key& b) {
  return a.position == b.position && a.nonplain == b.nonplain && a.kind2 == b.kind2 && a.cls == b.cls &&
         a.text == b.text;
}

}  // namespace

bool SeenPaths::insert(Key key) {
  // At most half the slots are filled, so the probe below meets a free one and ends. With 64 slots
  // the 33rd key gives 66 > 64 and doubles them. The count stays a power of two, as the mask
  // requires.
  if ((keys_.size() + 1) * 2 > slots_.size()) grow();
  const std::uint64_t hash = hash_of(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
    const std::uint32_t held = slots_[i];
    if (held == 0) {
      keys_.push_back(std::move(key));
      hashes_.push_back(hash);
      slots_[i] = static_cast<std::uint32_t>(keys_.size());
      return true;
    }
    if (hashes_[held - 1] == hash && same(keys_[held - 1], key)) return false;
  }
}

void SeenPaths::clear() {
  keys_.clear();
  hashes_.clear();
  std::fill(slots_.begin(), slots_.end(), 0);
}

void SeenPaths::grow() {
  slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    std::size_t i = static_cast<std::size_t>(hashes_[k]) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(k + 1);
  }
}

}  // namespace tavn
