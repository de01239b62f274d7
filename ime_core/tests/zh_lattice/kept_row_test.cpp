// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/kept_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace tavn {
namespace {

struct ArcSpec {
  std::uint16_t start;
  std::uint16_t end;
  std::uint32_t word;
};

TEST(SpanOrder, SortsByStartEndAndWordKeepingAlikeArcsInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<ArcSpec> arcs;
    std::vector<std::uint32_t> order;
  };
  const std::vector<Case> cases = {
      {"empty", {}, {}},
      // A row lists its plain spans by end, then its irregular spans again by end, each by rank.
      {"plain and irregular parts interleave by end", {{2, 3, 9}, {2, 3, 4}, {2, 5, 1}, {2, 3, 6}, {2, 4, 2}},
       {1, 3, 0, 4, 2}},
      {"one word under two classes stays in row order", {{0, 2, 7}, {0, 1, 8}, {0, 2, 7}}, {1, 0, 2}},
      {"the start outranks the end, the end the word", {{1, 2, 0}, {0, 9, 5}, {0, 9, 4}, {0, 3, 0xFFFFFFFFu}},
       {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<LatticeArc> arcs;
    for (const ArcSpec& s : c.arcs) {
      LatticeArc& arc = arcs.emplace_back();
      arc.start = s.start;
      arc.end = s.end;
      arc.word = s.word;
    }
    EXPECT_EQ(span_order_of(arcs), c.order) << c.name;
  }
}

// Rows as long as an index can get in a packed key and one longer, with many alike arcs: the order
// of a stable sort of the arcs themselves.
TEST(SpanOrder, LongRowsSortAsAStableSortDoes) {
  for (const std::size_t size : {std::size_t{1} << 16, (std::size_t{1} << 16) + 1}) {
    std::vector<LatticeArc> arcs(size);
    for (std::size_t i = 0; i < size; ++i) {
      arcs[i].start = 3;
      arcs[i].end = static_cast<std::uint16_t>(4 + i % 5);
      arcs[i].word = static_cast<std::uint32_t>((size - i) / 7);
    }
    std::vector<std::uint32_t> expected(size);
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
      return std::pair(arcs[a].end, arcs[a].word) < std::pair(arcs[b].end, arcs[b].word);
    });
    EXPECT_EQ(span_order_of(arcs), expected) << size;
  }
}

}  // namespace
}  // namespace tavn
