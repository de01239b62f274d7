// SPDX-License-Identifier: Apache-2.0
// The completion sources that read key tables: phrases, phrase codes, phrase-start words and the
// core keys.
#include "ime_core/engine/phrase_completion.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <map>
#include <optional>
#include <set>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine/word_probability.h"
#include "index_test_support.h"

namespace tavn {
namespace {

using Ids = std::vector<std::uint32_t>;
using Scores = std::map<std::string, double>;
using Texts = std::set<std::string>;
using Source = Result<void> (*)(const CompletionContext&, CompletionPool&);

const std::string kTsheg = "\xE0\xBC\x8B";

// Word counts add up to 1000, so a count of 100 is a share of 0.1.
const std::vector<index_test::WordRow> kWords = {{"ab", 100}, {"abc", 200}, {"abd", 50}, {"b", 150}, {"xa", 500}};
// Extra strings by id.
const std::vector<testdata::ImlxExtraString> kPhrases = {
    {"abcd efg", 10}, {"abcd xyz", 20}, {"abc de", 30}, {"tu vw xy", 40}, {"solo", 50}, {"p  q", 60}};

KeyIdTable id_table(const std::vector<std::pair<std::string, Ids>>& rows) {
  KeyIdTableBuilder builder;
  for (const auto& [key, ids] : rows) builder.add(key, ids);
  return builder.finish().value();
}

PhraseTable code_table(const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::uint32_t>>>>& rows) {
  std::vector<PhraseGroup> groups;
  for (const auto& [code, records] : rows) {
    PhraseGroup group{code, {}};
    for (const auto& [text, value] : records) group.records.push_back({std::make_shared<const std::string>(text), value});
    groups.push_back(std::move(group));
  }
  return flatten_phrase_table(groups).value();
}

Scores sorted(const ScoreMap& scores) { return Scores(scores.begin(), scores.end()); }
Texts sorted(const TextSet& texts) { return Texts(texts.begin(), texts.end()); }

struct Query {
  Query(std::string text, std::vector<std::string> segments = {}, std::optional<ProbabilityContext> probability = {})
      : text(std::move(text)), segments(std::move(segments)), probability(std::move(probability)) {}
  std::string text;
  std::vector<std::string> segments;
  std::optional<ProbabilityContext> probability;
  ScoreMap continuations;
};

class KeyTableCompletion : public ::testing::Test {
 protected:
  void SetUp() override { engine_ = make({}); }

  static std::shared_ptr<Engine> make(std::optional<std::uint64_t> total, std::string language = "mn_cyrl") {
    auto tables = index_test::lexicon_tables(std::move(language), kWords, kPhrases);
    tables.total_count = total;
    return testdata::engine_from_tables(tables);
  }

  EngineHandle view() const {
    EngineHandle handle = make_engine_handle(engine_);
    handle.phrase_in_complete = 1;
    return handle;
  }

  // The pool after one source ran; a source error fails the test.
  CompletionPool run(Source source, const Query& query, const EngineHandle& handle) const {
    CompletionPool pool;
    const auto ran = run_into(source, query, handle, pool);
    EXPECT_TRUE(ran) << query.text << ": " << ran.error();
    return pool;
  }
  CompletionPool run(Source source, const Query& query) const { return run(source, query, view()); }

  Result<void> run_into(Source source, const Query& query, const EngineHandle& handle, CompletionPool& pool) const {
    const CompletionContext q{.view = handle,
                              .engine = *engine_,
                              .query = query.text,
                              .segments = query.segments,
                              .evidence = std::nullopt,
                              .probability = query.probability,
                              .continuations = query.continuations,
                              .numeric = false};
    return source(q, pool);
  }

  std::uint32_t id_of(std::string_view text) const {
    auto found = find_word_id(engine_->lexicon, text);
    EXPECT_TRUE(found && found->found) << text;
    return found && found->found ? found->id : 0;
  }

  std::shared_ptr<Engine> engine_;
};

double phrase_score(std::uint32_t count) { return 0.08 * count / 1000.0; }

// ---- phrase_text ----

TEST_F(KeyTableCompletion, PhraseTextKeepsSpacesOrRejoinsEveryPieceWithTheJoiner) {
  struct Case {
    std::string joiner;
    std::uint32_t id;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {" ", 0, "abcd efg"},
      {" ", 5, "p  q"},
      {kTsheg, 0, "abcd" + kTsheg + "efg"},
      {kTsheg, 3, "tu" + kTsheg + "vw" + kTsheg + "xy"},
      {kTsheg, 4, "solo"},
      // Empty pieces between two spaces stay.
      {kTsheg, 5, "p" + kTsheg + kTsheg + "q"},
  };
  for (const Case& c : cases) {
    engine_->word_joiner = c.joiner;
    const auto text = phrase_text(*engine_, c.id);
    ASSERT_TRUE(text) << c.id << ": " << text.error();
    EXPECT_EQ(*text, c.expected) << c.id;
  }
}

TEST_F(KeyTableCompletion, PhraseTextOfAnIdOutsideTheTableIsDamage) {
  const auto text = phrase_text(*engine_, 6);
  ASSERT_FALSE(text);
  EXPECT_TRUE(text.error().starts_with("词库数据损坏: ")) << text.error();
}

// ---- phrases ----

TEST_F(KeyTableCompletion, PhrasesComeFromTheQuerysOwnKeyOrFromItsFirstFourCharactersFiltered) {
  // The "abcd" list also names a phrase that does not begin with it: only longer queries filter.
  engine_->core.extra_prefix = id_table({{"abc", {2}}, {"abcd", {0, 1, 3}}, {"abcde", {2}}, {"abcdx", {2}}});
  struct Case {
    std::string query;
    Scores expected;
  };
  const std::vector<Case> cases = {
      {"abc", {{"abc de", phrase_score(30)}}},
      {"abcd", {{"abcd efg", phrase_score(10)}, {"abcd xyz", phrase_score(20)}, {"tu vw xy", phrase_score(40)}}},
      {"abcd ", {{"abcd efg", phrase_score(10)}, {"abcd xyz", phrase_score(20)}}},
      {"abcd x", {{"abcd xyz", phrase_score(20)}}},
      // Five characters never read a five-character key.
      {"abcdx", {}},
      {"abcde", {}},
      {"zz", {}},
  };
  for (const Case& c : cases) {
    const CompletionPool pool = run(complete_phrases, {c.query});
    EXPECT_EQ(sorted(pool.scores), c.expected) << c.query;
    EXPECT_TRUE(pool.preferred.empty() && pool.pinned.empty()) << c.query;
  }
}

TEST_F(KeyTableCompletion, PhrasesAreFilteredInTheirJoinedForm) {
  engine_->word_joiner = kTsheg;
  engine_->core.extra_prefix = id_table({{"abcd", {0, 1}}});
  const CompletionPool pool = run(complete_phrases, {"abcd" + kTsheg + "x"});
  EXPECT_EQ(sorted(pool.scores), Scores({{"abcd" + kTsheg + "xyz", phrase_score(20)}}));
}

TEST_F(KeyTableCompletion, PhrasesNeedTheOptionAndAPrefixTable) {
  engine_->core.extra_prefix = id_table({{"abcd", {0}}});
  EngineHandle off = view();
  off.phrase_in_complete = 0;
  EXPECT_TRUE(run(complete_phrases, {"abcd"}, off).scores.empty());
  // A retired handle's switch is 2, which is not on.
  EngineHandle retired = view();
  retired.phrase_in_complete = 2;
  EXPECT_TRUE(run(complete_phrases, {"abcd"}, retired).scores.empty());
  EXPECT_FALSE(run(complete_phrases, {"abcd"}).scores.empty());
  engine_->core.extra_prefix = {};
  EXPECT_TRUE(run(complete_phrases, {"abcd"}).scores.empty());
}

TEST_F(KeyTableCompletion, APhraseIsDroppedOnlyForANeverAssociatedPairOfAdjacentWords) {
  engine_->core.extra_prefix = id_table({{"s", {4}}, {"t", {3}}});
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> association_pairs;
    std::vector<std::pair<std::string, std::string>> word_pairs;
    std::string query;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"adjacent pair", {{"vw", "xy"}}, {}, "t", false},
      {"first pair", {{"tu", "vw"}}, {}, "t", false},
      {"words not adjacent", {{"tu", "xy"}}, {}, "t", true},
      {"pair reversed", {{"xy", "vw"}}, {}, "t", true},
      // Only the never-associated pairs count; with none, pairs are not looked at.
      {"word pairs only", {}, {{"vw", "xy"}}, "t", true},
      {"one word", {{"solo", "solo"}, {"solo", ""}, {"", "solo"}}, {}, "s", true},
  };
  for (const Case& c : cases) {
    BlockTables& block = engine_->assets.block;
    block = {};
    for (const auto& [a, b] : c.association_pairs) block.blocked_association_pairs[a].insert(b);
    for (const auto& [a, b] : c.word_pairs) block.blocked_word_pairs[a].insert(b);
    EXPECT_EQ(run(complete_phrases, {c.query}).scores.size(), c.kept ? 1u : 0u) << c.name;
  }
}

TEST_F(KeyTableCompletion, PhrasesOfALexiconWithoutATotalScoreAsOverOne) {
  engine_ = make(0);
  engine_->core.extra_prefix = id_table({{"abcd", {0}}});
  EXPECT_EQ(sorted(run(complete_phrases, {"abcd"}).scores), Scores({{"abcd efg", 0.08 * 10}}));
}

TEST_F(KeyTableCompletion, APhraseIdOutsideTheLexiconIsDamageNotACrash) {
  engine_->core.extra_prefix = id_table({{"ab", {0, 99}}});
  CompletionPool pool;
  const auto ran = run_into(complete_phrases, {"ab"}, view(), pool);
  ASSERT_FALSE(ran);
  EXPECT_TRUE(ran.error().starts_with("词库数据损坏: ")) << ran.error();
}

TEST_F(KeyTableCompletion, APhraseKeepsAHigherScoreItAlreadyHas) {
  engine_->core.extra_prefix = id_table({{"abcd", {0, 1}}});
  CompletionPool pool;
  pool.raise("abcd efg", 0.5);
  ASSERT_TRUE(run_into(complete_phrases, {"abcd"}, view(), pool));
  EXPECT_EQ(sorted(pool.scores), Scores({{"abcd efg", 0.5}, {"abcd xyz", phrase_score(20)}}));
}

// ---- phrase codes ----

class PhraseCodes : public KeyTableCompletion {
 protected:
  void SetUp() override {
    KeyTableCompletion::SetUp();
    engine_->phrase_table = code_table({
        {"a", {{"ab", 7}}},
        {"ab", {{"xa", 3}, {"ab cd", 5}}},
        {"abc", {{"ab cd", 5}, {"b", 4}, {"zz", 2}}},
        {"kg", {{"kag", 9}}},
        {"k" + kTsheg + "g", {{"kag", 9}}},
    });
    engine_->assets.whitelist_phrases = {"ab cd", "xa"};
  }
};

TEST_F(PhraseCodes, EveryExpansionOfTheCodeIsRaisedPreferredAndPinned) {
  const CompletionPool pool = run(complete_phrase_codes, {"abc"});
  EXPECT_EQ(sorted(pool.scores), Scores({{"ab cd", 0.16000000000000003}, {"b", 0.08 * 4 / 1000.0},
                                         {"zz", 0.08 * 2 / 1000.0}}));
  EXPECT_EQ(sorted(pool.preferred), Texts({"ab cd", "b", "zz"}));
  EXPECT_EQ(sorted(pool.pinned), Texts({"ab cd", "b", "zz"}));
}

TEST_F(PhraseCodes, QueriesThatAreNoCodesAreNotLookedUp) {
  struct Case {
    std::string name;
    std::string query;
    std::size_t found;
  };
  const std::vector<Case> cases = {
      {"two characters", "kg", 1},
      {"with a tsheg", "k" + kTsheg + "g", 0},
      {"one character", "a", 0},
      {"no such code", "abd", 0},
      {"a code's prefix", "ka", 0},
  };
  for (const Case& c : cases) {
    const CompletionPool pool = run(complete_phrase_codes, {c.query});
    EXPECT_EQ(pool.scores.size(), c.found) << c.name;
    EXPECT_EQ(pool.pinned.size(), c.found) << c.name;
  }
}

TEST_F(PhraseCodes, NeedTheAbbreviationOptionAndATable) {
  EngineHandle off = view();
  off.options[kOptionAbbreviations] = false;
  EXPECT_TRUE(run(complete_phrase_codes, {"abc"}, off).scores.empty());
  engine_->phrase_table = {};
  EXPECT_TRUE(run(complete_phrase_codes, {"abc"}).scores.empty());
}

TEST_F(PhraseCodes, OnlyLongCodesAtASentenceStartLiftWhitelistedExpansions) {
  const double plain = 0.08 * 5 / 1000.0;  // "ab cd", whitelisted, count 5
  struct Case {
    std::string name;
    std::string query;
    std::vector<std::string> segments;
    bool option7;
    double expected;
  };
  const std::vector<Case> cases = {
      {"three characters, empty context", "abc", {}, true, 0.16000000000000003},
      {"two characters", "ab", {}, true, plain},
      {"after a context word", "abc", {"xa"}, true, plain},
      {"option byte 7 off", "abc", {}, false, plain},
  };
  for (const Case& c : cases) {
    EngineHandle handle = view();
    handle.options[kOptionPhraseStarts] = c.option7;
    const CompletionPool pool = run(complete_phrase_codes, {c.query, c.segments}, handle);
    ASSERT_TRUE(pool.scores.contains("ab cd")) << c.name;
    EXPECT_EQ(pool.scores.at("ab cd"), c.expected) << c.name;
  }
  // Not whitelisted: no floor even when strong.
  EXPECT_EQ(run(complete_phrase_codes, {"abc"}).scores.at("b"), 0.08 * 4 / 1000.0);
}

TEST_F(PhraseCodes, UnderAProbabilityContextVocabularyWordsScoreHalfTheirProbability) {
  ProbabilityContext unigram;
  unigram.raw = true;  // plain unigram shares
  const CompletionPool pool = run(complete_phrase_codes, {"ab", {}, unigram});
  // "xa" is a word of count 500; "ab cd" is none and keeps its code count.
  EXPECT_EQ(sorted(pool.scores), Scores({{"xa", 0.5 * 0.5}, {"ab cd", 0.08 * 5 / 1000.0}}));

  ProbabilityContext overridden;
  overridden.rule.kind = AdjustRule::Kind::Override;
  overridden.rule.weights[id_of("xa")] = 0.02;
  EXPECT_EQ(run(complete_phrase_codes, {"ab", {}, overridden}).scores.at("xa"), 0.5 * 0.02);
}

TEST_F(PhraseCodes, AStrongFloorAlsoLiftsAContextProbability) {
  ProbabilityContext overridden;
  overridden.rule.kind = AdjustRule::Kind::Override;
  overridden.rule.weights[id_of("xa")] = 0.02;
  engine_->phrase_table = code_table({{"xax", {{"xa", 3}}}});
  EXPECT_EQ(run(complete_phrase_codes, {"xax", {}, overridden}).scores.at("xa"), 0.16000000000000003);
}

// ---- phrase-start words ----

class PhraseStartWords : public KeyTableCompletion {
 protected:
  void SetUp() override {
    KeyTableCompletion::SetUp();
    engine_->assets.whitelist_first_words = {"a", "ab", "abc", "abq", "b", "xa"};
  }
};

double start_word_score(double probability) { return probability * 0.16 * 20.0; }

TEST_F(PhraseStartWords, FirstWordsThatBeginWithTheQueryArePreferred) {
  const CompletionPool pool = run(complete_phrase_start_words, {"ab"});
  // "abq" is no vocabulary word: its probability is 0 but it is still offered.
  EXPECT_EQ(sorted(pool.scores),
            Scores({{"ab", start_word_score(0.1)}, {"abc", start_word_score(0.2)}, {"abq", 0.0}}));
  EXPECT_EQ(sorted(pool.preferred), Texts({"ab", "abc", "abq"}));
  EXPECT_TRUE(pool.pinned.empty());

  EXPECT_EQ(sorted(run(complete_phrase_start_words, {"x"}).scores), Scores({{"xa", start_word_score(0.5)}}));
  EXPECT_TRUE(run(complete_phrase_start_words, {"abz"}).scores.empty());
}

TEST_F(PhraseStartWords, AreOfferedOnlyAtASentenceStartWithOptionByteSeven) {
  EXPECT_TRUE(run(complete_phrase_start_words, {"ab", {"xa"}}).scores.empty());
  EngineHandle off = view();
  off.options[kOptionPhraseStarts] = false;
  EXPECT_TRUE(run(complete_phrase_start_words, {"ab"}, off).scores.empty());
}

// ---- core keys ----


class CoreKeys : public KeyTableCompletion {
 protected:
  // Key (key, word text) entries, sorted by key.
  void set_core_keys(std::vector<std::pair<std::string, std::string>> keys,
                     const std::vector<std::pair<std::string, Ids>>& short_keys) {
    std::sort(keys.begin(), keys.end());
    KeyListBuilder builder;
    for (const auto& [key, word] : keys) builder.add(key, id_of(word));
    engine_->core.fvs_idx = {builder.finish().value(), id_table(short_keys)};
  }
};

double core_score(double x) { return 0.30119421191220214 * x; }

TEST_F(CoreKeys, ShortQueriesReadTheShortKeyTableAndLongOnesTheKeys) {
  set_core_keys({{"abcd", "ab"}, {"abcde", "abc"}, {"abcdef", "abd"}, {"abcdf", "b"}, {"abcdz", "xa"}},
                {{"ab", {id_of("xa")}}, {"abcd", {id_of("b"), id_of("ab")}}});
  struct Case {
    std::string query;
    Texts expected;
  };
  const std::vector<Case> cases = {
      {"ab", {"xa"}},
      {"abcd", {"ab", "b"}},
      {"abc", {}},
      {"abcde", {"abc", "abd"}},
      {"abcdf", {"b"}},
      {"abcdy", {}},
  };
  for (const Case& c : cases) {
    const CompletionPool pool = run(complete_core_keys, {c.query});
    Texts got;
    for (const auto& [text, score] : pool.scores) got.insert(text);
    EXPECT_EQ(got, c.expected) << c.query;
    EXPECT_TRUE(pool.preferred.empty() && pool.pinned.empty()) << c.query;
  }
}

TEST_F(CoreKeys, ScoreIsTheDiscountedLargerOfTheWordShareAndItsContinuation) {
  set_core_keys({{"ka", "ab"}, {"kb", "abc"}}, {{"k", {id_of("ab"), id_of("abc")}}});
  const double ab = 0.16 * word_probability(*engine_, "ab", false).value();
  const double abc = 0.16 * word_probability(*engine_, "abc", false).value();
  EXPECT_EQ(sorted(run(complete_core_keys, {"k"}).scores), Scores({{"ab", core_score(ab)}, {"abc", core_score(abc)}}));

  Query with_context{"k"};
  with_context.continuations = {{"ab", 0.9}, {"abc", 0.001}};
  EXPECT_EQ(sorted(run(complete_core_keys, with_context).scores),
            Scores({{"ab", core_score(0.9)}, {"abc", core_score(abc)}}));
}

TEST_F(CoreKeys, AQueryWithAVariationSelectorNeverReadsTheKeys) {
  struct Case {
    char32_t letter;
    bool read;
  };
  // 'x' shows that the same tables answer a query without a selector.
  for (const Case c : {Case{U'x', true}, Case{U'\u180B', false}, Case{U'\u180C', false}, Case{U'\u180D', false}}) {
    const std::string short_key = index_test::cps({U'a', c.letter});
    const std::string long_key = short_key + "bcde";
    set_core_keys({{short_key, "ab"}, {long_key, "abc"}}, {{short_key, {id_of("ab")}}});
    EXPECT_EQ(run(complete_core_keys, {short_key}).scores.size(), c.read ? 1u : 0u) << std::uint32_t{c.letter};
    EXPECT_EQ(run(complete_core_keys, {long_key}).scores.size(), c.read ? 1u : 0u) << std::uint32_t{c.letter};
  }
  // Without keys the short table is not read either.
  set_core_keys({}, {{"a", {id_of("ab")}}});
  EXPECT_TRUE(run(complete_core_keys, {"a"}).scores.empty());
}

TEST_F(CoreKeys, ALongPrefixTakesTheFirstFourHundredKeysInKeyOrder) {
  std::vector<index_test::WordRow> words;
  for (int i = 0; i < 500; ++i) words.push_back({fmt::format("w{:03}", i), 1});
  words.push_back({"zz", 1});
  engine_ = testdata::engine_from_tables(index_test::lexicon_tables("mvf", words));
  // Keys run opposite to the words, so key order and word order pick different 400.
  std::vector<std::pair<std::string, std::string>> keys;
  for (int i = 0; i < 500; ++i) keys.emplace_back(fmt::format("abcde{:03}", i), fmt::format("w{:03}", 499 - i));
  keys.emplace_back("abcdd", "zz");
  keys.emplace_back("abcdf", "zz");
  set_core_keys(keys, {});

  const CompletionPool pool = run(complete_core_keys, {"abcde"});
  Texts expected;
  for (int i = 0; i < 400; ++i) expected.insert(fmt::format("w{:03}", 499 - i));
  Texts got;
  for (const auto& [text, score] : pool.scores) got.insert(text);
  EXPECT_EQ(got, expected);
}

TEST_F(CoreKeys, AKeyNamingNoWordIsDamage) {
  KeyListBuilder builder;
  builder.add("abcde", 99);
  engine_->core.fvs_idx.stripped = builder.finish().value();
  CompletionPool pool;
  const auto ran = run_into(complete_core_keys, {"abcde"}, view(), pool);
  ASSERT_FALSE(ran);
  EXPECT_TRUE(ran.error().starts_with("词库数据损坏: ")) << ran.error();
}

TEST_F(CoreKeys, AnEntryOutsideTheTableIsDamage) {
  set_core_keys({{"ka", "ab"}, {"kb", "abc"}}, {});
  EXPECT_EQ(core_key_entry(*engine_, 1), Result<CoreKeyEntry>(CoreKeyEntry{"kb", id_of("abc")}));
  for (const std::size_t i : {std::size_t{2}, std::size_t{1000}}) {
    const auto entry = core_key_entry(*engine_, i);
    ASSERT_FALSE(entry);
    EXPECT_EQ(entry.error(), describe_lexicon_damage({"core keys", i}));
  }
  engine_->core.fvs_idx.stripped = {};
  EXPECT_FALSE(core_key_entry(*engine_, 0));
}

}  // namespace
}  // namespace tavn
