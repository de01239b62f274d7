// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn {
namespace {

class SegmentLinksTest : public ::testing::Test {
 protected:
  const InputSegment* segment(const std::string& text) {
    // Links refer to segments by address, so the deque matters: adding a segment leaves the
    // earlier ones in place.
    InputSegment& s = segments_.emplace_back();
    s.text = text;
    return &s;
  }

  std::vector<std::string> texts(SegmentChain chain) {
    std::vector<std::string> out;
    for (const InputSegment* s : segment_list(chain, storage_)) out.push_back(s->text);
    return out;
  }

  std::deque<InputSegment> segments_;
  RowStorage storage_;
};

TEST_F(SegmentLinksTest, ChainsShareTheirPrefixAndListInPathOrder) {
  SegmentLinks links;
  // A null chain is the empty path, and extending it starts a new chain.
  EXPECT_TRUE(segment_list(nullptr, storage_).empty());
  const SegmentChain ni = links.extend(nullptr, segment("ni"));
  const SegmentChain nihao = links.extend(ni, segment("hao"));
  // Extending ni a second time branches the path: nihao must still list ni, hao afterwards.
  const SegmentChain nihai = links.extend(ni, segment("hai"));
  const SegmentChain nihaoma = links.extend(nihao, segment("ma"));
  struct Case {
    SegmentChain chain;
    std::vector<std::string> texts;
  };
  for (const Case& c : std::vector<Case>{{ni, {"ni"}},
                                         {nihao, {"ni", "hao"}},
                                         {nihai, {"ni", "hai"}},
                                         {nihaoma, {"ni", "hao", "ma"}}}) {
    EXPECT_EQ(texts(c.chain), c.texts);
    EXPECT_EQ(c.chain->count, c.texts.size());
  }
  // Comparing addresses shows that both branches share the one ni link, which equal texts alone
  // would not prove.
  EXPECT_EQ(nihao->previous, ni);
  EXPECT_EQ(nihai->previous, ni);
}

TEST_F(SegmentLinksTest, ClearReusesTheStoreAndTheNextRowStartsAfresh) {
  SegmentLinks links;
  const InputSegment* held = segment("ni");
  // The first pass adds one link; each of the other 999 adds two, a new head and a link onto it,
  // giving 1 + 2 * 999 = 1999.
  for (int i = 0; i < 1000; ++i) links.extend(i == 0 ? nullptr : links.extend(nullptr, held), held);
  EXPECT_EQ(links.size(), 1999u);
  links.clear();
  EXPECT_EQ(links.size(), 0u);
  const SegmentChain again = links.extend(nullptr, segment("a"));
  // The list must hold just a and b, with nothing from the ni chains built before the clear.
  EXPECT_EQ(texts(links.extend(again, segment("b"))), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(links.size(), 2u);
}

}  // namespace
}  // namespace tavn
