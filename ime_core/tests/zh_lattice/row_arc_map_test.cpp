// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/row_arc_map.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

TEST(RowArcMap, AClearedMapStartsTheNextRowEmpty) {
  RowArcMap map;
  for (std::uint32_t w = 0; w < 40; ++w) RowArcMap::arc(map.span(0, 2), w, 0).score = -1.0;
  RowArcMap::arc(map.span(0, 4), 7, 1).score = -2.0;
  ASSERT_EQ(map.spans().size(), 2u);
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.spans().size(), 0u);
  EXPECT_EQ(map.find_span(0, 2), nullptr);
  // Spans come back empty whatever they held before, in the order the new row asks for them.
  RowArcMap::Span& first = map.span(3, 5);
  EXPECT_TRUE(first.arcs.empty());
  ArcDraft& fresh = RowArcMap::arc(first, 7, 1);
  EXPECT_EQ(fresh.text.data(), nullptr);
  EXPECT_EQ(fresh.score, -std::numeric_limits<double>::infinity());
  RowArcMap::arc(map.span(0, 2), 1, 0);
  RowArcMap::arc(map.span(0, 9), 1, 0);
  ASSERT_EQ(map.spans().size(), 3u);
  EXPECT_EQ(map.spans()[0].start, 3);
  EXPECT_EQ(map.spans()[1].end, 2);
  EXPECT_EQ(map.spans()[1].arcs.size(), 1u);
  EXPECT_EQ(map.spans()[2].end, 9);
  EXPECT_EQ(map.find_span(3, 5), &first);
}

}  // namespace
}  // namespace tavn
