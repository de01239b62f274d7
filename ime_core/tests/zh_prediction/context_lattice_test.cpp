// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/context_lattice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory_resource>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/word_probability.h"
#include "kernel_fixture.h"

namespace tavn {
namespace {

using namespace kernel_fixture;

ContextLattice build(PredictionSource& source, const PredictionContext& context) {
  auto lattice = take_context_lattice(source, context, nullptr);
  EXPECT_TRUE(lattice.has_value()) << context.text << ": " << (lattice ? "" : lattice.error().text);
  return lattice ? std::move(*lattice) : ContextLattice{};
}

std::vector<LatticeState> states_of(const StateMap& map) {
  std::vector<LatticeState> states;
  for (const auto& [state, mass] : map) states.push_back(state);
  return states;
}

TEST(ContextLattice, TheRunsStartStateFollowsWhatComesBeforeIt) {
  struct Case {
    const char* text;
    bool document_start;
    HistoryToken start;
    const char* run;
  };
  const Case cases[] = {
      {"", false, kNoHistory, ""},
      {"", true, kStart, ""},
      {"abc", true, kNoHistory, ""},
      {"好。中国", false, kStart, "中国"},
      {"Hi? 中国", false, kStart, "中国"},
      {"ab中国", true, kNoHistory, "中国"},
      {"ab.中国", false, kNoHistory, "中国"},
      {"中国", true, kStart, "中国"},
      {"中国", false, kNoHistory, "中国"},
  };
  const auto eng = engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto src = source(eng);
    const ContextLattice lattice = build(*src, {c.text, c.document_start});
    EXPECT_EQ(lattice.text, c.run);
    ASSERT_EQ(lattice.maps.size(), lattice.length() + 1);
    EXPECT_EQ(lattice.handles.size(), lattice.length() + 1);
    EXPECT_EQ(lattice.maps[0], (StateMap{{LatticeState{kAbsent, c.start}, ScaledInterval::one()}}));
  }
}

TEST(ContextLattice, EverySegmentationIsCarriedUnderTheMixture) {
  const auto eng = engine();
  for (const bool history : {false, true}) {
    SCOPED_TRACE(history ? "with history" : "without");
    auto src = source(eng, history);
    const ContextLattice lattice = build(*src, {"人中国", false});
    EXPECT_EQ(lattice.boundaries, (std::vector<std::uint64_t>{0, 3, 6, 9}));
    EXPECT_EQ(lattice.earliest, (std::vector<std::uint64_t>{0, 0, 0, 0}));
    EXPECT_EQ(states_of(lattice.maps[1]), (std::vector<LatticeState>{{kNoHistory, word(kRen)}}));
    EXPECT_EQ(states_of(lattice.maps[2]), (std::vector<LatticeState>{{word(kRen), word(kZhong)}}));
    // 人|中|国 and 人|中国.
    EXPECT_EQ(states_of(lattice.maps[3]),
              (std::vector<LatticeState>{{word(kZhong), word(kGuo)}, {word(kRen), word(kZhongguo)}}));

    // Each word is weighed after its own history, with the evidence of the text before it.
    const LatticeState start{kAbsent, kNoHistory};
    const LatticeState after_ren{kNoHistory, word(kRen)};
    const auto ren = *mixture_word_probability(*src, lattice.handles[0], start, word(kRen), nullptr);
    const auto zhongguo = *mixture_word_probability(*src, lattice.handles[1], after_ren, word(kZhongguo), nullptr);
    EXPECT_EQ(lattice.maps[3].at({word(kRen), word(kZhongguo)}), *interval_mul(ren, zhongguo));
    EXPECT_NE(lattice.handles[0], lattice.handles[1]);
  }
}

// A history that runs out: the text after 好 is predicted as if nothing came before.
TEST(ContextLattice, ACharacterNoWordCoversOrBeginsResetsThePass) {
  auto src = source(engine());
  const ContextLattice lattice = build(*src, {"中好国", false});
  EXPECT_EQ(lattice.maps[2], (StateMap{{LatticeState{kAbsent, kNoHistory}, ScaledInterval::one()}}));
  EXPECT_EQ(lattice.earliest, (std::vector<std::uint64_t>{0, 0, 2, 2}));
  EXPECT_EQ(states_of(lattice.maps[3]), (std::vector<LatticeState>{{kNoHistory, word(kGuo)}}));
}

TEST(ContextLattice, AWordStillBeingTypedKeepsItsStartLive) {
  auto src = source(engine());
  // 华 is no word, but 华夏 begins with it.
  const ContextLattice lattice = build(*src, {"中华", false});
  EXPECT_TRUE(lattice.maps[2].empty());
  EXPECT_EQ(lattice.earliest, (std::vector<std::uint64_t>{0, 0, 0}));
}

TEST(ContextLattice, AWordWithoutProbabilityAddsNothingAndItsEndIsReachedOtherwise) {
  Options options;
  options.counts[kZhongguo] = 0;
  auto zero = source(engine(options));
  auto normal = source(engine());
  const ContextLattice without = build(*zero, {"中国", false});
  const ContextLattice with = build(*normal, {"中国", false});
  EXPECT_EQ(states_of(without.maps[2]), (std::vector<LatticeState>{{word(kZhong), word(kGuo)}}));
  EXPECT_EQ(states_of(with.maps[2]),
            (std::vector<LatticeState>{{word(kZhong), word(kGuo)}, {kNoHistory, word(kZhongguo)}}));
}

// A start whose span begins no word is not looked up in the vocabulary again: no longer span
// from it can be a word.
TEST(ContextLattice, OnlyStartsThatBeganAWordAreSearchedFurther) {
  struct Case {
    const char* run;
    std::vector<std::vector<std::uint64_t>> word_starts;
    std::uint64_t vocabulary_lookups;
  };
  const std::vector<Case> cases = {
      // 中 begins 中国; 中国 ends there, 国 begins only itself.
      {"中国", {{}, {0}, {0, 1}}, 3},
      // 中华 begins nothing, so 中华夏 is not looked up; 华 begins 华夏.
      {"中华夏", {{}, {0}, {1}, {1}}, 4},
      // 人中 begins nothing: 人中国 is not looked up, 中国 and 国 are.
      {"人中国", {{}, {0}, {1}, {1, 2}}, 5},
      // After the reset at 好 only 国 is a start.
      {"中好国", {{}, {0}, {}, {2}}, 4},
  };
  const auto eng = engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    auto src = source(eng);
    const ContextLattice lattice = build(*src, {c.run, false});
    EXPECT_EQ(lattice.word_starts, c.word_starts);
    EXPECT_EQ(src->stats.vocabulary_segment_lookups.value(), c.vocabulary_lookups);
  }
}

// The request's external words are weighed over every span, also one the vocabulary cannot hold
// because no vocabulary word begins with it.
TEST(ContextLattice, AnExternalWordIsWeighedOverSpansNoVocabularyWordBegins) {
  struct Case {
    const char* run;
    const char* external;
    std::uint64_t end;
  };
  const std::vector<Case> cases = {
      {"人中", "人中", 2},      // 人中 begins no vocabulary word
      {"人中国", "人中国", 3},  // nor does its start 人中
      {"中好", "中好", 2},      // without it 好 would start the pass over
  };
  const auto eng = engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    // The recent cache holds the external word, so that it has a probability.
    EngineHandle handle = with_history(eng);
    auto layer = std::make_shared<UserLayer>(*handle.layer);
    layer->cache_words[c.external] = 1.0;
    handle.layer = layer;
    PredictionSource src(engine_view(handle), *build_static_index(*eng, nullptr));
    const HistoryToken external{HistoryTokenKind::ExternalWord, src.add_external_word(c.external)};
    const ContextLattice lattice = build(src, {c.run, false});
    const LatticeState start{kAbsent, kNoHistory};
    const auto q = mixture_word_probability(src, lattice.handles[0], start, external, nullptr);
    ASSERT_TRUE(q.has_value()) << q.error().text;
    ASSERT_FALSE(q->hi.is_zero());
    const auto reached = lattice.maps[c.end].find({kNoHistory, external});
    ASSERT_NE(reached, lattice.maps[c.end].end());
    EXPECT_EQ(reached->second, *q);
  }
}

void expect_as_fresh(const ContextLattice& lattice, const std::shared_ptr<Engine>& eng,
                     const PredictionContext& context) {
  auto fresh = source(eng, true);
  const ContextLattice expected = build(*fresh, context);
  EXPECT_EQ(lattice.text, expected.text);
  EXPECT_EQ(lattice.boundaries, expected.boundaries);
  EXPECT_EQ(lattice.maps, expected.maps);
  EXPECT_EQ(lattice.earliest, expected.earliest);
  EXPECT_EQ(lattice.word_starts, expected.word_starts);
  EXPECT_EQ(lattice.handles.size(), expected.handles.size());
}

// One source takes the contexts in turn: each computes the given number of positions and gives
// the lattice a fresh source builds.
struct Step {
  PredictionContext context;
  std::uint64_t computed;
};

void expect_steps(const std::shared_ptr<Engine>& eng, std::span<const Step> steps) {
  auto src = source(eng, true);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.context.text + (step.context.document_start ? " at start" : ""));
    const std::uint64_t before = src->stats.lattice_positions.value();
    ContextLattice lattice = build(*src, step.context);
    EXPECT_EQ(src->stats.lattice_positions.value() - before, step.computed);
    expect_as_fresh(lattice, eng, step.context);
    store_context_lattice(*src, std::move(lattice));
  }
}

// The cache is only an economy: every lattice equals the one a fresh source builds.
TEST(ContextLattice, ThePositionsACachedLatticeSharesAreReusedAndNoOthers) {
  const Step steps[] = {
      {{"中国人", false}, 3},
      {{"中国人民", false}, 1},  // one character more
      {{"中民人民", false}, 3},  // the second character changed
      {{"中民", false}, 0},      // shorter
      {{"中民", true}, 2},       // the sentence-start flag flipped
      {{"3中民", true}, 2},      // now after a digit
      {{"3中民人", false}, 1},
  };
  const auto eng = engine();
  expect_steps(eng, steps);
}

// The search hops between branches: a branch it comes back to is copied from the memo, and a
// position is only ever copied for the same run prefix under the same flags.
TEST(ContextLattice, APositionComputedEarlierInTheRequestIsCopiedForItsOwnPrefixOnly) {
  const std::vector<Step> sequences[] = {
      // Back to an earlier branch, then one character further.
      {{{"中国人", false}, 3}, {{"中民", false}, 1}, {{"中国人民", false}, 1}, {{"中民", false}, 0}},
      // The same character after another prefix is another position.
      {{{"中国", false}, 2}, {{"人国", false}, 2}, {{"中国", false}, 0}, {{"国", false}, 1}},
      // Each flag pair has its own positions.
      {{{"中民", true}, 2}, {{"中民", false}, 2}, {{"3中民", false}, 2}, {{"中民", true}, 0}, {{"3中民", true}, 0}},
      // A reset position and what follows it.
      {{{"中好国", false}, 3}, {{"中好", false}, 0}, {{"中国", false}, 1}, {{"中好国人", false}, 1}},
      // A diverging text keeps only the walk of the prefix it shares.
      {{{"中国人", false}, 3}, {{"中民人", false}, 2}, {{"中国民", false}, 1}, {{"中民人", false}, 0}},
  };
  const auto eng = engine();
  for (const auto& steps : sequences) {
    expect_steps(eng, steps);
  }
}

// What a word start knew of its span's extensions belongs to its position's text: 人中 and 人人 both
// have one word start at position 2, 中 and 人, whose extensions 国 and 民 differ.
TEST(ContextLattice, AStartsKnownExtensionsAreNotReadAfterItsPositionChanged) {
  const auto eng = engine();
  const std::vector<Step> sequences[] = {
      {{{"人中", false}, 2}, {{"人中民", false}, 1}, {{"人人", false}, 1}, {{"人人民", false}, 1}},
      {{{"人人", false}, 2}, {{"人人民", false}, 1}, {{"人中", false}, 1}, {{"人中国", false}, 1}},
      // Back to a position the memo holds, under another text at the same position.
      {{{"人中", false}, 2}, {{"人人", false}, 1}, {{"人中民", false}, 1}, {{"人人民", false}, 1}},
  };
  for (const auto& steps : sequences) {
    auto src = source(eng, true);
    for (const char* prefix : {"中", "人"}) {
      ASSERT_TRUE(lookup_prefix_range(*src, prefix, std::nullopt, nullptr).has_value()) << prefix;
    }
    for (const Step& step : steps) {
      SCOPED_TRACE(step.context.text);
      const std::uint64_t before = src->stats.lattice_positions.value();
      ContextLattice lattice = build(*src, step.context);
      EXPECT_EQ(src->stats.lattice_positions.value() - before, step.computed);
      expect_as_fresh(lattice, eng, step.context);
      store_context_lattice(*src, std::move(lattice));
    }
  }
}

// Only whole characters are shared: 丫 and 中 share their first two bytes, 丰 and 中 too, so a
// change to one of them keeps nothing from there on, while a change after them keeps them.
TEST(ContextLattice, APositionIsKeptOnlyWhenTheWholeCharacterBeforeItIsTheSame) {
  struct Case {
    PredictionContext cached;
    PredictionContext context;
    std::uint64_t computed;
  };
  const Case cases[] = {
      {{"中国", false}, {"丫国", false}, 2},
      {{"人中", false}, {"人丰", false}, 1},
      {{"中国人", false}, {"中丫", false}, 1},
      {{"丫", false}, {"中国", false}, 2},
      {{"中国", false}, {"中国人", false}, 1},
      {{"中国人", false}, {"中国", false}, 0},
      {{"中国", false}, {"中", false}, 0},
  };
  const auto eng = engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cached.text + " then " + c.context.text);
    auto src = source(eng, true);
    store_context_lattice(*src, build(*src, c.cached));
    // Not from the memo: what a position is copied from is the lattice alone.
    src->lattice_memo = ContextLatticeMemo{};
    src->lattice_memo.max_positions = 0;
    const std::uint64_t before = src->stats.lattice_positions.value();
    const ContextLattice lattice = build(*src, c.context);
    EXPECT_EQ(src->stats.lattice_positions.value() - before, c.computed);
    expect_as_fresh(lattice, eng, c.context);
  }
}

TEST(ContextLattice, AFullMemoTakesNoNewPositionsAndTheLatticesStayRight) {
  const auto eng = engine();
  auto src = source(eng, true);
  src->lattice_memo.max_positions = 3;  // the root and two more
  const PredictionContext contexts[] = {{"中国人", false}, {"中民", false}, {"中国人", false}, {"中民", false}};
  // 人 and 民 found the memo full: each is computed again when the search comes back to it.
  const std::uint64_t computed[] = {3, 1, 1, 1};
  for (std::size_t i = 0; i < std::size(contexts); ++i) {
    SCOPED_TRACE(contexts[i].text);
    const std::uint64_t before = src->stats.lattice_positions.value();
    ContextLattice lattice = build(*src, contexts[i]);
    EXPECT_EQ(src->stats.lattice_positions.value() - before, computed[i]);
    EXPECT_LE(src->lattice_memo.positions.size(), 3u);
    expect_as_fresh(lattice, eng, contexts[i]);
    store_context_lattice(*src, std::move(lattice));
  }
}

TEST(ContextLattice, TheSourceHoldsNoLatticeWhileOneIsTakenOrAfterAFailure) {
  auto src = source(engine());
  ContextLattice lattice = build(*src, {"中国", false});
  EXPECT_FALSE(src->lattice.has_value());
  store_context_lattice(*src, std::move(lattice));
  ASSERT_TRUE(src->lattice.has_value());

  CancelFlag cancel{1};
  const auto cancelled = take_context_lattice(*src, {"中国人", false}, &cancel);
  ASSERT_FALSE(cancelled.has_value());
  EXPECT_TRUE(cancelled.error().is_cancelled());
  EXPECT_FALSE(src->lattice.has_value());
  // The next call starts afresh.
  const std::uint64_t before = src->stats.lattice_positions.value();
  build(*src, {"中国人", false});
  EXPECT_EQ(src->stats.lattice_positions.value() - before, 3u);
}

TEST(AddStateMass, SumsIntoTheStateAndIgnoresZero) {
  const LatticeState state{kAbsent, word(kRen)};
  const ScaledInterval half = *integer_ratio(1, 2);
  StateMap map;
  ASSERT_TRUE(add_state_mass(map, state, ScaledInterval::zero(), nullptr).has_value());
  EXPECT_TRUE(map.empty());
  ASSERT_TRUE(add_state_mass(map, state, half, nullptr).has_value());
  ASSERT_TRUE(add_state_mass(map, state, half, nullptr).has_value());
  EXPECT_EQ(map, (StateMap{{state, ScaledInterval::one()}}));

  const ScaledInterval inverted{ScaledNumber::one(), {1.0, -1}};
  const auto broken = add_state_mass(map, {kAbsent, word(kMin)}, inverted, nullptr);
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().text, "scaled interval endpoints are inverted");
  CancelFlag cancel{1};
  EXPECT_TRUE(add_state_mass(map, state, half, &cancel).error().is_cancelled());
  EXPECT_EQ(map, (StateMap{{state, ScaledInterval::one()}}));
}

// The kernels walk a map in state order whatever order the segmentations reached the states in.
TEST(AddStateMass, StatesAreWalkedInStateOrderAndEachKeepsItsOwnSum) {
  const ScaledInterval quarter = *integer_ratio(1, 4);
  const ScaledInterval half = *integer_ratio(1, 2);
  const LatticeState a{kAbsent, word(kRen)};
  const LatticeState b{word(kZhong), word(kRen)};
  const LatticeState c{word(kRen), word(kGuo)};
  const LatticeState d{kNoHistory, word(kZhong)};  // a token that is no word after every word
  struct Case {
    const char* name;
    std::vector<LatticeState> added;  // each with a quarter
  };
  const Case cases[] = {
      {"in order", {a, b, c, d}},
      {"reversed", {d, c, b, a}},
      {"each before the last", {b, d, a, c}},
      {"a repeat between", {c, a, d, a, b}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StateMap map;
    for (const LatticeState& state : k.added) ASSERT_TRUE(add_state_mass(map, state, quarter, nullptr).has_value());
    EXPECT_EQ(states_of(map), (std::vector<LatticeState>{a, b, c, d}));
    for (const LatticeState& state : {a, b, c, d}) {
      const auto times = std::ranges::count(k.added, state);
      EXPECT_EQ(map.at(state), times == 2 ? half : quarter);
    }
  }
  // Of two entries for one state the first is kept, as a map would.
  EXPECT_EQ((StateMap{{d, half}, {a, quarter}, {d, quarter}}), (StateMap{{a, quarter}, {d, half}}));
}

// The memo's children are filed by parent and character together: one character under many
// parents, and many characters under one parent, each find their own position as the table grows.
TEST(LatticeChildren, EachChildIsFoundByItsParentAndCharacterTogether) {
  LatticeChildren children(std::pmr::get_default_resource());
  const auto key = [](std::uint64_t parent, std::uint64_t character) {
    return (parent << 35) | (std::uint64_t{3} << 32) | character;
  };
  const std::uint64_t characters[] = {0x8DB8E4, 0xBDA5E5, 0x9BBDE5};  // 中, 国, 好 as little-endian bytes
  std::uint32_t id = 0;
  for (std::uint64_t parent = 0; parent < 300; ++parent) {
    for (const std::uint64_t c : characters) children.insert(key(parent, c), id++);
  }
  EXPECT_EQ(children.size(), 900u);
  id = 0;
  for (std::uint64_t parent = 0; parent < 300; ++parent) {
    for (const std::uint64_t c : characters) {
      const std::uint32_t* found = children.find(key(parent, c));
      ASSERT_NE(found, nullptr) << parent;
      EXPECT_EQ(*found, id++) << parent;
    }
  }
  EXPECT_EQ(children.find(key(300, characters[0])), nullptr);
  EXPECT_EQ(children.find(key(7, 0x8CBAE4)), nullptr);  // 人 under a parent that has other children
}

// Every character keeps its own match, whatever slot it lands on: characters that share their
// lead bytes or their slot never read each other's.
TEST(CharacterMatches, ACharacterFindsOnlyItsOwnMatch) {
  CharacterMatches matches;
  EXPECT_EQ(matches.find("中"), nullptr);
  std::vector<std::string> characters;
  for (char32_t c = 0x4E00; c < 0x4E00 + 3000; ++c) {
    characters.push_back({static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F))});
  }
  characters.push_back("a");
  characters.push_back("\xF0\x9F\x98\x80");
  const auto match_of = [](std::size_t i) {
    return CharacterMatches::Match{HistoryToken{HistoryTokenKind::LexiconWord, static_cast<std::uint32_t>(i)}, i % 2 == 0};
  };
  for (std::size_t i = 0; i < characters.size(); ++i) matches.keep(characters[i], match_of(i));
  std::size_t kept = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    SCOPED_TRACE(i);
    const CharacterMatches::Match* found = matches.find(characters[i]);
    if (found == nullptr) continue;  // replaced by a later character on its slot
    ++kept;
    EXPECT_EQ(found->token, match_of(i).token);
    EXPECT_EQ(found->word_prefix, match_of(i).word_prefix);
  }
  EXPECT_GT(kept, 500u);
  EXPECT_NE(matches.find(characters.back()), nullptr);  // the last kept is always found
  // Its first bytes alone, or a character never kept, are not found.
  EXPECT_EQ(matches.find(characters.back().substr(0, 3)), nullptr);
  EXPECT_EQ(matches.find("b"), nullptr);
}

// Memory that runs out on demand.
class RefusingResource : public std::pmr::memory_resource {
 public:
  bool refusing = false;

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (refusing) throw std::bad_alloc();
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

TEST(LatticeChildren, ARefusedGrowthLeavesEveryChildInPlace) {
  RefusingResource memory;
  LatticeChildren children(&memory);
  std::uint32_t filed = 0;
  // Fills the table to the point where the next child needs it to grow.
  children.reserve(8);
  while (filed < 8) children.insert((std::uint64_t{filed} << 35) | (std::uint64_t{1} << 32) | 0x41, filed), ++filed;
  bool refused_growth = false;
  memory.refusing = true;
  try {
    children.insert((std::uint64_t{filed} << 35) | (std::uint64_t{1} << 32) | 0x41, filed);
  } catch (const std::bad_alloc&) {
    refused_growth = true;
  }
  memory.refusing = false;
  EXPECT_TRUE(refused_growth);
  EXPECT_EQ(children.size(), 8u);
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint32_t* found = children.find((std::uint64_t{i} << 35) | (std::uint64_t{1} << 32) | 0x41);
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i);
  }
  EXPECT_EQ(children.find((std::uint64_t{8} << 35) | (std::uint64_t{1} << 32) | 0x41), nullptr);
}

}  // namespace
}  // namespace tavn
