// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/lead_assembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "zh_candidates/realtime_candidates.h"
#include "ime_core/overlay/overlay_candidates.h"
#include "ime_core/realtime_product/lead_collector.h"

namespace tavn {
namespace {

using testdata::sentence_candidate;
using testdata::whole_candidate;
using testdata::with_readings;

// Keys as the parse holds them; an apostrophe typed after a key is an apostrophe position.
KeyParse parse_of(std::string_view raw) {
  KeyParse parse;
  for (char c : raw) {
    if (c == '\'') {
      // A boundary is the number of keys before the apostrophe: "n'h" gives the keys "nh" and
      // boundary 1. A leading apostrophe has no key before it and leaves no boundary.
      if (!parse.keys.empty()) parse.boundaries.insert(parse.keys.size());
    } else {
      parse.keys.push_back(c);
    }
  }
  // The raw length counts apostrophes, so "n'h" has input_len 3 although keys holds 2.
  parse.input_len = raw.size();
  return parse;
}

std::vector<std::string> texts_of(const std::vector<LeadItem>& items) {
  std::vector<std::string> texts;
  for (const LeadItem& item : items) texts.push_back(item.display.text);
  return texts;
}

SharedSegment piece(std::string text, std::uint64_t start, std::uint64_t end,
                    std::optional<CrossSide> cross = std::nullopt) {
  InputSegment segment;
  segment.text = std::move(text);
  segment.start = start;
  segment.end = end;
  if (cross) segment.cross = CrossPiece{0, *cross};
  return std::make_shared<const InputSegment>(std::move(segment));
}

SpellingPieces pieces(std::vector<SharedSegment> list) {
  static RowStorage storage;  // holds the pieces of every test for the program's life
  // The returned span holds raw pointers. The storage takes over the shared owners, so the pieces
  // outlive the list passed in.
  const std::span<const InputSegment*> out = storage.place_pieces(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) out[i] = storage.hold(std::move(list[i]));
  return out;
}

GateOutcome gate_of(std::vector<RealtimeCandidate> anchors, std::uint8_t required = kFlagBit0Either) {
  GateOutcome gate;
  for (const RealtimeCandidate& anchor : anchors) gate.anchor_texts.insert(anchor.display.text);
  if (!anchors.empty()) gate.chosen = anchors.front();
  // The move comes after the two steps above because both still read the anchors. With an empty
  // list, chosen stays unset and anchor_texts stays empty.
  gate.anchors = std::move(anchors);
  gate.required_flag_bit0 = required;
  return gate;
}

// Fills the tables of a RealtimeState by hand, without running a search, so that a test controls
// the rank, flags and arcs of every candidate. Scores point to first-word arcs by index, and arcs
// share their index with their list of pieces. The helpers below keep those tables in step.
class LeadAssemblyTest : public testdata::LatticeFixture {
 public:
  void SetUp() override {
    build({{"你好", 30, {"ni'hao", ";nh"}}, {"拟好", 3, {"ni'hao", ";nh"}}, {"好", 5, {"hao"}}, {"你", 4, {"ni"}}});
    state_.engine = handle_;
    state_.graph = graph_;
    // Whole candidates made by hand all read this first word, sentences this span arc.
    any_first_word_ = first_word("词", "ci", 2, pieces({piece("ci", 0, 2)}));
    // This takes index 0 of the span arcs, which is why plain sentence candidates in the tests
    // have the arc path {0}.
    span_arc("词", pieces({piece("ci", 0, 2)}));
  }

  // A first-word arc and its score entry; the index of the entry.
  std::uint64_t first_word(std::string text, std::string reading, std::int32_t raw_end, SpellingPieces list) {
    WordGraphArc arc;
    // The arc keeps a view of the string. Appending to a deque leaves existing elements in place,
    // so earlier views stay valid; a growing vector would move short strings and break them.
    arc.text = texts_.emplace_back(std::move(text));
    arc.reading = texts_.emplace_back(std::move(reading));
    arc.raw_end = raw_end;
    // The ordinal is read before the push, so it equals the index the arc is about to get. The
    // pieces are pushed in the same call and land at that index too.
    arc.ordinal = state_.first_word_arcs.size();
    state_.first_word_arcs.push_back(arc);
    state_.first_word_segments.push_back(std::move(list));
    state_.first_word_scores.push_back({arc.ordinal, -1.0});
    return state_.first_word_scores.size() - 1;
  }

  std::uint64_t span_arc(std::string text, SpellingPieces list) {
    WordGraphArc arc;
    arc.text = texts_.emplace_back(std::move(text));
    // Graph arcs and span_segments grow together here, so one ordinal finds both the arc and its
    // pieces.
    arc.ordinal = graph_->arcs.size();
    graph_->arcs.push_back(arc);
    state_.span_segments.push_back(std::move(list));
    return arc.ordinal;
  }

  // All candidates made here share one valid first-word entry, so a test can vary text, rank and
  // flags without preparing arcs of its own.
  RealtimeCandidate whole(std::string text, double rank, std::uint8_t flags = 0) {
    return whole_candidate(std::move(text), rank, any_first_word_, flags);
  }

  static PartialCandidate partial(std::string text, std::uint8_t flags = 0, bool alternate = false,
                                  double ui_score = 0.5) {
    PartialCandidate p;
    p.display.text = std::move(text);
    p.display.ui_score = ui_score;
    p.display.key_count = 2;
    // Unpacks the low four bits: flags 1 sets only flag_bits[0], the bit that the gate's
    // required_flag_bit0 is about.
    for (std::size_t i = 0; i < 4; ++i) p.flag_bits[i] = (flags >> i & 1u) != 0;
    p.alternate = alternate;
    return p;
  }

  static RealtimeQuery query_of(std::string_view keys) {
    RealtimeQuery query;
    query.keys = keys;
    query.desired_count = 100;
    return query;
  }

  Result<std::vector<LeadItem>> build_leads_for(std::string_view raw, GateOutcome gate, std::uint64_t limit = 101,
                                                const CancelFlag* cancel = nullptr) {
    const KeyParse parse = parse_of(raw);
    // One parse fills both parse arguments, while raw still has the typed apostrophes. build_leads
    // moves the partial candidates out of state_, so a test that builds twice must set them again.
    return build_leads(state_, parse, raw, parse, query_of(raw), std::move(gate), limit, cancel);
  }

  std::vector<std::string> built_texts(std::string_view raw, GateOutcome gate, std::uint64_t limit = 101) {
    auto built = build_leads_for(raw, std::move(gate), limit);
    if (!built) {
      // A failed build is recorded and gives an empty list, so the test goes on and its comparison
      // with the expected texts fails as well.
      ADD_FAILURE() << built.error();
      return {};
    }
    return texts_of(*built);
  }

  std::deque<std::string> texts_;  // arc texts are views
  std::shared_ptr<WordGraph> graph_ = std::make_shared<WordGraph>();
  RealtimeState state_;
  std::uint64_t any_first_word_ = 0;
};

TEST_F(LeadAssemblyTest, WithoutAnchorsOnlyPartialsLeadInTheirGroups) {
  state_.partial_candidates.push_back(partial("甲一", 0, true));
  state_.partial_candidates.push_back(partial("旗子", 1, true));  // flag bit 0 with the gate closed
  for (const char* text : {"甲二", "甲三"}) state_.partial_candidates.push_back(partial(text, 0, true));
  state_.partial_candidates.push_back(partial("其他"));
  for (const char* text : {"甲四", "甲五"}) state_.partial_candidates.push_back(partial(text, 0, true));
  std::vector<std::string> singles;
  for (int i = 0; i < 21; ++i) {
    // U+4E00 is E4 B8 80 in UTF-8. Adding at most 20 to the last byte gives 0x94, still a
    // continuation byte, so every string is one valid character.
    singles.push_back(std::string("\xe4\xb8") + static_cast<char>(0x80 + i));  // U+4E00 on
    state_.partial_candidates.push_back(partial(singles.back()));
  }

  auto built = build_leads_for("xq", gate_of({}, kFlagBit0Clear));
  ASSERT_TRUE(built) << built.error();
  // Four alternates lead and twenty single characters follow. What is left over keeps its input
  // order: 其他 was pushed before 甲五, and both before the twenty-first character. 旗子 is missing
  // because its flag is set while the gate asks for it clear.
  std::vector<std::string> want = {"甲一", "甲二", "甲三", "甲四"};
  want.insert(want.end(), singles.begin(), singles.begin() + 20);
  want.insert(want.end(), {"其他", "甲五", singles[20], "xq"});
  EXPECT_EQ(texts_of(*built), want);
  // The build consumed the partials, so the second build below starts from a list holding just the
  // two it pushes.
  EXPECT_TRUE(state_.partial_candidates.empty());
  EXPECT_EQ(built->front().source, LeadSource::first_word_score);
  EXPECT_EQ(built->back().source, LeadSource::none);
  EXPECT_EQ(built->back().flags, kTypedLettersFlag);

  // With the gate open the flagged partial stays.
  for (const char* text : {"甲一", "旗子"}) state_.partial_candidates.push_back(partial(text, 1));
  EXPECT_EQ(built_texts("xq", gate_of({}, kFlagBit0Either)), (std::vector<std::string>{"甲一", "旗子", "xq"}));
}

TEST_F(LeadAssemblyTest, AnchorsWithinReachOrAdmittedStayBesideTheFirst) {
  const RealtimeCandidate first = whole("首", 10.0);
  // Admitted: a whole candidate that passes the gate's flag test. Not admitted: one that fails it.
  const RealtimeCandidate admitted = whole("准", 5.0);
  // It has the same rank as 准, five below the first, so the flag alone decides which of the two is
  // kept.
  const RealtimeCandidate refused = whole("拒", 5.0, 1);
  state_.whole_candidates = {first, admitted, refused, whole("补", 8.0)};
  // 近 is three below the first and counts as within reach without being a selected candidate. 准 is
  // five below and stays only because it also stands in whole_candidates and passes the flag test.
  std::vector<RealtimeCandidate> anchors = {first, whole("近", 7.0), refused, admitted};
  for (const char* text : {"甲", "乙", "丙", "丁", "戊"}) anchors.push_back(whole(text, 9.0));
  // Six kept: 近 准 甲 乙 丙 丁; 拒 is too far below and 戊 the seventh; 补 comes from the selection.
  EXPECT_EQ(built_texts("xq", gate_of(anchors, kFlagBit0Clear)),
            (std::vector<std::string>{"首", "近", "准", "甲", "乙", "丙", "丁", "拒", "戊", "补", "xq"}));
}

TEST_F(LeadAssemblyTest, LaterAnchorsArePublishedOnlyWhileItemsAreWanted) {
  const RealtimeCandidate first = whole("首", 10.0);
  state_.whole_candidates = {first};
  // Far below the first and not admitted: a rest anchor, whose native choice cannot be built.
  const RealtimeCandidate broken = whole_candidate("坏", 1.0, 99);
  EXPECT_EQ(build_leads_for("xq", gate_of({first, broken}, kFlagBit0Clear), 10).error(),
            "published whole has no native first arc");
  // With a limit of 1 the first anchor already fills the list, so the broken one is not converted
  // and the call succeeds. With the limit of 10 above it is reached and its error ends the whole
  // call.
  EXPECT_EQ(built_texts("xq", gate_of({first, broken}, kFlagBit0Clear), 1), std::vector<std::string>{"首"});
}

TEST_F(LeadAssemblyTest, FewAnchorsAreFilledUpFromTheAdmittedCandidates) {
  const RealtimeCandidate first = whole("首", 10.0);
  state_.whole_candidates = {first, whole("近", 7.0), whole("准", 5.0), whole("旗", 9.5, 1)};
  // Both sentences use span arc 0. 次 is one below the first and 远 five below, the same distance as
  // the whole candidate 准, which is kept.
  state_.sentence_candidates = {sentence_candidate("远", 5.0, {0}), sentence_candidate("次", 9.0, {0})};
  // Fill-up: 次 and 近 within reach, 准 admitted below it; the sentence 远 is not admitted and
  // comes with the later selection; 旗 is flagged while the gate is closed.
  EXPECT_EQ(built_texts("xq", gate_of({first, whole("二", 9.8)}, kFlagBit0Clear)),
            (std::vector<std::string>{"首", "二", "次", "近", "准", "远", "xq"}));

  // An infinite rank makes the distance to the first anchor meaningless, so the build reports a
  // domain error instead of returning a list.
  state_.whole_candidates.front().rank_score = std::numeric_limits<double>::infinity();
  auto infinite = build_leads_for("xq", gate_of({state_.whole_candidates.front()}, kFlagBit0Clear));
  EXPECT_EQ(infinite.error(), "domain_error: nonfinite operation/certificate");
}

TEST_F(LeadAssemblyTest, APartialShownByAGatedCandidateGivesWay) {
  const RealtimeCandidate first = whole("首", 10.0);
  // 你好 is shown by a plain whole candidate: its partial goes. 拟好 is shown only by a flagged
  // one: its best partial stays and the anchor of that text goes.
  const RealtimeCandidate shown_flagged = whole("拟好", 9.0, 1);
  state_.whole_candidates = {first, whole("你好", 8.0), shown_flagged};
  // Three partials share the text 拟好, with scores 0.3, 0.6 and 0.6. One item may remain, and it
  // must have the best score even though the best score occurs twice.
  state_.partial_candidates = {partial("你好"), partial("拟好", 0, false, 0.3), partial("拟好", 0, false, 0.6),
                               partial("拟好", 0, false, 0.6), partial("好的")};
  auto built = build_leads_for("xq", gate_of({first, shown_flagged}, kFlagBit0Either));
  ASSERT_TRUE(built) << built.error();
  EXPECT_EQ(texts_of(*built), (std::vector<std::string>{"首", "你好", "拟好", "好的", "xq"}));
  // The source tells which of two items with equal text survived: boxed_choice is the whole
  // candidate, first_word_score the partial.
  EXPECT_EQ((*built)[1].source, LeadSource::boxed_choice);
  EXPECT_EQ((*built)[2].source, LeadSource::first_word_score);
  EXPECT_EQ((*built)[2].display.ui_score, 0.6);

  // A sentence candidate of the text makes it a member only once the gate opened or when literal.
  state_.whole_candidates = {first};
  // Flag bit 0 is set here, so a gate that wants it clear refuses the sentence and 好的 can only
  // come from the partial.
  state_.sentence_candidates = {sentence_candidate("好的", 1.0, {0}, 1)};
  state_.partial_candidates = {partial("好的")};
  EXPECT_EQ(built_texts("xq", gate_of({first}, kFlagBit0Clear)), (std::vector<std::string>{"首", "好的", "xq"}));
  // Set again because the build above took the partials out of the state.
  state_.partial_candidates = {partial("好的")};
  // Open gate: the flagged sentence shows the text, so its best partial stays and the sentence is
  // not offered again.
  EXPECT_EQ(built_texts("xq", gate_of({first}, kFlagBit0Either)), (std::vector<std::string>{"首", "好的", "xq"}));
}

class FirstWordLeadTest : public LeadAssemblyTest {
 public:
  // 你好吗 read as 你好 + 吗 over "nihaoma"; the partial 你好 reads the same first arc.
  void SetUp() override {
    // The base setup must run first, since it takes index 0 in the first-word and span tables. The
    // arcs added below then get fixed places: 你好 is span arc 1 and first word 1, and 吗 is span arc
    // 2. The anchor's path {1, 2} and the cases that write to index 1 or 2 depend on this.
    LeadAssemblyTest::SetUp();
    ni_ = piece("ni", 0, 2);
    hao_ = piece("hao", 2, 5);
    span_arc("你好", pieces({ni_, hao_}));
    span_arc("吗", pieces({piece("ma", 5, 7)}));
    anchor_ = with_readings(sentence_candidate("你好吗", 10.0, {1, 2}), "ni'hao'ma");
    anchor_.display.key_count = 7;
    partial_ = partial("你好");
    partial_.display.readings = "ni'hao";
    partial_.display.key_count = 5;
    // The same two pieces back this first word and span arc 1, so partial and anchor agree on how
    // the keys were read until a case changes one side.
    partial_.first_index = first_word("你好", "ni'hao", 5, pieces({ni_, hao_}));
  }

  Result<std::optional<std::size_t>> qualifying(const PartialCandidate& p, std::string_view raw = "nihaoma") {
    // An unrelated partial stands in front, so a match must come back as index 1 and cannot be
    // confused with a default of 0.
    std::vector<PartialCandidate> list = {partial("别的"), p};
    return first_word_partial(state_, list, anchor_, raw, nullptr);
  }

  SharedSegment ni_;
  SharedSegment hao_;
  RealtimeCandidate anchor_;
  PartialCandidate partial_;
};

// Not qualifying is a normal answer, an empty optional inside a successful result. The error path
// belongs to indexes that fall outside their tables.
TEST_F(FirstWordLeadTest, APartialQualifiesOnlyWhenItReadsTheAnchorsFirstArcs) {
  EXPECT_EQ(qualifying(partial_).value(), std::optional<std::size_t>(1));

  struct Case {
    const char* what;
    std::function<void(FirstWordLeadTest&, PartialCandidate&)> change;
  };
  // Every case starts from the qualifying setup and breaks one condition. With 7 keys, for
  // example, the partial covers the whole input and leaves nothing for the rest of the anchor;
  // "ni'haoma" starts with the partial's "ni'hao" but has no apostrophe after it, so the match
  // does not end at a syllable.
  const Case cases[] = {
      {"one character", [](auto&, PartialCandidate& p) { p.display.text = "你"; }},
      {"all the keys", [](auto&, PartialCandidate& p) { p.display.key_count = 7; }},
      {"no readings", [](auto&, PartialCandidate& p) { p.display.readings.reset(); }},
      {"anchor readings go on without apostrophe",
       [](FirstWordLeadTest& t, auto&) { t.anchor_.display.readings = "ni'haoma"; }},
      {"anchor without readings", [](FirstWordLeadTest& t, auto&) { t.anchor_.display.readings.reset(); }},
      {"pending arc end", [](FirstWordLeadTest& t, auto&) { t.state_.first_word_arcs[1].end_pending = true; }},
      {"arc ends elsewhere", [](FirstWordLeadTest& t, auto&) { t.state_.first_word_arcs[1].raw_end = 4; }},
      {"arc reading differs",
       [](FirstWordLeadTest& t, auto&) { t.state_.first_word_arcs[1].reading = "ni'hai"; }},
      {"arc text is not the anchor's first word",
       [](FirstWordLeadTest& t, PartialCandidate& p) {
         // The partial still displays 你好 and only its arc differs, so comparing display texts
         // alone would not notice this.
         t.state_.first_word_arcs[1].text = "拟好";
         (void)p;
       }},
      {"last piece is the head of a crossed pair",
       [](FirstWordLeadTest& t, auto&) {
         // The head goes into both tables, so the pieces still agree. What rules the partial out
         // is that its last piece is half of a pair whose other half would lie outside it.
         const SharedSegment head = piece("hao", 2, 5, CrossSide::head);
         t.state_.first_word_segments[1] = pieces({t.ni_, head});
         t.state_.span_segments[1] = pieces({t.ni_, head});
       }},
      {"pieces differ", [](FirstWordLeadTest& t, auto&) { t.state_.first_word_segments[1] = pieces({t.ni_, piece("hao", 1, 5)}); }},
      {"next anchor piece starts elsewhere",
       [](FirstWordLeadTest& t, auto&) { t.state_.span_segments[2] = pieces({piece("ma", 6, 7)}); }},
  };
  for (const Case& c : cases) {
    FirstWordLeadTest& self = *this;
    // Most cases change the fixture itself, so its tables and the anchor are copied here and put
    // back after the check. Copying the piece lists is enough because the pieces live in the
    // static storage. The partial is changed through the copy p and needs no restoring.
    const auto saved_state_arcs = state_.first_word_arcs;
    const auto saved_segments = state_.first_word_segments;
    const auto saved_spans = state_.span_segments;
    const RealtimeCandidate saved_anchor = anchor_;
    PartialCandidate p = partial_;
    c.change(self, p);
    auto got = qualifying(p);
    // This must stop the test on an error, since the next line reads the value.
    ASSERT_TRUE(got) << c.what << ": " << got.error();
    EXPECT_EQ(*got, std::nullopt) << c.what;
    state_.first_word_arcs = saved_state_arcs;
    state_.first_word_segments = saved_segments;
    state_.span_segments = saved_spans;
    anchor_ = saved_anchor;
  }

  // The tail of a crossed pair may end the partial; apostrophes may follow its last piece.
  const SharedSegment tail = piece("hao", 2, 5, CrossSide::tail);
  // As with the head, both tables get the new piece so that they keep agreeing.
  state_.first_word_segments[1] = pieces({ni_, tail});
  state_.span_segments[1] = pieces({ni_, tail});
  EXPECT_EQ(qualifying(partial_).value(), std::optional<std::size_t>(1));
  // In "nihao'ma" the apostrophe is at offset 5, so ma runs from 6 to 8. The last piece of the
  // partial still ends at 5, while its arc and its key count end at 6 and take in the apostrophe.
  state_.span_segments[2] = pieces({piece("ma", 6, 8)});
  state_.first_word_arcs[1].raw_end = 6;
  anchor_.display.key_count = 8;
  PartialCandidate gap = partial_;
  gap.display.key_count = 6;
  EXPECT_EQ(qualifying(gap, "nihao'ma").value(), std::optional<std::size_t>(1));
  // Offset 5 now holds x. The gap between the last piece and the end of the partial may contain
  // apostrophes but no other key, so the partial no longer qualifies.
  EXPECT_EQ(qualifying(gap, "nihaoxma").value(), std::nullopt);
}

// Unlike a partial that merely does not fit, an index without an entry means the tables disagree,
// and the call fails with a message naming the missing link. The chain is score entry, then first
// arc, then pieces, with separate messages for the partial, a sentence anchor and a whole anchor.
TEST_F(FirstWordLeadTest, AnIndexOutsideItsTableFailsTheCall) {
  struct Case {
    const char* want;
    std::function<void(FirstWordLeadTest&)> change;
  };
  const Case cases[] = {
      {"lead has no prepared first word", [](FirstWordLeadTest& t) { t.partial_.first_index = 99; }},
      {"lead has no native first arc", [](FirstWordLeadTest& t) { t.state_.first_word_scores[t.partial_.first_index].arc = 99; }},
      {"lead has no native input witness", [](FirstWordLeadTest& t) { t.state_.first_word_segments.pop_back(); }},
      {"sentence lead has no native input witness",
       [](FirstWordLeadTest& t) { t.anchor_ = with_readings(sentence_candidate("你好吗", 10.0, {1, 3}), "ni'hao'ma"); }},
      {"sentence lead has no native input witness", [](FirstWordLeadTest& t) { t.state_.span_segments.pop_back(); }},
      {"whole lead has no prepared first word", [](FirstWordLeadTest& t) { t.anchor_ = whole_candidate("你好吗", 1.0, 99); }},
      {"whole lead has no native first arc",
       [](FirstWordLeadTest& t) {
         // The new score entry exists but points to arc 99, so the lookup passes its first step
         // and fails at the second.
         t.state_.first_word_scores.push_back({99, 0.0});
         t.anchor_ = whole_candidate("你好吗", 1.0, t.state_.first_word_scores.size() - 1);
       }},
      {"whole lead has no native input witness",
       [](FirstWordLeadTest& t) {
         // The partial uses this same entry and has lost its pieces too. The wanted message is the
         // one for the whole anchor, so the anchor's pieces must be looked up before the
         // partial's.
         t.state_.first_word_segments.pop_back();
         t.anchor_ = whole_candidate("你好吗", 1.0, t.partial_.first_index);
       }},
  };
  for (const Case& c : cases) {
    // SetUp appends to the tables and copies the graph pointer into state_, so state and graph
    // must both be fresh before it runs. Otherwise the fixed indexes 1 and 2 would point to
    // entries of an earlier case.
    state_ = RealtimeState();
    graph_ = std::make_shared<WordGraph>();
    SetUp();
    c.change(*this);
    std::vector<PartialCandidate> list = {partial_};
    EXPECT_EQ(first_word_partial(state_, list, anchor_, "nihaoma", nullptr).error(), c.want) << c.want;
  }
}

TEST_F(FirstWordLeadTest, TheFirstWordStandsRightAfterTheFirstAnchorAndNowhereElse) {
  state_.sentence_candidates = {anchor_};
  state_.whole_candidates = {whole("拟好吗", 9.0)};
  state_.partial_candidates = {partial("你"), partial_};
  // An anchor of the first word's text, too far below to be kept.
  auto built = build_leads_for("nihaoma", gate_of({anchor_, whole("你好", 1.0)}));
  ASSERT_TRUE(built) << built.error();
  EXPECT_EQ(texts_of(*built), (std::vector<std::string>{"你好吗", "你好", "拟好吗", "你", "nihaoma"}));
  // The source and the score index show that the item was made from the partial and not from the
  // anchor with the same text.
  EXPECT_EQ((*built)[1].source, LeadSource::first_word_score);
  EXPECT_EQ((*built)[1].score_index, partial_.first_index);

  // Without anchors the first word stays a partial lead among the others.
  state_.partial_candidates = {partial("你"), partial_};
  // With no anchor to follow, 你 leads as a single character, the sentence (10.0) and the whole
  // candidate (9.0) come next by rank, and 你好 is a leftover partial behind them.
  EXPECT_EQ(built_texts("nihaoma", gate_of({})), (std::vector<std::string>{"你", "你好吗", "拟好吗", "你好", "nihaoma"}));
}

TEST_F(LeadAssemblyTest, OverlayWordsStandByTierAndGiveWayToShownTexts) {
  // Each line holds a word, its reading and a weight. 守 with 200000 goes before the first native
  // lead. The other words read exactly shou and go after it by falling weight, 兽 (700) before 受
  // (500). 首都 reads further than the typed keys and waits until after the native leads.
  prepare_overlay(handle_, "hot",
                  "守\tshou\t200000\n受\tshou\t500\n首都\tshou du\t9\n手\tshou\t600\n兽\tshou\t700\n");
  // SetUp copied the handle before the overlay was prepared, so it is copied again for the build
  // to use the one that has the words.
  state_.engine = handle_;
  const RealtimeCandidate first = whole("首", 10.0);
  state_.whole_candidates = {first};
  state_.sentence_candidates = {sentence_candidate("兽", 3.0, {0})};  // literal: shows its text
  auto built = build_leads_for("shou", gate_of({first, whole("寿", 9.0), whole("手", 9.0)}, kFlagBit0Clear));
  ASSERT_TRUE(built) << built.error();
  // 手 gives way to the anchor; 兽 stands in its tier, and the sentence's 兽 after it is dropped.
  EXPECT_EQ(texts_of(*built), (std::vector<std::string>{"守", "首", "兽", "受", "寿", "手", "首都", "shou"}));
  EXPECT_EQ((*built)[0].flags, kOverlayWordFlag);
  EXPECT_EQ((*built)[0].source, LeadSource::none);
  // No flag, so the item is the native anchor and not an overlay word.
  EXPECT_EQ((*built)[1].flags, 0);
  EXPECT_EQ((*built)[2].flags, kOverlayWordFlag);

  // The limit ends the list wherever it falls: the typed letters and later items are left out.
  EXPECT_EQ(built_texts("shou", gate_of({first}, kFlagBit0Clear), 1), std::vector<std::string>{"守"});
  EXPECT_EQ(built_texts("shou", gate_of({first}, kFlagBit0Clear), 3), (std::vector<std::string>{"守", "首", "兽"}));
}

// A sentence that reads the word's text is offered only after the anchors: a word that waited for
// it would be left off a short page.
TEST_F(LeadAssemblyTest, AWordThatASentenceAlsoReadsKeepsItsTierAndTheFirstOfTheTwoStays) {
  struct Case {
    const char* name;
    const char* overlay;
    std::uint64_t limit;
    std::vector<std::string> want;
    std::uint8_t word_flags;  // of the item showing 塔文
  };
  // The three anchors alone would fill a page of 3, and the sentence 塔文 with rank 1.0 comes after
  // them. The overlay word therefore has to take its own place: first with weight 100000, second
  // with weight 500, and 她问 falls off the page. In the last case the word reads further than
  // "tawen" and would come after the sentence, so the sentence is the one that stays.
  const Case cases[] = {
      {"exact, before the natives: the sentence would fall past the page", "塔文\tta wen\t100000\n", 3,
       {"塔文", "他问", "他文"}, kOverlayWordFlag},
      {"exact, after the first: the sentence would fall past the page", "塔文\tta wen\t500\n", 3,
       {"他问", "塔文", "他文"}, kOverlayWordFlag},
      {"a prefix, after the natives: the sentence comes first and stays", "塔文\tta wen shu\t100000\n", 101,
       {"他问", "他文", "她问", "塔文", "tawen"}, 0},
  };
  for (const Case& c : cases) {
    prepare_overlay(handle_, "pack", c.overlay);
    state_.engine = handle_;
    const RealtimeCandidate first = whole("他问", 10.0);
    state_.whole_candidates = {first};
    state_.sentence_candidates = {sentence_candidate("塔文", 1.0, {0})};
    auto built = build_leads_for("tawen", gate_of({first, whole("他文", 9.0), whole("她问", 9.0)}, kFlagBit0Clear),
                                 c.limit);
    ASSERT_TRUE(built) << c.name << ": " << built.error();
    EXPECT_EQ(texts_of(*built), c.want) << c.name;
    for (const LeadItem& item : *built) {
      // Both sources show the same text, so the flags are what tells whether the word or the
      // sentence survived.
      if (item.display.text == "塔文") EXPECT_EQ(item.flags, c.word_flags) << c.name;
    }
  }
}

TEST_F(LeadAssemblyTest, CodeTableCandidatesFollowTheNativeLeadsUnlessShown) {
  const RealtimeCandidate first = whole("首", 10.0);
  state_.whole_candidates = {first, whole("拟好", 9.0)};
  state_.partial_candidates = {partial("你们")};
  // In the lexicon of SetUp both 你好 and 拟好 have the code ";nh". 拟好 is already shown by a whole
  // candidate, so the table adds just 你好, after the candidates and before the leftover partial.
  EXPECT_EQ(built_texts("nh", gate_of({first}, kFlagBit0Clear)),
            (std::vector<std::string>{"首", "拟好", "你好", "你们", "nh"}));
  // Not after an apostrophe.
  EXPECT_EQ(built_texts("n'h", gate_of({first}, kFlagBit0Clear)),
            (std::vector<std::string>{"首", "拟好", "nh"}));
}

TEST_F(LeadAssemblyTest, CancelledAndMissingMembership) {
  const RealtimeCandidate first = whole("首", 10.0);
  state_.whole_candidates = {first};
  // The flag is set before the call, so the build must notice it by itself and return an error,
  // not a partial list.
  CancelFlag cancel{1};
  EXPECT_EQ(build_leads_for("xq", gate_of({first}), 10, &cancel).error(), "cancelled");
  MembershipMap map;
  map["在"].member = true;
  // A collected text answers true or false for the flag asked about, here member but not plain. A
  // text that was never collected is an error and not false, so a gap in the collection cannot
  // pass for a negative answer.
  EXPECT_TRUE(membership_flag(map, "在", MembershipFlag::member, nullptr).value());
  EXPECT_FALSE(membership_flag(map, "在", MembershipFlag::plain, nullptr).value());
  EXPECT_EQ(membership_flag(map, "不在", MembershipFlag::member, nullptr).error(),
            "finite membership target was not collected");
  EXPECT_EQ(membership_flag(map, "在", MembershipFlag::member, &cancel).error(), "cancelled");
}

TEST_F(LeadAssemblyTest, SelectionIsInCandidateOrderWithOneCandidatePerText) {
  // 甲 is offered as a sentence with 5.0 and as a whole candidate with 7.0, so the better whole one
  // must represent the text. 丙 ranks equally high but fails the filter on flag bit 0.
  state_.sentence_candidates = {sentence_candidate("甲", 5.0, {1}), sentence_candidate("乙", 7.0, {2})};
  state_.whole_candidates = {whole_candidate("甲", 7.0, 3), whole_candidate("丙", 7.0, 0, 1),
                             whole_candidate("丁", 7.0, 1)};
  CandidateFilter filter;
  filter.required_flag_bit0 = kFlagBit0Clear;
  auto selected = select_candidates(state_, filter, nullptr);
  ASSERT_TRUE(selected) << selected.error();
  using L = CandidateRef::List;
  // The three that remain tie at 7.0. The sentence 乙 comes first, then 丁 with first-word index 1
  // and 甲 with index 3, although 甲 stands earlier in its list.
  EXPECT_EQ(*selected, (std::vector<CandidateRef>{{L::sentence, 1}, {L::whole, 2}, {L::whole, 0}}));
  // A reference is a list and an index into the state, so it can be resolved only while those
  // lists are unchanged. Here it leads to the third whole candidate.
  auto copy = next_selected_candidate(state_, (*selected)[1], nullptr);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->display.text, "丁");
  CancelFlag cancel{1};
  EXPECT_EQ(select_candidates(state_, filter, &cancel).error(), "cancelled");
  EXPECT_EQ(next_selected_candidate(state_, (*selected)[1], &cancel).error(), "cancelled");
}

TEST_F(LeadAssemblyTest, TheAssemblerPlacesOverlayWordsAndTypedLettersAroundTheGivenItems) {
  prepare_overlay(handle_, "hot", "守\tshou\t200000\n受\tshou\t500\n首都\tshou du\t9\n手\tshou\t600\n");
  std::vector<LeadItem> given;
  // These items carry no flags and no gate or state is involved, so what the assembler adds can be
  // seen on its own.
  for (const char* text : {"首", "手", "shou"}) given.push_back(plain_lead(PublishedCandidate{text, {}, {}, 0.0, 4}, 0));
  const KeyParse parse = parse_of("shou");
  // The items are taken by value, so the same given list serves several calls.
  auto texts = [&](const RealtimeQuery& query, std::vector<LeadItem> items, std::uint64_t limit) {
    auto got = assemble_leads(handle_, parse, query, std::move(items), limit, nullptr, nullptr);
    EXPECT_TRUE(got) << got.error();
    return got ? texts_of(*got) : std::vector<std::string>{};
  };
  RealtimeQuery query = query_of("shou");
  // 手 is given, so its overlay word goes; the given "shou" gives way to the typed letters.
  EXPECT_EQ(texts(query, given, 100), (std::vector<std::string>{"守", "首", "受", "手", "首都", "shou"}));
  // Without given items the exact readings stand together by falling weight: 200000, 600, 500. 手
  // appears now because no given item shows it, and 首都 still comes after the exact words.
  EXPECT_EQ(texts(query, {}, 100), (std::vector<std::string>{"守", "手", "受", "首都", "shou"}));
  EXPECT_EQ(texts(query, given, 2), (std::vector<std::string>{"守", "首"}));
  // In character mode the overlay words are left out, and the given items keep their order before
  // the typed letters.
  query.character_mode = true;
  EXPECT_EQ(texts(query, given, 100), (std::vector<std::string>{"首", "手", "shou"}));

  CancelFlag cancel{1};
  EXPECT_EQ(assemble_leads(handle_, parse, query_of("shou"), given, 100, nullptr, &cancel).error(), "cancelled");
}

}  // namespace
}  // namespace tavn
