#include "ime_core/zh_lattice/kept_row.h"

#include <algorithm>
#include <utility>

namespace tavn {

std::vector<std::uint32_t> span_order_of(std::span<const LatticeArc> arcs) {
  // Packed keys with the index as the last part sort faster than arcs compared field by field.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
  keys.reserve(arcs.size());
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const LatticeArc& arc = arcs[i];
    const std::uint64_t key = (std::uint64_t{arc.start} << 48) | (std::uint64_t{arc.end} << 32) | arc.word;
    keys.emplace_back(key, static_cast<std::uint32_t>(i));
  }
  std::sort(keys.begin(), keys.end());
  std::vector<std::uint32_t> order;
  order.reserve(keys.size());
  for (const auto& [key, index] : keys) order.push_back(index);
  return order;
}

}  // namespace tavn
