#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn {
namespace {

SharedSegment segment(const std::string& text) {
  auto s = std::make_shared<InputSegment>();
  s->text = text;
  return s;
}

std::vector<std::string> texts(SegmentChain chain) {
  std::vector<std::string> out;
  const auto list = segment_list(chain);
  for (const SharedSegment& s : *list) out.push_back(s->text);
  return out;
}

TEST(SegmentLinks, ChainsShareTheirPrefixAndListInPathOrder) {
  SegmentLinks links;
  EXPECT_TRUE(segment_list(nullptr)->empty());
  const SegmentChain ni = links.extend(nullptr, segment("ni"));
  const SegmentChain nihao = links.extend(ni, segment("hao"));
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
  EXPECT_EQ(nihao->previous, ni);
  EXPECT_EQ(nihai->previous, ni);
}

TEST(SegmentLinks, ClearLetsGoOfTheSegmentsAndTheNextRowStartsAfresh) {
  SegmentLinks links;
  const SharedSegment held = segment("ni");
  for (int i = 0; i < 1000; ++i) links.extend(i == 0 ? nullptr : links.extend(nullptr, held), held);
  EXPECT_EQ(links.size(), 1999u);
  EXPECT_GT(held.use_count(), 1000);
  links.clear();
  EXPECT_EQ(links.size(), 0u);
  EXPECT_EQ(held.use_count(), 1);
  const SegmentChain again = links.extend(nullptr, segment("a"));
  EXPECT_EQ(texts(links.extend(again, segment("b"))), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(links.size(), 2u);
}

}  // namespace
}  // namespace tavn
