// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_joined/reading_binding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/zh_lattice/lattice_sources.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;

// One edge of a parse made by hand; its segment is given whole.
struct EdgeSpec {
  std::uint16_t start = 0;
  std::uint16_t end = 0;
  // Given as text and turned into an inventory id by hand_parse, so the syllable has to exist in
  // the fixture's inventory.
  std::string syllable{};
  // Ignored when same_segment_as is set, which is why edges that share a segment leave it empty.
  InputSegment segment{};
  EdgeCorrection kind = EdgeCorrection::none;
  bool fuzzy = false;
  bool abbreviated = false;
  bool typo = false;
  std::optional<std::uint32_t> same_segment_as = std::nullopt;  // index of an earlier edge whose segment it shares
};

// Takes the usual fields first and the rare ones last, while the struct itself begins with the
// cross piece. The result serves both as a parse segment and as a trace piece, and its layout is
// always letters.
InputSegment seg(std::string text, std::uint64_t start, std::uint64_t end, SegmentKind kind = SegmentKind::syllable,
                 std::optional<CrossPiece> cross = std::nullopt) {
  return InputSegment{cross, std::move(text), start, end, ChineseInputLayout::letters, kind};
}

// Fixture for binding a chosen word's reading to the edges of a key parse. Tests build a parse by
// hand or from typed keys, give the arc and the trace of segments the word was chosen with, and
// check the readings that come back with their scores and marks. A hand-made parse allows edge
// combinations to be set one by one.
class ReadingBindingTest : public testdata::LatticeFixture {
 protected:
  // The nine-syllable word is in the lexicon on purpose: its refusal then comes from the number of
  // syllables and not from a missing word.
  void SetUp() override {
    build({{kNihao, 30, {"ni'hao"}},
           {kNi, 4, {"ni"}},
           {kHao, 5, {"hao"}},
           {kZhong, 6, {"zhong"}},
           {kZi, 2, {"zi"}},
           {"啊", 2, {"a"}},
           {"阿阿阿阿阿阿阿阿阿", 1, {"a'a'a'a'a'a'a'a'a"}}});
  }

  // A text missing from the inventory records a failure but does not stop the test, as fatal
  // GoogleTest assertions need a void function. The id returned is then one past the last
  // syllable.
  SyllableId syllable_id(std::string_view text) const {
    const auto& all = inventory().syllables;
    const auto found = std::find(all.begin(), all.end(), text);
    EXPECT_NE(found, all.end()) << text;
    return static_cast<SyllableId>(found - all.begin());
  }

  // Keys typed as their own letters, no separators; edges in the given order.
  KeyParse hand_parse(const std::string& keys, const std::vector<EdgeSpec>& specs, bool open_tail = false) const {
    KeyParse parse;
    parse.keys = keys;
    parse.input_len = keys.size();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Key i sits at raw offset i, so node numbers and raw key positions are the same in these
      // parses.
      parse.key_offsets.push_back(i);
      parse.exact.push_back(1);
    }
    std::vector<InputSegment> segments;
    std::vector<std::pair<std::size_t, SyllableEdge>> edges;
    for (std::size_t i = 0; i < specs.size(); ++i) {
      const EdgeSpec& s = specs[i];
      SyllableEdge edge;
      edge.start = s.start;
      edge.end = s.end;
      edge.syllable = syllable_id(s.syllable);
      edge.correction = s.kind;
      edge.fuzzy = s.fuzzy;
      edge.abbreviated = s.abbreviated;
      edge.typo = s.typo;
      if (s.same_segment_as) {
        // The number is used directly as an index into the segment list. It equals the index of
        // the earlier edge as long as no edge before that one shared a segment itself; the tests
        // here pass 0.
        edge.segment = *s.same_segment_as;
      } else {
        edge.segment = static_cast<std::uint32_t>(segments.size());
        segments.push_back(s.segment);
      }
      edges.emplace_back(i, edge);
    }
    // Each node refers to its edges as one contiguous range, so the edges must be ordered by
    // start. The stable sort keeps the given order among edges with the same start. Segment
    // numbers were assigned before and are not disturbed.
    std::stable_sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) { return a.second.start < b.second.start; });
    // One node more than there are keys, because an edge may end after the last key. That final
    // node has an empty range.
    parse.node_edges.assign(keys.size() + 1, EdgeRange{});
    for (std::size_t i = 0; i < edges.size(); ++i) parse.edges.push_back(edges[i].second);
    // Finds the half-open range of edges that start at each node. For "nihao" with edges 0-2 and
    // 2-5, node 0 gets {0, 1}, node 1 the empty {1, 1}, node 2 gets {1, 2}, and nodes 3 to 5 the
    // empty {2, 2}.
    for (std::size_t node = 0; node <= keys.size(); ++node) {
      std::uint32_t first = 0;
      while (first < parse.edges.size() && parse.edges[first].start < node) ++first;
      std::uint32_t end = first;
      while (end < parse.edges.size() && parse.edges[end].start == node) ++end;
      parse.node_edges[node] = {first, end};
    }
    parse.segments = SegmentList(std::move(segments));
    // Marks the keys as ending inside an unfinished syllable. Tests with an open tail pass no
    // edges, so a binding can only come from that tail.
    if (open_tail) parse.open_tail = OpenTail{0, {}};
    return parse;
  }

  SegmentText arc(std::string text, std::string reading, std::uint32_t word = 0) const {
    SegmentText a;
    a.text = std::move(text);
    a.reading = std::move(reading);
    a.word = word;
    return a;
  }

  // With no edits, a position in the selection's keys is the same position in the committed keys.
  static JoinedKeyMap same_keys(const std::string& keys) { return JoinedKeyMap{keys, keys, {}}; }

  // The result has two ways to say no: an error when the reading's shape or its source word is
  // unusable, and success with an empty list when no path of edges agrees with the trace. Tests
  // have to check for the right one.
  Result<std::vector<BoundReading>> bind(const KeyParse& parse, const SegmentText& a, const std::vector<InputTrace>& trace,
                                         std::uint64_t start = 0) {
    return bind_source_readings(handle_, parse, a, trace, 0, 0, start, {}, same_keys(parse.keys));
  }
};

TEST_F(ReadingBindingTest, ReadingsOfTheWrongShapeHaveNoBinding) {
  const KeyParse parse = hand_parse("nihao", {{0, 2, "ni", seg("ni", 0, 2)}, {2, 5, "hao", seg("hao", 2, 5)}});
  const std::vector<InputTrace> two = {seg("ni", 0, 2), seg("hao", 2, 5)};
  struct Case {
    const char* name;
    SegmentText arc;
    std::vector<InputTrace> trace;
  };
  // Nine equal pieces match the nine syllables in number, so this case cannot fail through a count
  // mismatch.
  const std::vector<InputTrace> nine(9, seg("a", 0, 1));
  // In the apostrophe cases the trace has a piece for the empty syllable as well: "ni''hao" splits
  // into three parts and gets three pieces. The refusal is therefore due to the empty part, and
  // the last two rows cover the count on its own.
  const Case cases[] = {
      {"nine syllables", arc("阿阿阿阿阿阿阿阿阿", "a'a'a'a'a'a'a'a'a"), nine},
      {"two apostrophes in a row", arc(kNihao, "ni''hao"), {seg("ni", 0, 2), seg("", 2, 2), seg("hao", 2, 5)}},
      {"leading apostrophe", arc(kNihao, "'ni'hao"), {seg("", 0, 0), seg("ni", 0, 2), seg("hao", 2, 5)}},
      {"trailing apostrophe", arc(kNihao, "ni'hao'"), {seg("ni", 0, 2), seg("hao", 2, 5), seg("", 5, 5)}},
      {"empty reading", arc(kNihao, ""), {seg("ni", 0, 2)}},
      {"fewer trace segments", arc(kNihao, "ni'hao"), {seg("ni", 0, 2)}},
      {"more trace segments", arc(kNihao, "ni'hao"), {seg("ni", 0, 2), seg("hao", 2, 5), seg("hao", 2, 5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bind(parse, c.arc, c.trace).error(), kNoCompleteBinding);
  }
  // The shape is fine here, two syllables and two pieces, but the word has no reading "ni'hai", so
  // the error is the one for a missing source.
  EXPECT_EQ(bind(parse, arc(kNihao, "ni'hai"), two).error(), kFrozenSourceGone);
  // The same parse and trace with the right reading do bind, which shows that the refusals above
  // come from the changed inputs. The ends are 2 and 5, with the unused slots left at zero.
  auto bound = bind(parse, arc(kNihao, "ni'hao"), two);
  ASSERT_TRUE(bound) << bound.error();
  ASSERT_EQ(bound->size(), 1u);
  EXPECT_TRUE(bound->front().exact);
  EXPECT_EQ(bound->front().ends, (std::array<std::uint16_t, 8>{2, 5}));
}

// Only the engine handle lacks Chinese data; the parse still comes from the fixture's inventory
// and would otherwise be usable.
TEST_F(ReadingBindingTest, WithoutChineseAssetsNothingBinds) {
  testdata::ImlxTables tables;
  tables.language = "mn_cyrl";
  tables.words = {"a"};
  tables.counts = {1};
  EngineHandle other = make_engine_handle(testdata::engine_from_tables(tables));
  const KeyParse parse = hand_parse("ni", {{0, 2, "ni", seg("ni", 0, 2)}});
  EXPECT_EQ(bind_source_readings(other, parse, arc(kNi, "ni"), {seg("ni", 0, 2)}, 0, 0, 0, {}, same_keys("ni")).error(),
            "joined choice requires Chinese assets");
}

// The keys stop inside the syllable, and the penalty is added to the word's prior. For "zh" read
// as "zhong" it is -2.0 - 6.0 = -8.0; for "z" read as "zi" it is -0.7 - 0.7 = -1.4.
TEST_F(ReadingBindingTest, AnOpenFinalSyllablePaysPerUntypedLetter) {
  set_prior(kZhong, "zhong", 0.5);
  set_prior(kZi, "zi", 0.25);
  struct Case {
    std::string keys;
    SegmentText arc;
    double penalty;
  };
  // Two keys: -2.0 for the open syllable, then 3 x -2.0 for "ong"; one key: -0.7, then 1 x -0.7.
  const Case cases[] = {{"zh", arc(kZhong, "zhong"), -2.0 + -2.0 * 3}, {"z", arc(kZi, "zi"), -0.7 + -0.7 * 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const KeyParse parse = hand_parse(c.keys, {}, true);
    // The trace must hold the very segment that an open tail produces, so it is made with the
    // engine's own functions from the first prefix found at node 0.
    const auto prefixes = syllable_at_key_position(inventory(), parse, 0);
    ASSERT_FALSE(prefixes.empty());
    const SharedSegment open = admit_open_layout_spans(parse, inventory(), 0, prefixes.front());
    auto bound = bind(parse, c.arc, {*open});
    ASSERT_TRUE(bound) << bound.error();
    ASSERT_EQ(bound->size(), 1u);
    const BoundReading& b = bound->front();
    EXPECT_EQ(b.score, lookup_prior_weight(engine_->chinese.get(), id(c.arc.text), c.arc.reading) + c.penalty);
    EXPECT_FALSE(b.exact);
    EXPECT_EQ(b.inexact, 2);
    // The syllable ends where the typed keys end: at 2 for "zh", not at 5, the length of "zhong".
    EXPECT_EQ(b.ends[0], c.keys.size());
    EXPECT_EQ(b.end, c.keys.size());
  }
}

// A fuzzy and a plain edge over the same segment lead to the same binding, so one result remains.
// "Larger" means nearer to zero: 0.0 wins over -1.05, and the exact mark comes with it.
TEST_F(ReadingBindingTest, EqualIdentitiesKeepTheLargerPenalty) {
  const EdgeSpec fuzzy{0, 2, "ni", seg("ni", 0, 2), EdgeCorrection::none, true};
  const EdgeSpec plain{0, 2, "ni", {}, EdgeCorrection::none, false, false, false, 0};
  const EdgeSpec fuzzy_shared{0, 2, "ni", {}, EdgeCorrection::none, true, false, false, 0};
  // Both edge orders are tried, so neither "first wins" nor "last wins" would pass. In each pair
  // the first edge brings the segment and the second refers to it by index 0.
  for (const auto& specs : {std::vector<EdgeSpec>{fuzzy, plain}, std::vector<EdgeSpec>{{plain.start, plain.end, "ni", seg("ni", 0, 2)}, fuzzy_shared}}) {
    const KeyParse parse = hand_parse("ni", specs);
    auto bound = bind(parse, arc(kNi, "ni"), {seg("ni", 0, 2)});
    ASSERT_TRUE(bound) << bound.error();
    ASSERT_EQ(bound->size(), 1u);
    EXPECT_EQ(bound->front().score, 0.0);
    EXPECT_TRUE(bound->front().exact);
  }
  // An abbreviated edge is a binding of its own: distinct identities come in identity order.
  const KeyParse parse = hand_parse("ni", {{0, 2, "ni", seg("ni", 0, 2), EdgeCorrection::none, false, true},
                                           {0, 2, "ni", {}, EdgeCorrection::none, true, false, false, 0}});
  auto bound = bind(parse, arc(kNi, "ni"), {seg("ni", 0, 2)});
  ASSERT_TRUE(bound) << bound.error();
  ASSERT_EQ(bound->size(), 2u);
  // The abbreviated edge was listed first but comes back second, so the results do not simply
  // follow the order of the edges.
  EXPECT_EQ(bound->at(0).score, -1.05);
  EXPECT_FALSE(bound->at(0).variant_seen);
  EXPECT_EQ(bound->at(1).score, -3.5);
  EXPECT_TRUE(bound->at(1).variant_seen);
  EXPECT_EQ(bound->at(1).inexact, 1);
}

// No prior is set for this word, so the score is the penalty alone. Penalties add up: fuzzy, typo
// and transposition together give -1.05 - 4.5 - 4.5 = -10.05. The transposition sets the special
// mark and the typo the corrected mark, independently of each other.
TEST_F(ReadingBindingTest, EdgePenaltiesAndMarks) {
  struct Case {
    const char* name;
    EdgeSpec edge;
    double penalty;
    bool special;
    bool corrected;
  };
  const Case cases[] = {
      {"typo", {0, 2, "ni", seg("ni", 0, 2), EdgeCorrection::none, false, false, true}, -4.5, false, true},
      {"transposition", {0, 2, "ni", seg("ni", 0, 2), EdgeCorrection::transposition}, -4.5, true, false},
      {"fuzzy typo transposition", {0, 2, "ni", seg("ni", 0, 2), EdgeCorrection::transposition, true, false, true},
       -1.05 + -4.5 + -4.5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bound = bind(hand_parse("ni", {c.edge}), arc(kNi, "ni"), {seg("ni", 0, 2)});
    ASSERT_TRUE(bound) << bound.error();
    ASSERT_EQ(bound->size(), 1u);
    // EXPECT_EQ compares doubles exactly, so the table writes a combined penalty as a sum of its
    // parts, not as a rounded total.
    EXPECT_EQ(bound->front().score, c.penalty);
    EXPECT_EQ(bound->front().special_seen, c.special);
    EXPECT_EQ(bound->front().corrected_seen, c.corrected);
    EXPECT_FALSE(bound->front().exact);
  }
}

// The bindings map a selection number and a trace pair to a parse pair, and no two keys may share
// a parse pair. The map is passed through successive calls, so each result depends on what matched
// before.
TEST_F(ReadingBindingTest, CrossPairsBindOnceEachWay) {
  const CrossPiece head{1, CrossSide::head};
  const CrossPiece tail{1, CrossSide::tail};
  const CrossPiece trace_head{7, CrossSide::head};
  const CrossPiece trace_tail{7, CrossSide::tail};
  const JoinedKeyMap keys = same_keys("nihao");
  CrossBindings bindings;
  EXPECT_TRUE(trace_segment_matches(seg("ni", 0, 2, SegmentKind::corrected, head), seg("ni", 0, 2, SegmentKind::corrected, trace_head),
                                    0, 3, bindings, keys));
  // Selection 3 with trace pair 7 is now tied to parse pair 1; pair numbers need not be equal on
  // the two sides.
  EXPECT_EQ(bindings, (CrossBindings{{{3, 7}, 1}}));
  // The tail of the same trace pair lands on the same parse pair only.
  EXPECT_TRUE(trace_segment_matches(seg("hao", 2, 5, SegmentKind::corrected, tail), seg("hao", 2, 5, SegmentKind::corrected, trace_tail),
                                    0, 3, bindings, keys));
  EXPECT_FALSE(trace_segment_matches(seg("hao", 2, 5, SegmentKind::corrected, CrossPiece{2, CrossSide::tail}),
                                     seg("hao", 2, 5, SegmentKind::corrected, trace_tail), 0, 3, bindings, keys));
  // Parse pair 1 is taken: another trace pair, or the same pair of another selection, cannot have it.
  EXPECT_FALSE(trace_segment_matches(seg("hao", 2, 5, SegmentKind::corrected, tail),
                                     seg("hao", 2, 5, SegmentKind::corrected, CrossPiece{8, CrossSide::tail}), 0, 3, bindings, keys));
  EXPECT_FALSE(trace_segment_matches(seg("hao", 2, 5, SegmentKind::corrected, tail), seg("hao", 2, 5, SegmentKind::corrected, trace_tail),
                                     0, 4, bindings, keys));
  // The refused attempts added nothing, and the matching tail reused the entry its head had made.
  EXPECT_EQ(bindings.size(), 1u);
  // Sides must agree, and a link only matches a link.
  CrossBindings fresh;
  // A new map is used so that these refusals are due to the pieces themselves and not to an
  // earlier binding.
  EXPECT_FALSE(trace_segment_matches(seg("ni", 0, 2, SegmentKind::corrected, tail), seg("ni", 0, 2, SegmentKind::corrected, trace_head),
                                     0, 0, fresh, keys));
  EXPECT_FALSE(trace_segment_matches(seg("ni", 0, 2), seg("ni", 0, 2, SegmentKind::syllable, trace_head), 0, 0, fresh, keys));
  EXPECT_FALSE(trace_segment_matches(seg("ni", 0, 2, SegmentKind::syllable, head), seg("ni", 0, 2), 0, 0, fresh, keys));
  EXPECT_TRUE(fresh.empty());
}

// The first edge is a transposition, which already counts as special. A cross head after it ends
// the path, while a cross tail in the same place is accepted.
TEST_F(ReadingBindingTest, ACrossHeadCannotFollowAnotherSpecialEdge) {
  const CrossPiece head{1, CrossSide::head};
  const CrossPiece tail{1, CrossSide::tail};
  const std::vector<InputTrace> trace = {seg("ni", 0, 2, SegmentKind::corrected), seg("hao", 2, 5, SegmentKind::corrected, CrossPiece{4, CrossSide::head})};
  // Only the correction and the cross piece of the second edge vary; keys, syllables and ranges
  // stay the same in both parses.
  const auto parse_with = [&](EdgeCorrection second, CrossPiece piece) {
    return hand_parse("nihao", {{0, 2, "ni", seg("ni", 0, 2, SegmentKind::corrected), EdgeCorrection::transposition},
                                {2, 5, "hao", seg("hao", 2, 5, SegmentKind::corrected, piece), second}});
  };
  auto after_head = bind(parse_with(EdgeCorrection::cross_head, head), arc(kNihao, "ni'hao"), trace);
  ASSERT_TRUE(after_head) << after_head.error();
  // Text, range and side all agree with the trace here, so the empty result comes from the rule
  // about special edges. It is an empty success, not an error.
  EXPECT_TRUE(after_head->empty());
  std::vector<InputTrace> tail_trace = trace;
  // The trace has to change sides together with the parse, otherwise the pieces would already fail
  // to match on their sides.
  tail_trace[1].cross = CrossPiece{4, CrossSide::tail};
  auto after_tail = bind(parse_with(EdgeCorrection::cross_tail, tail), arc(kNihao, "ni'hao"), tail_trace);
  ASSERT_TRUE(after_tail) << after_tail.error();
  ASSERT_EQ(after_tail->size(), 1u);
  // The key is selection 0 with trace pair 4, and the value is parse pair 1.
  EXPECT_EQ(after_tail->front().cross_bindings, (CrossBindings{{{0, 4}, 1}}));
  EXPECT_FALSE(after_tail->front().cross_head_seen);
}

// An edit pairs a range of the selection's keys with the range that replaced it. {0, 1, 0, 0}
// turns the one key x into nothing, so everything behind it moves back by one.
TEST_F(ReadingBindingTest, KeyRangeEditsMapTheTraceOntoTheCommittedKeys) {
  // The selection typed "xnihao"; the committed keys dropped the x.
  const JoinedKeyMap dropped{"xnihao", "nihao", {{0, 1, 0, 0}}};
  CrossBindings bindings;
  // "ni" at 1-3 in the selection lies at 0-2 in the committed keys. The next check, with the
  // positions left unmoved, must fail.
  EXPECT_TRUE(trace_segment_matches(seg("ni", 0, 2), seg("ni", 1, 3), 0, 0, bindings, dropped));
  EXPECT_FALSE(trace_segment_matches(seg("ni", 1, 3), seg("ni", 1, 3), 0, 0, bindings, dropped));
  // Over the edit only the range is checked, with apostrophes allowed around the segment.
  const JoinedKeyMap apostrophe{"xnihao", "'nihao", {{0, 1, 0, 1}}};
  // The trace piece "xni" covers the edited key, so the texts may differ. Its range 0-3 also takes
  // in the apostrophe at 0, which the segment 1-3 may leave out; a segment 2-3 would leave out the
  // letter n as well and is refused.
  EXPECT_TRUE(trace_segment_matches(seg("ni", 1, 3), seg("xni", 0, 3), 0, 0, bindings, apostrophe));
  EXPECT_FALSE(trace_segment_matches(seg("ni", 2, 3), seg("xni", 0, 3), 0, 0, bindings, apostrophe));
  // A trace past the joined keys, or reversed, never matches.
  EXPECT_FALSE(trace_segment_matches(seg("hao", 2, 5), seg("hao", 4, 7), 0, 0, bindings, dropped));
  // The end lies before the start, so there is no range to map.
  EXPECT_FALSE(trace_segment_matches(seg("hao", 2, 5), seg("hao", 3, 1), 0, 0, bindings, dropped));
  // The offset is the largest 64-bit value. Added with wraparound, 1 and 2 would become 0 and 1
  // and look like a normal range inside the keys.
  EXPECT_FALSE(trace_segment_matches(seg("hao", 2, 5), seg("hao", 1, 2), ~std::uint64_t{0}, 0, bindings, dropped));
  EXPECT_TRUE(bindings.empty());
}

// Node numbers are 16 bits wide, so 65535 is the last one that fits. The open syllable starts
// there and would end at 65536, which would wrap to 0, so the call has to report an error.
TEST_F(ReadingBindingTest, MoreThan65535RawKeysExceedTheNodeRange) {
  const std::string keys(65536, 'a');
  const KeyParse parse = hand_parse(keys, {}, true);
  // Makes sure that a syllable can begin at the last key; without this the error below could have
  // another cause.
  ASSERT_FALSE(syllable_at_key_position(inventory(), parse, 65535).empty());
  const SharedSegment open = admit_open_layout_spans(parse, inventory(), 65535, "a");
  auto bound = bind_source_readings(handle_, parse, arc("啊", "a"), {*open}, 0, 0, 65535, {}, same_keys(keys));
  EXPECT_EQ(bound.error(), kJoinedRangeExceeded);
}

// Runs parses made by the real parser, with a prior of 1.25 on the word. "nihao" costs nothing,
// "nh" costs 3.5 for each of its two abbreviated syllables and ends at -5.75, and "lihao" costs
// 1.05 for reading l as n.
TEST_F(ReadingBindingTest, RealParsesOfTypedKeys) {
  set_prior(kNihao, "ni'hao", 1.25);
  struct Case {
    const char* keys;
    FuzzyMask fuzzy;
    double penalty;
    std::uint8_t inexact;
  };
  // Letter keys are no exact-letter keys of the layout: a syllable of two letters or more over
  // them is marked, an abbreviation is marked as such instead.
  const Case cases[] = {{"nihao", 0, 0.0, 2}, {"nh", 0, -3.5 * 2, 1}, {"lihao", fuzzy_bits::n_l, -1.05, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const KeyParse parse = this->parse(c.keys, c.fuzzy);
    // The native trace: the parse's own segments along ni then hao, each the longest edge.
    std::vector<InputTrace> trace;
    std::uint16_t node = 0;
    for (const std::string_view syllable : {"ni", "hao"}) {
      // Several edges for one syllable can leave the same node. Taking the longest builds the
      // trace from the fullest spelling, and the strict comparison keeps the first of equally long
      // ones.
      const SyllableEdge* longest = nullptr;
      for (const SyllableEdge& edge : parse.edges_from(node)) {
        if (inventory().syllables[edge.syllable] == syllable && (longest == nullptr || edge.end > longest->end)) {
          longest = &edge;
        }
      }
      ASSERT_NE(longest, nullptr) << syllable;
      trace.push_back(parse.segments[longest->segment]);
      // The next syllable is looked up where this one ended, so the pieces join up without a gap.
      node = longest->end;
    }
    auto bound = bind(parse, arc(kNihao, "ni'hao"), trace);
    ASSERT_TRUE(bound) << bound.error();
    ASSERT_EQ(bound->size(), 1u);
    const BoundReading& b = bound->front();
    EXPECT_EQ(b.score, 1.25 + c.penalty);
    EXPECT_EQ(b.inexact, c.inexact);
    // The exact flag follows the penalty and not the inexact mark: "nihao" is exact although its
    // mark is 2.
    EXPECT_EQ(b.exact, c.penalty == 0.0);
    EXPECT_EQ(b.end, parse.node_count());
    EXPECT_EQ(b.word, id(kNihao));
    EXPECT_EQ(*b.reading, "ni'hao");
    ASSERT_EQ(b.segments->size(), 2u);
    EXPECT_EQ(b.segments->at(0), trace[0]);
    // A trace of other keys does not bind.
    std::vector<InputTrace> moved = trace;
    // Moving only the start leaves the text and the end alone, so this shows that positions must
    // agree too. The answer is an empty list, not an error.
    moved[1].start += 1;
    auto none = bind(parse, arc(kNihao, "ni'hao"), moved);
    ASSERT_TRUE(none) << none.error();
    EXPECT_TRUE(none->empty());
  }
}

// The word is found again by its text and reading. The stored number contributes only bit 31,
// which decides whether the lexicon or the learned readings are searched.
TEST_F(ReadingBindingTest, FrozenLookupFindsTheCurrentWord) {
  // The arc carries 12345 as its word number, and the lookup still returns the current id.
  EXPECT_EQ(*frozen_choice_lookup(handle_, arc(kNihao, "ni'hao", 12345)), id(kNihao));
  EXPECT_EQ(frozen_choice_lookup(handle_, arc(kNihao, "ni'ha")).error(), kFrozenSourceGone);
  EXPECT_EQ(frozen_choice_lookup(handle_, arc("您好", "nin'hao")).error(), kFrozenSourceGone);
  // With bit 31 set, the same number refers to a user word, so the lexicon's reading does not
  // admit it.
  EXPECT_FALSE(reading_admits_word(id(kNihao) | kUserWordBit, "ni'hao", handle_));

  UserLayer& layer = engine_layer_make_mut(handle_.layer);
  layer.reading_table.rows = {UserWordRow{"甲", {{"jia", 1.0}}, 0.0}, UserWordRow{"您好", {{"nin'hao", 1.0}}, 0.0}};
  // The rows were assigned directly, so the table is indexed again before any lookup; the same is
  // done after each later assignment.
  reindex_user_words(layer.reading_table);
  // The lattice numbers user arcs by the learned readings' rows; the user-word table's own order
  // (or its lack of the word) does not count.
  layer.user_words.rows = {UserWordRow{"您好", {{"nin'hao", 1.0}}, 0.0}};
  reindex_user_words(layer.user_words);
  // The expected row is 1, the word's place in reading_table after 甲. In user_words it sits at row
  // 0, so taking the number from there would give a different result.
  EXPECT_EQ(*frozen_choice_lookup(handle_, arc("您好", "nin'hao", kUserWordBit)), 1u | kUserWordBit);
  // Now the word exists in user_words alone, and the lookup must still report its source as gone.
  layer.user_words.rows = {UserWordRow{"乙", {{"yi", 1.0}}, 0.0}};
  reindex_user_words(layer.user_words);
  EXPECT_EQ(frozen_choice_lookup(handle_, arc("乙", "yi", kUserWordBit)).error(), kFrozenSourceGone);
  EXPECT_EQ(frozen_choice_lookup(handle_, arc("您好", "ning'hao", kUserWordBit)).error(), kFrozenSourceGone);
  // Without bit 31 the lexicon is asked, which lacks the word.
  EXPECT_EQ(frozen_choice_lookup(handle_, arc("您好", "nin'hao")).error(), kFrozenSourceGone);
}

// All 450 words share the reading "zi", so a lookup that stopped after a limited number of them
// would miss the later ones.
TEST_F(ReadingBindingTest, AReadingSharedByManyWordsAdmitsEachOfThem) {
  // More words under one reading than a candidate list reads.
  std::vector<testdata::LatticeWord> words;
  for (int i = 0; i < 450; ++i) words.push_back({"字" + std::to_string(1000 + i), 1, {"zi"}});
  build(words);
  // Tests the first and the last word and the two on either side of position 400. Both the direct
  // check and the lookup by text must reach each of them.
  for (int i : {0, 399, 400, 449}) {
    const std::string text = "字" + std::to_string(1000 + i);
    EXPECT_TRUE(reading_admits_word(id(text), "zi", handle_)) << text;
    EXPECT_EQ(*frozen_choice_lookup(handle_, arc(text, "zi")), id(text));
  }
}

}  // namespace
}  // namespace tavn
