// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/kept_arc_splice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavn {
namespace {

// An arc by its end and word.
struct ArcSpec {
  std::uint16_t end;
  std::uint32_t word;
};

std::vector<LatticeArc> arcs_of(const std::vector<ArcSpec>& specs) {
  std::vector<LatticeArc> out;
  for (const ArcSpec& s : specs) {
    LatticeArc arc;
    arc.end = s.end;
    arc.word = s.word;
    out.push_back(arc);
  }
  return out;
}

// Starting at from leaves out the arcs of earlier rows that share the vector.
std::vector<std::uint32_t> words_of(const std::vector<LatticeArc>& arcs, std::size_t from) {
  std::vector<std::uint32_t> words;
  for (std::size_t i = from; i < arcs.size(); ++i) words.push_back(arcs[i].word);
  return words;
}

// A row holds its plain arcs first and its irregular arcs after them; kept_plain and fresh_plain
// say where each list changes over. The splice returns the plain count of the merged row.
TEST(KeptArcSplice, KeptArcsBelowTheLimitGoBeforeTheNewOnesOfTheirPart) {
  struct Case {
    const char* name;
    std::vector<ArcSpec> kept;
    std::uint32_t kept_plain;
    std::uint16_t limit;
    std::vector<ArcSpec> fresh;
    std::uint32_t fresh_plain;
    std::vector<std::uint32_t> row;
    std::uint32_t plain;
  };
  // In the first case the limit is 4: kept plain arcs 1 and 2 end at 2 and 3 and stay, 3 ends at 5
  // and goes; irregular 11 ends at 2 and stays, 12 ends at 6 and goes. With 21, 22 plain and 31
  // irregular among the new arcs, the row is 1, 2, 21, 22, 11, 31 with 4 plain. The second case
  // shows that an arc ending exactly at the limit is dropped.
  const std::vector<Case> cases = {
      {"plain and irregular on both sides", {{2, 1}, {3, 2}, {5, 3}, {2, 11}, {6, 12}}, 3, 4,
       {{4, 21}, {7, 22}, {5, 31}}, 2, {1, 2, 21, 22, 11, 31}, 4},
      {"nothing kept below the limit", {{4, 1}, {5, 11}}, 1, 4, {{4, 21}, {6, 31}}, 1, {21, 31}, 1},
      {"no new arcs", {{1, 1}, {3, 11}}, 1, 4, {}, 0, {1, 11}, 1},
      {"only irregular arcs kept", {{1, 11}, {2, 12}}, 0, 3, {{3, 21}}, 1, {21, 11, 12}, 1},
  };
  for (const Case& c : cases) {
    const std::vector<LatticeArc> kept = arcs_of(c.kept);
    std::vector<LatticeArc> out = arcs_of({{9, 99}});  // an earlier row's arc stays in front
    const std::vector<LatticeArc> fresh = arcs_of(c.fresh);
    out.insert(out.end(), fresh.begin(), fresh.end());
    // The argument 1 is the index in out where the new row begins, just behind the arc of the
    // earlier row.
    EXPECT_EQ(splice_kept_arcs(kept, c.kept_plain, c.limit, out, 1, c.fresh_plain), c.plain) << c.name;
    EXPECT_EQ(out.front().word, 99u) << c.name;
    EXPECT_EQ(words_of(out, 1), c.row) << c.name;
  }
}

}  // namespace
}  // namespace tavn
