// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/kept_row.h"

#include <algorithm>
#include <utility>

namespace tavn {
namespace {

constexpr std::size_t kPackedIndexLimit = std::size_t{1} << 16;

// A row's arcs all start at its position, so end, word and index fit one word, which sorts
// about twice as fast as a key with its index beside it.
bool packs_in_one_word(std::span<const LatticeArc> arcs) {
  if (arcs.size() > kPackedIndexLimit) return false;
  return std::all_of(arcs.begin(), arcs.end(), [&](const LatticeArc& a) { return a.start == arcs.front().start; });
}

}  // namespace

std::vector<std::uint32_t> span_order_of(std::span<const LatticeArc> arcs) {
  std::vector<std::uint32_t> order;
  order.reserve(arcs.size());
  if (packs_in_one_word(arcs)) {
    std::vector<std::uint64_t> keys;
    keys.reserve(arcs.size());
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      keys.push_back((std::uint64_t{arcs[i].end} << 48) | (std::uint64_t{arcs[i].word} << 16) | i);
    }
    std::sort(keys.begin(), keys.end());
    for (const std::uint64_t key : keys) order.push_back(static_cast<std::uint32_t>(key & (kPackedIndexLimit - 1)));
    return order;
  }
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
  keys.reserve(arcs.size());
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const LatticeArc& arc = arcs[i];
    const std::uint64_t key = (std::uint64_t{arc.start} << 48) | (std::uint64_t{arc.end} << 32) | arc.word;
    keys.emplace_back(key, static_cast<std::uint32_t>(i));
  }
  std::sort(keys.begin(), keys.end());
  for (const auto& [key, index] : keys) order.push_back(index);
  return order;
}

}  // namespace tavn
