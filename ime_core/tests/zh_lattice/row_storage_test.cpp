// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/row_storage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ime_core/zh_lattice/lattice_arc.h"
#include "ime_core/zh_lattice/stable_runs.h"

namespace tavn {
namespace {

InputSegment segment(std::string text) {
  InputSegment s;
  s.text = std::move(text);
  return s;
}

SegmentList list_of(std::vector<std::string> texts) {
  std::vector<InputSegment> segments;
  for (std::string& text : texts) segments.push_back(segment(std::move(text)));
  return SegmentList(std::move(segments));
}

TEST(StableRunsTest, RunsStayInPlaceWhateverIsAppendedAfter) {
  StableRuns<int> runs;
  struct Placed {
    std::span<int> run;
    int value;
  };
  std::vector<Placed> placed;
  // Sizes around and beyond the block sizes: a run never splits, a long one gets a block of its own.
  for (const std::size_t n : {1, 255, 2, 300, 70000, 0, 5, 65536, 3}) {
    const std::span<int> run = runs.append(n);
    for (int& x : run) x = static_cast<int>(placed.size()) + 1;
    placed.push_back({run, static_cast<int>(placed.size()) + 1});
  }
  for (const Placed& p : placed) {
    for (const int x : p.run) ASSERT_EQ(x, p.value);
    if (!p.run.empty()) {
      EXPECT_TRUE(runs.holds(p.run.data() + p.run.size() - 1));
    }
  }
  const int elsewhere = 0;
  EXPECT_FALSE(runs.holds(&elsewhere));
  // Cleared, the store places runs in its blocks again from the first on.
  runs.clear();
  const std::span<int> again = runs.append(4);
  EXPECT_EQ(again.data(), placed.front().run.data());
  EXPECT_TRUE(runs.holds(placed[4].run.data()));  // the long run's block waits for reuse
  EXPECT_EQ(runs.append(300).data(), placed[2].run.data());  // too long for the first: the second, from its start
}

TEST(RowStorageTest, KeepsParseSegmentsOnceAndOnlyItsOwnMadeSegments) {
  auto storage = std::make_unique<RowStorage>();
  std::weak_ptr<const InputSegment> parse_segment;
  std::weak_ptr<const InputSegment> made_segment;
  const InputSegment* made = nullptr;
  {
    const SegmentList parse = list_of({"ni", "hao"});
    parse_segment = parse.share(1);
    const long before = parse_segment.use_count();
    storage->hold(parse);
    storage->hold(parse);  // the same list twice is held once
    EXPECT_EQ(parse_segment.use_count(), before + 1);
    EXPECT_TRUE(storage->keeps(&parse[0]));
    auto tail = std::make_shared<const InputSegment>(segment("zh"));
    made_segment = tail;
    made = storage->hold(std::move(tail));
    EXPECT_TRUE(storage->keeps(made));
  }
  EXPECT_FALSE(parse_segment.expired());
  EXPECT_FALSE(made_segment.expired());
  const InputSegment* kept = parse_segment.lock().get();
  const InputSegment elsewhere;
  EXPECT_FALSE(storage->keeps(&elsewhere));

  // A resumed row's storage keeps the last row's parse segments but not its unfinished tails.
  RowStorage next;
  std::vector<const InputSegment*> read = {made, kept};
  next.hold_segments_of(*storage, read);
  EXPECT_TRUE(next.keeps(kept));
  EXPECT_FALSE(next.keeps(made));
  storage.reset();
  EXPECT_FALSE(parse_segment.expired());
  EXPECT_TRUE(made_segment.expired());
  EXPECT_EQ(kept->text, "hao");
}

TEST(RowStorageTest, AResumedRowKeepsOnlyTheParsesItsArcsAndPathsRead) {
  // One parse per key typed and per letter tried ahead: a row that held every parse of the row it
  // resumed would keep all of them until the composition ends.
  std::vector<SegmentList> parses;
  std::vector<std::weak_ptr<const InputSegment>> watched;
  RowStorage last;
  for (int key = 0; key < 6; ++key) {
    parses.push_back(list_of({"a", "b", "c"}));
    watched.push_back(parses.back().share(0));
    last.hold(parses.back());
  }
  // The first of one parse, the last of another, and a segment of no parse the row keeps.
  const InputSegment outside;
  std::vector<const InputSegment*> read = {&parses[4][2], &outside, &parses[1][0], &parses[4][0]};
  RowStorage next;
  next.hold_segments_of(last, read);
  EXPECT_TRUE(next.keeps(&parses[1][0]));
  EXPECT_TRUE(next.keeps(&parses[4][2]));
  EXPECT_FALSE(next.keeps(&outside));
  last = RowStorage();
  parses.clear();
  for (std::size_t key = 0; key < watched.size(); ++key) {
    EXPECT_EQ(watched[key].expired(), key != 1 && key != 4) << "parse " << key;
  }
}

TEST(RowStorageTest, ArcsFromElsewhereMoveInSharingOneCopyPerListAndSpelling) {
  const SegmentList parse = list_of({"ni", "hao", "ma"});
  RowStorage last;
  last.hold(parse);
  const std::span<const InputSegment*> nihao = last.place_pieces(2);
  nihao[0] = &parse[0];
  nihao[1] = &parse[1];
  const std::string_view spelled = last.keep_text("ni'hao");
  RowStorage storage;
  std::vector<const InputSegment*> read(nihao.begin(), nihao.end());
  storage.hold_segments_of(last, read);
  const std::span<const InputSegment*> ma = storage.place_pieces(1);
  ma[0] = &parse[2];
  const std::string_view own = storage.keep_text("ma");

  std::vector<LatticeArc> arcs(4);
  arcs[0].segments = nihao;  // taken from the last row, with arcs[1]
  arcs[1].segments = nihao;
  arcs[0].text = spelled;
  arcs[1].text = spelled;
  arcs[2].segments = ma;  // already its own
  arcs[2].text = own;
  move_arcs_into(arcs, storage);

  EXPECT_NE(arcs[0].segments.data(), nihao.data());
  EXPECT_TRUE(storage.holds(arcs[0].segments));
  ASSERT_EQ(arcs[0].segments.size(), 2u);
  EXPECT_EQ(arcs[0].segments[0], &parse[0]);
  EXPECT_EQ(arcs[0].segments[1], &parse[1]);
  EXPECT_EQ(arcs[1].segments.data(), arcs[0].segments.data());
  EXPECT_EQ(arcs[2].segments.data(), ma.data());
  EXPECT_TRUE(arcs[3].segments.empty());

  EXPECT_NE(arcs[0].text.data(), spelled.data());
  EXPECT_TRUE(storage.holds(arcs[0].text));
  EXPECT_EQ(arcs[0].text, "ni'hao");
  EXPECT_EQ(arcs[1].text.data(), arcs[0].text.data());
  EXPECT_EQ(arcs[2].text.data(), own.data());
  EXPECT_EQ(arcs[3].text.data(), nullptr);  // no reading stays no reading
}

}  // namespace
}  // namespace tavn
