// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/source_projection.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/exact_projection.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/static_index.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using testdata::ImlxTables;

// Ids in byte order, with base counts (V = 30).
const std::vector<std::string> kWords = {"a", "ab", "abc", "ac", "ad", "b", "ba", "c"};
const std::vector<std::uint32_t> kCounts = {4, 6, 2, 5, 3, 7, 1, 2};
constexpr std::uint32_t kB = 5, kC = 7;
constexpr std::uint64_t kScale = 1000000000;

// The rows of the model: after b, and after the pair (c, b). Their retained masses are the sums.
using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
const Entries kBigramAfterB = {{0, 100000000}, {1, 200000000}, {2, 50000000}, {3, 150000000}, {6, 80000000}};
const Entries kTrigramAfterCB = {{1, 300000000}, {4, 100000000}};

constexpr HistoryToken word(std::uint32_t id) { return {HistoryTokenKind::LexiconWord, id}; }
constexpr HistoryToken external(std::uint32_t id) { return {HistoryTokenKind::ExternalWord, id}; }
constexpr HistoryToken kNone{};

// Evidence: 13 in all, 6 left to the n-gram model; ab 3, b 2 and the external words ax 1, xy 1.
struct EvidenceShape {
  std::uint64_t total, escape;
  std::vector<std::pair<HistoryToken, std::uint64_t>> tokens;
};
const EvidenceShape kEvidence = {13, 6, {{word(1), 3}, {word(kB), 2}, {external(0), 1}, {external(1), 1}}};
const EvidenceShape kTrivial = {5, 5, {}};
const std::vector<std::string> kExternal = {"ax", "xy"};

std::shared_ptr<const EvidenceRecord> record_of(const EvidenceShape& shape) {
  auto record = std::make_shared<EvidenceRecord>();
  record->total = shape.total;
  record->escape = shape.escape;
  for (const auto& [token, count] : shape.tokens) record->tokens.emplace(token, mpz_class(static_cast<unsigned long>(count)));
  return record;
}

std::shared_ptr<Engine> model_engine() {
  ImlxTables tables = testdata::minimal_v5_tables(kWords);
  tables.counts = kCounts;
  tables.bigrams = {{kB, kBigramAfterB}};
  tables.trigrams = {{kC, kB, kTrigramAfterCB}};
  return testdata::with_ngram_sums(testdata::engine_from_tables(tables));
}

struct Fixture {
  std::shared_ptr<Engine> engine = model_engine();
  StaticIndexRef index = *build_static_index(*engine, nullptr);

  // Evidence handle 0 is kEvidence, 1 the trivial record.
  PredictionSource source() const {
    PredictionSource s(engine_view(engine), index);
    for (const std::string& text : kExternal) s.add_external_word(text);
    s.evidence_table = {record_of(kEvidence), record_of(kTrivial)};
    return s;
  }
};

mpq_class exact_of(ScaledNumber x) {
  mpq_class q(x.significand);
  if (x.exponent >= 0) {
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(x.exponent));
  } else {
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-x.exponent));
  }
  return q;
}

// The interval holds the value and is no wider than a few roundings.
void expect_encloses(const ScaledInterval& got, const mpq_class& want, const char* what) {
  SCOPED_TRACE(what);
  const mpq_class lo = exact_of(got.lo), hi = exact_of(got.hi);
  EXPECT_LE(lo, want) << want.get_d();
  EXPECT_GE(hi, want) << want.get_d();
  mpq_class slack = want;
  mpq_div_2exp(slack.get_mpq_t(), slack.get_mpq_t(), 40);
  EXPECT_LE(hi - lo, slack) << "lo " << lo.get_d() << " hi " << hi.get_d();
}

// ---------------------------------------------------------------------------------------------
// The reference: the same model worked out with exact rationals straight from the tables above.

struct Reference {
  mpq_class base = 1, observed = 0, group_bound = 0;
  std::map<char32_t, mpq_class> characters;  // coefficients with zero ones left out
  std::map<char32_t, mpq_class> with_base;   // characters plus the base level
  std::uint64_t remaining = 0, largest = 0;
};

struct ReferenceCase {
  std::string prefix;
  std::optional<std::string> context;  // the rule of "中" forbids `forbidden` after it
  std::set<std::string> forbidden;
  bool bigram, trigram;
  const EvidenceShape* evidence;
};

std::string text_of(HistoryToken token) { return token.kind == HistoryTokenKind::ExternalWord ? kExternal[token.id] : kWords[token.id]; }

bool extends(const std::string& text, const std::string& prefix) {
  return text.size() > prefix.size() && text.starts_with(prefix);
}

Reference reference(const ReferenceCase& c) {
  Reference r;
  const auto filtered = [&](const std::string& text) {
    return c.context && c.forbidden.contains(text.substr(c.prefix.size()));
  };
  std::map<char32_t, std::uint64_t> base_groups, excluded;
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    if (!extends(kWords[i], c.prefix)) continue;
    const char32_t ch = static_cast<unsigned char>(kWords[i][c.prefix.size()]);
    base_groups[ch] += kCounts[i];
    if (filtered(kWords[i])) {
      excluded[ch] += kCounts[i];
    } else {
      r.remaining += kCounts[i];
    }
  }
  for (const auto& [ch, count] : base_groups) r.largest = std::max(r.largest, count);
  const bool range_has_words = !base_groups.empty();

  auto scale = [&](const mpq_class& f) {
    r.base *= f;
    r.observed *= f;
    r.group_bound *= f;
    for (auto& [ch, mass] : r.characters) mass *= f;
  };
  auto apply_row = [&](const Entries& entries) {
    std::uint64_t kept = 0;
    for (const auto& [id, count] : entries) kept += count;
    scale(mpq_class(static_cast<double>(kScale - kept)) / static_cast<double>(kScale));
    std::map<char32_t, std::uint64_t> groups;
    for (const auto& [id, count] : entries) {
      if (!extends(kWords[id], c.prefix) || filtered(kWords[id])) continue;
      groups[static_cast<unsigned char>(kWords[id][c.prefix.size()])] += count;
    }
    std::uint64_t sum = 0, largest = 0;
    for (const auto& [ch, count] : groups) {
      sum += count;
      largest = std::max(largest, count);
      r.characters[ch] += mpq_class(static_cast<double>(count)) / static_cast<double>(kScale);
    }
    r.observed += mpq_class(static_cast<double>(sum)) / static_cast<double>(kScale);
    r.group_bound += mpq_class(static_cast<double>(largest)) / static_cast<double>(kScale);
  };
  if (range_has_words && c.bigram) apply_row(kBigramAfterB);
  if (range_has_words && c.trigram) apply_row(kTrigramAfterCB);

  const EvidenceShape& e = *c.evidence;
  if (!(e.tokens.empty() && e.total == e.escape)) {
    scale(mpq_class(static_cast<double>(e.escape)) / static_cast<double>(e.total));
    for (const auto& [token, count] : e.tokens) {
      const std::string text = text_of(token);
      if (!extends(text, c.prefix) || filtered(text)) continue;
      const mpq_class k = mpq_class(static_cast<double>(count)) / static_cast<double>(e.total);
      r.observed += k;
      r.group_bound += k;
      r.characters[static_cast<unsigned char>(text[c.prefix.size()])] += k;
    }
  }
  std::erase_if(r.characters, [](const auto& entry) { return entry.second == 0; });
  r.with_base = r.characters;
  if (r.base != 0) {
    for (const auto& [ch, count] : base_groups) {
      const std::uint64_t rest = count - excluded[ch];
      if (rest != 0) r.with_base[ch] += r.base * mpq_class(static_cast<double>(rest)) / 30;
    }
  }
  return r;
}

// ---------------------------------------------------------------------------------------------

struct ProjectionCase {
  const char* name;
  ReferenceCase model;
  LatticeState state;
  std::uint64_t handle;
};

const LatticeState kBothRows{word(kC), word(kB)};
const LatticeState kBigramOnly{kNone, word(kB)};
const LatticeState kNoRows{kNone, word(kC)};

std::vector<ProjectionCase> projection_cases() {
  const std::set<std::string> none;
  return {
      {"both rows and evidence", {"a", {}, none, true, true, &kEvidence}, kBothRows, 0},
      {"bigram row only", {"a", {}, none, true, false, &kEvidence}, kBigramOnly, 0},
      {"neither row: the base weight is the evidence share", {"a", {}, none, false, false, &kEvidence}, kNoRows, 0},
      {"trivial evidence changes nothing", {"a", {}, none, true, true, &kTrivial}, kBothRows, 1},
      {"empty prefix reads first characters", {"", {}, none, true, true, &kEvidence}, kBothRows, 0},
      {"a range without words reads no row", {"x", {}, none, true, true, &kEvidence}, kBothRows, 0},
      {"nothing extends the prefix at all", {"z", {}, none, true, true, &kEvidence}, kBothRows, 0},
      {"an evidence word equal to the prefix adds nothing", {"ab", {}, none, true, true, &kEvidence}, kBothRows, 0},
      {"a context rule filters words and evidence", {"a", "中", {"b"}, true, true, &kEvidence}, kBothRows, 0},
      {"a row filtered empty still scales", {"a", "中", {"b", "d"}, true, true, &kEvidence}, kBothRows, 0},
      {"a rule on an external word", {"a", "中", {"x"}, true, true, &kEvidence}, kBothRows, 0},
  };
}

PredictionSource source_for(const Fixture& f, const ReferenceCase& model) {
  f.engine->assets.block.blocked_word_pairs.clear();
  if (model.context) {
    TextSet texts;
    for (const std::string& t : model.forbidden) texts.insert(t);
    f.engine->assets.block.blocked_word_pairs = {{"中", texts}};
  }
  return f.source();
}

std::optional<std::string_view> context_of(const ReferenceCase& model) {
  if (!model.context) return std::nullopt;
  return std::string_view(*model.context);
}

TEST(ProjectStatePrefix, MatchesTheExactModel) {
  const Fixture f;
  for (const ProjectionCase& c : projection_cases()) {
    SCOPED_TRACE(c.name);
    PredictionSource source = source_for(f, c.model);
    const Reference want = reference(c.model);
    const auto got = project_state_prefix(source, c.handle, c.state, c.model.prefix, context_of(c.model), nullptr);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    expect_encloses(got->base_weight, want.base, "base weight");
    expect_encloses(got->observed, want.observed, "observed");
    expect_encloses(got->group_bound, want.group_bound, "group bound");
    EXPECT_EQ(got->range_base_count, want.remaining);
    EXPECT_EQ(got->range_largest_group, want.largest);
    if (want.largest == 0) {
      EXPECT_TRUE(source.bigram_rows.empty()) << "a range without words read a row";
    }
  }
}

TEST(ProjectStatePrefix, SameSumsFromTheRowMemo) {
  const Fixture f;
  for (const ProjectionCase& c : projection_cases()) {
    SCOPED_TRACE(c.name);
    PredictionSource source = source_for(f, c.model);
    // The character projection fills the rows' memos; the sums read them afterwards.
    ASSERT_TRUE(project_state_characters(source, c.handle, c.state, c.model.prefix, context_of(c.model), nullptr));
    const auto scanned_reads = source.stats.word_text_reads.value();
    const auto got = project_state_prefix(source, c.handle, c.state, c.model.prefix, context_of(c.model), nullptr);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    const Reference want = reference(c.model);
    expect_encloses(got->observed, want.observed, "observed");
    expect_encloses(got->group_bound, want.group_bound, "group bound");
    if (c.state == kBothRows && c.handle == 0 && c.model.prefix == "a" && !c.model.context) {
      // Only the state's two words (checked once: the row lookup trusts that check) and the
      // evidence's two vocabulary words are read: the rows' five words in range come from the memo.
      EXPECT_EQ(source.stats.word_text_reads.value() - scanned_reads, 4u);
    }
  }
}

TEST(ProjectStateCharacters, MatchesTheExactModel) {
  const Fixture f;
  for (const ProjectionCase& c : projection_cases()) {
    SCOPED_TRACE(c.name);
    PredictionSource source = source_for(f, c.model);
    const Reference want = reference(c.model);
    const auto got = project_state_characters(source, c.handle, c.state, c.model.prefix, context_of(c.model), nullptr);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    expect_encloses(got->base_weight, want.base, "base weight");
    expect_encloses(got->observed, want.observed, "observed");
    ASSERT_NE(got->range, nullptr);
    EXPECT_EQ(got->range->remaining, want.remaining);
    const auto& list = std::get<CharMassList>(got->coefficients.value);
    ASSERT_EQ(list.size(), want.characters.size());
    auto expected = want.characters.begin();
    for (const CharMass& entry : list) {
      EXPECT_EQ(entry.ch, expected->first);
      expect_encloses(entry.mass, expected->second, "coefficient");
      ++expected;
    }
    EXPECT_EQ(source.stats.projections.value(), 1u);
    EXPECT_EQ(source.stats.projected_entries.value(), list.size());

    // One requested character keeps only its own coefficient; the sums are the same.
    for (const char32_t ch : {U'b', U'q'}) {
      PredictionSource one = source_for(f, c.model);
      const auto requested =
          project_state_characters(one, c.handle, c.state, c.model.prefix, context_of(c.model), nullptr, ch);
      ASSERT_TRUE(requested.has_value()) << requested.error().text;
      const auto& mass = std::get<RequestedCharMass>(requested->coefficients.value);
      EXPECT_EQ(mass.ch, ch);
      const auto listed = std::find_if(list.begin(), list.end(), [&](const CharMass& m) { return m.ch == ch; });
      EXPECT_EQ(mass.mass, listed == list.end() ? ScaledInterval::zero() : listed->mass);
      EXPECT_EQ(requested->observed, got->observed);
      EXPECT_EQ(requested->base_weight, got->base_weight);
    }
  }
}

TEST(ProjectPrefixCharacters, AddsTheBaseLevel) {
  const Fixture f;
  for (const ProjectionCase& c : projection_cases()) {
    if (c.model.context) continue;  // this projection takes no context
    SCOPED_TRACE(c.name);
    PredictionSource source = source_for(f, c.model);
    const Reference want = reference(c.model);
    const auto got = project_prefix_characters(source, c.handle, c.state, c.model.prefix, nullptr);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    ASSERT_EQ(got->size(), want.with_base.size());
    for (const auto& [ch, mass] : want.with_base) {
      ASSERT_TRUE(got->contains(ch)) << static_cast<std::uint32_t>(ch);
      expect_encloses(got->at(ch), mass, "mass");
    }
  }
}

// ---------------------------------------------------------------------------------------------

TEST(ProjectedEvidenceCharacter, OneFilterForEveryProjection) {
  struct Case {
    const char* name;
    HistoryToken token;
    const char* prefix;
    std::optional<std::string_view> context;
    std::optional<char32_t> want;
  };
  const Case cases[] = {
      {"extends the prefix", word(1), "a", std::nullopt, U'b'},
      {"equal to the prefix", word(1), "ab", std::nullopt, std::nullopt},
      {"another prefix", word(kB), "a", std::nullopt, std::nullopt},
      {"empty prefix", external(1), "", std::nullopt, U'x'},
      {"blocked whole text counts without a context", external(0), "a", std::nullopt, U'x'},
      {"blocked whole text", external(0), "a", "好", std::nullopt},
      {"excluded whole text", word(3), "a", "好", std::nullopt},
      {"blocked rest after the prefix", word(4), "a", "好", std::nullopt},
      {"rule on the rest", word(1), "a", "中", std::nullopt},
      {"rule of another context", word(1), "a", "好", U'b'},
  };
  Fixture f;
  f.engine->assets.block.blocked_words = {"ax", "d"};
  f.engine->assets.block.blocked_word_pairs = {{"中", {"b"}}};
  auto layer = std::make_shared<UserLayer>();
  layer->choice.rejected_candidates = {"ac"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource source = f.source();
    source.view.personal_evidence = layer;
    const auto got = projected_evidence_character(source, c.token, c.prefix, c.context, nullptr);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    EXPECT_EQ(*got, c.want);
  }
}

// ---------------------------------------------------------------------------------------------

TEST(SourceProjections, FailuresOfTokensHandlesAndCancel) {
  const Fixture f;
  struct Case {
    const char* name;
    LatticeState state;
    std::uint64_t handle;
    const char* prefix;
    bool cancelled;
    const char* failure;
  };
  const Case cases[] = {
      {"handle past the evidence contexts", kBothRows, 2, "a", false, "invalid_evidence_id"},
      {"handle past the contexts under an empty range", kBothRows, 2, "z", false, "invalid_evidence_id"},
      {"previous word out of range", {word(99), word(kB)}, 0, "z", false, "invalid_target_word_id"},
      {"unknown token tag", {kNone, {static_cast<HistoryTokenKind>(7), 0}}, 0, "z", false, "invalid_target_word_id"},
      {"external word out of range", {kNone, external(5)}, 0, "z", false, "invalid_external_word_id"},
      {"cancelled", kBothRows, 0, "a", true, "cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CancelFlag cancel{static_cast<std::uint8_t>(c.cancelled ? 1 : 0)};
    PredictionSource source = f.source();
    const auto sums = project_state_prefix(source, c.handle, c.state, c.prefix, std::nullopt, &cancel);
    ASSERT_FALSE(sums.has_value());
    EXPECT_EQ(sums.error().code(), c.failure);
    const auto characters = project_state_characters(source, c.handle, c.state, c.prefix, std::nullopt, &cancel);
    ASSERT_FALSE(characters.has_value());
    EXPECT_EQ(characters.error().code(), c.failure);
    const auto prefix_characters = project_prefix_characters(source, c.handle, c.state, c.prefix, &cancel);
    ASSERT_FALSE(prefix_characters.has_value());
    EXPECT_EQ(prefix_characters.error().code(), c.failure);
    if (c.cancelled) {
      EXPECT_TRUE(source.prefix_ranges.ranges.empty());
    }
  }
}

// The list a projection ends with, lent or its own.
CharMassList listed_of(const CharacterProjection& p) {
  if (p.scaled) return *scaled_lent_list(p.lent, *p.scaled, nullptr);
  if (!p.lent.empty()) return CharMassList(p.lent.begin(), p.lent.end());
  return std::get<CharMassList>(p.coefficients.value);
}

// One position's states projected in turn, with or without their characters, give what each
// state's own projection gives, bit for bit: the states of a range with words read their own rows,
// a range without words shares the first projection yet checks every state's tokens, and a prefix
// the caller knows begins no word is found without a search and kept as barren, unless the source
// cannot look it up at all.
TEST(PrefixProjector, EachStateAsItsOwnProjection) {
  const Fixture f;
  const LatticeState kBadPrevious{word(99), word(kB)};
  struct Case {
    const char* name;
    const char* prefix;
    std::uint64_t handle;
    bool wordless;
    std::vector<LatticeState> states;
    bool indexed = true;
  };
  const Case cases[] = {
      {"rows of every state", "a", 1, false, {kBothRows, kBigramOnly, kNoRows, kBothRows}},
      {"rows and evidence of every state", "a", 0, false, {kNoRows, kBothRows, kBigramOnly}},
      // b's bigram row is applied once; (c, b) adds a trigram row on top of it, (a, b) none.
      {"states that end in one token", "a", 1, false,
       {kBigramOnly, kBothRows, {word(0), word(kB)}, kNoRows, kBothRows}},
      {"states that end in one token, empty prefix", "", 0, false, {kBothRows, {word(0), word(kB)}, kBigramOnly}},
      {"the empty prefix", "", 0, false, {kBothRows, kNoRows, kBigramOnly}},
      {"no words, evidence only", "x", 0, false, {kBothRows, kNoRows, kBigramOnly}},
      {"no words, a later state's tokens", "x", 1, false, {kBothRows, kBadPrevious}},
      {"known to begin no word", "x", 0, true, {kBothRows, kNoRows}},
      {"known to begin no word, nothing at all", "z", 1, true, {kBigramOnly, kBadPrevious}},
      {"known to begin no word, without the index", "x", 0, true, {kBothRows, kNoRows}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source_of = [&] {
      PredictionSource s(engine_view(f.engine), c.indexed ? f.index : nullptr);
      for (const std::string& text : kExternal) s.add_external_word(text);
      s.evidence_table = {record_of(kEvidence), record_of(kTrivial)};
      return s;
    };
    PredictionSource alone = source_of();
    PredictionSource together = source_of();
    PredictionSource characters_alone = source_of();
    PredictionSource characters_together = source_of();
    PrefixProjector projector(together, c.handle, c.prefix, std::nullopt, nullptr, c.wordless);
    CharacterProjector characters(characters_together, c.handle, c.prefix, std::nullopt, nullptr, c.wordless);
    for (std::size_t i = 0; i < c.states.size(); ++i) {
      SCOPED_TRACE(i);
      const auto want = project_state_prefix(alone, c.handle, c.states[i], c.prefix, std::nullopt, nullptr);
      const auto got = projector.project(c.states[i]);
      const auto want_characters =
          project_state_characters(characters_alone, c.handle, c.states[i], c.prefix, std::nullopt, nullptr);
      const auto got_characters = characters.project_lending(c.states[i]);
      ASSERT_EQ(got.has_value(), want.has_value());
      ASSERT_EQ(got_characters.has_value(), want.has_value());
      ASSERT_EQ(want_characters.has_value(), want.has_value());
      if (!want) {
        EXPECT_EQ(got.error().text, want.error().text);
        EXPECT_EQ(got_characters.error().text, want.error().text);
        continue;
      }
      EXPECT_EQ(got->base_weight, want->base_weight);
      EXPECT_EQ(got->observed, want->observed);
      EXPECT_EQ(got->group_bound, want->group_bound);
      EXPECT_EQ(got->range_base_count, want->range_base_count);
      EXPECT_EQ(got->range_largest_group, want->range_largest_group);
      EXPECT_EQ(got_characters->base_weight, want_characters->base_weight);
      EXPECT_EQ(got_characters->observed, want_characters->observed);
      EXPECT_EQ(listed_of(*got_characters), listed_of(*want_characters));
      EXPECT_EQ(got_characters->range->remaining, want_characters->range->remaining);
      EXPECT_EQ(got_characters->range->group->groups, want_characters->range->group->groups);
    }
    if (c.wordless && c.indexed) {
      EXPECT_TRUE(together.prefix_ranges.prefixes.barren(c.prefix));
      EXPECT_TRUE(characters_together.prefix_ranges.prefixes.barren(c.prefix));
    }
  }
}

// States of one position that end in different tokens, some of them in the same one: each state
// starts from its own last token's bigram row, whichever states came before it.
TEST(PrefixProjector, StatesStartFromTheirOwnLastTokensRow) {
  ImlxTables tables = testdata::minimal_v5_tables(kWords);
  tables.counts = kCounts;
  tables.bigrams = {{kB, kBigramAfterB}, {kC, {{1, 50000000}, {3, 400000000}, {5, 100000000}}}};
  tables.trigrams = {{0, kC, {{2, 250000000}}}, {kC, kB, kTrigramAfterCB}};
  tables.evidence = {{1.0, 1.0}, {1.0, 1.0}};
  const auto engine = testdata::with_ngram_sums(testdata::engine_from_tables(tables));
  const StaticIndexRef index = *build_static_index(*engine, nullptr);
  const LatticeState kAfterB{kNone, word(kB)}, kAfterC{kNone, word(kC)}, kCB{word(kC), word(kB)},
      kAC{word(0), word(kC)}, kAB{word(0), word(kB)};
  struct Case {
    const char* name;
    const char* prefix;
    std::vector<LatticeState> states;
  };
  const Case cases[] = {
      {"two last tokens in turn", "a", {kAfterB, kAfterC, kCB, kAC, kAB, kAfterC}},
      {"trigram rows first", "a", {kCB, kAC, kAfterB, kAfterC}},
      {"the empty prefix", "", {kAC, kCB, kAfterC, kAB, kAfterB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource together(engine_view(engine), index);
    together.evidence_table = {record_of(kTrivial)};
    PrefixProjector projector(together, 0, c.prefix, std::nullopt, nullptr);
    for (std::size_t i = 0; i < c.states.size(); ++i) {
      SCOPED_TRACE(i);
      PredictionSource alone(engine_view(engine), index);
      alone.evidence_table = {record_of(kTrivial)};
      const auto want = project_state_prefix(alone, 0, c.states[i], c.prefix, std::nullopt, nullptr);
      const auto got = projector.project(c.states[i]);
      ASSERT_TRUE(want.has_value()) << want.error().text;
      ASSERT_TRUE(got.has_value()) << got.error().text;
      EXPECT_EQ(got->base_weight, want->base_weight);
      EXPECT_EQ(got->observed, want->observed);
      EXPECT_EQ(got->group_bound, want->group_bound);
    }
  }
}

// A range that holds its own prefix word, as no lookup makes one: the scan stops at the word
// unless it is filtered or has no count.
TEST(ProjectStatePrefix, ExactWordInsideTheRange) {
  const Fixture f;
  struct Case {
    const char* name;
    std::set<std::uint32_t> filtered;
    bool fails;
  };
  const Case cases[] = {
      {"unfiltered with a count", {}, true},
      {"filtered", {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource source = f.source();
    auto group = std::make_shared<PrefixGroup>(*(*lookup_prefix_range(source, "a", std::nullopt, nullptr))->group);
    group->lo = 0;
    auto range = std::make_shared<PrefixRange>();
    range->group = group;
    range->filtered = c.filtered;
    source.prefix_ranges.ranges.insert_or_assign(PrefixRangeKey{"a", std::nullopt}, range);
    const auto got = project_state_prefix(source, 0, kBigramOnly, "a", std::nullopt, nullptr);
    if (c.fails) {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().text, "sparse prefix range contained an exact word");
    } else {
      ASSERT_TRUE(got.has_value()) << got.error().text;
    }
  }
}

// A row keeps its sums per prefix range: the same row and prefix under another range, and then
// under the first again, give what a fresh source gives for each.
TEST(ProjectStatePrefix, RowSumsFollowTheRangeTheyWereTakenOver) {
  const Fixture f;
  auto install = [](PredictionSource& source, const PrefixRangeRef& range) {
    source.prefix_ranges.ranges.insert_or_assign(PrefixRangeKey{"a", std::nullopt}, range);
  };
  PredictionSource probe = f.source();
  const PrefixRangeRef whole = *lookup_prefix_range(probe, "a", std::nullopt, nullptr);
  auto without_ac = std::make_shared<PrefixRange>(*whole);
  without_ac->filtered = {3};
  auto without_ab = std::make_shared<PrefixRange>(*whole);
  without_ab->filtered = {1};
  const std::vector<PrefixRangeRef> ranges = {whole, without_ac, without_ab, whole, without_ac};

  PredictionSource kept = f.source();
  std::vector<ScaledInterval> observed;
  for (const PrefixRangeRef& range : ranges) {
    install(kept, range);
    const auto got = project_state_prefix(kept, 1, kBigramOnly, "a", std::nullopt, nullptr);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    PredictionSource fresh = f.source();
    install(fresh, range);
    const auto want = project_state_prefix(fresh, 1, kBigramOnly, "a", std::nullopt, nullptr);
    ASSERT_TRUE(want.has_value()) << want.error().text;
    EXPECT_EQ(got->observed, want->observed);
    EXPECT_EQ(got->group_bound, want->group_bound);
    observed.push_back(got->observed);
  }
  // The filters take out different masses, so a sum kept for the wrong range would show.
  EXPECT_NE(observed[0], observed[1]);
  EXPECT_NE(observed[1], observed[2]);
  EXPECT_NE(observed[0], observed[2]);
}

// The coefficients a row's groups give are kept per request: asked again, after a filtered range
// over the same row and prefix, and by another state that reaches the same row, they are what a
// fresh source gives.
TEST(ProjectStateCharacters, KeptRowCoefficientsFollowTheRangeAndTheRow) {
  const Fixture f;
  auto install = [](PredictionSource& source, const PrefixRangeRef& range) {
    source.prefix_ranges.ranges.insert_or_assign(PrefixRangeKey{"a", std::nullopt}, range);
  };
  PredictionSource probe = f.source();
  const PrefixRangeRef whole = *lookup_prefix_range(probe, "a", std::nullopt, nullptr);
  auto without_ac = std::make_shared<PrefixRange>(*whole);
  without_ac->filtered = {3};
  const LatticeState after_a_then_b{word(0), word(kB)};  // no trigram row: the bigram row after b
  const std::vector<std::pair<PrefixRangeRef, LatticeState>> steps = {
      {whole, kBigramOnly}, {without_ac, kBigramOnly}, {whole, kBigramOnly}, {whole, after_a_then_b},
      {without_ac, after_a_then_b}};

  PredictionSource kept = f.source();
  std::vector<std::variant<CharMassList, RequestedCharMass>> seen;
  for (const auto& [range, state] : steps) {
    install(kept, range);
    const auto got = project_state_characters(kept, 1, state, "a", std::nullopt, nullptr);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    PredictionSource fresh = f.source();
    install(fresh, range);
    const auto want = project_state_characters(fresh, 1, state, "a", std::nullopt, nullptr);
    ASSERT_TRUE(want.has_value()) << want.error().text;
    EXPECT_TRUE(got->coefficients.value == want->coefficients.value);
    EXPECT_EQ(got->observed, want->observed);
    EXPECT_EQ(got->base_weight, want->base_weight);
    seen.push_back(got->coefficients.value);
  }
  // The filter takes a character's mass out, so coefficients kept for the wrong range would show.
  EXPECT_FALSE(seen[0] == seen[1]);
}

// A projection that ends with a row's kept coefficients as they are skips the check for zero
// entries only when the entry was found clean: one whose list holds a zero still loses it.
TEST(ProjectStateCharacters, KeptCoefficientsNotFoundCleanAreStillChecked) {
  const Fixture f;
  PredictionSource source = f.source();
  const auto first = project_state_characters(source, 1, kBigramOnly, "a", std::nullopt, nullptr);
  ASSERT_TRUE(first.has_value()) << first.error().text;
  const auto& listed = std::get<CharMassList>(first->coefficients.value);
  ASSERT_EQ(listed.size(), 2u);  // b and c after "a"
  ASSERT_EQ(source.row_coefficients.size(), 1u);
  EXPECT_TRUE(source.row_coefficients.begin()->second.clean);

  struct Case {
    const char* name;
    std::size_t zeroed;  // the entry given a zero mass
  };
  const Case cases[] = {{"first entry zero", 0}, {"last entry zero", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource seeded = f.source();
    ASSERT_TRUE(project_state_characters(seeded, 1, kBigramOnly, "a", std::nullopt, nullptr).has_value());
    PredictionSource::RowCoefficients& kept = seeded.row_coefficients.begin()->second;
    auto own = std::make_shared<CharMassList>(kept.coefficients().begin(), kept.coefficients().end());
    (*own)[c.zeroed].mass = ScaledInterval::zero();
    kept = PredictionSource::RowCoefficients{kept.groups, kept.full_mass, own, *own, kept.sum};
    CharMassList want = listed;
    want.erase(want.begin() + static_cast<std::ptrdiff_t>(c.zeroed));
    const auto got = project_state_characters(seeded, 1, kBigramOnly, "a", std::nullopt, nullptr);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    EXPECT_EQ(std::get<CharMassList>(got->coefficients.value), want);
    // Nor is such a list lent: the lending projection has it checked as well.
    const auto lending = project_state_characters_lending(seeded, 1, kBigramOnly, "a", std::nullopt, nullptr);
    ASSERT_TRUE(lending.has_value()) << lending.error().text;
    EXPECT_TRUE(lending->lent.empty());
    EXPECT_EQ(std::get<CharMassList>(lending->coefficients.value), want);
  }
}

// The lending projection hands out a list that ends as a row's kept coefficients in place, with
// what holds it: the list outlives the request's entry. Any other list is its own, as the copying
// projection makes it.
TEST(ProjectStateCharacters, LentListsAreTheKeptCoefficientsAndOutliveTheirEntry) {
  struct Case {
    const char* name;
    LatticeState state;
    const char* prefix;
    bool lent;
  };
  const Case cases[] = {
      {"request's own coefficients", kBigramOnly, "a", true},
      {"the index's coefficients", kBigramOnly, "", true},
      {"both rows: scaled and merged", kBothRows, "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fixture f;
    PredictionSource copying = f.source();
    const auto want = project_state_characters(copying, 1, c.state, c.prefix, std::nullopt, nullptr);
    ASSERT_TRUE(want.has_value()) << want.error().text;
    const CharMassList& listed = std::get<CharMassList>(want->coefficients.value);
    ASSERT_FALSE(listed.empty());

    PredictionSource source = f.source();
    auto got = project_state_characters_lending(source, 1, c.state, c.prefix, std::nullopt, nullptr);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    EXPECT_EQ(got->observed, want->observed);
    EXPECT_EQ(got->base_weight, want->base_weight);
    if (!c.lent) {
      EXPECT_TRUE(got->lent.empty());
      EXPECT_EQ(std::get<CharMassList>(got->coefficients.value), listed);
      continue;
    }
    EXPECT_TRUE(std::get<CharMassList>(got->coefficients.value).empty());
    // The index's coefficients are lent from the index itself; the request's own from its entry.
    if (*c.prefix == '\0') {
      EXPECT_TRUE(source.row_coefficients.empty());
      EXPECT_EQ(got->lent_holder.get(), f.index.get());
    } else {
      ASSERT_EQ(source.row_coefficients.size(), 1u);
      EXPECT_EQ(got->lent.data(), source.row_coefficients.begin()->second.coefficients().data());
    }
    // The request drops its entries (the index goes with the source): the list stays.
    source.row_coefficients.clear();
    const std::vector<CharMassList> churn(64, CharMassList(listed.size()));
    EXPECT_EQ(CharMassList(got->lent.begin(), got->lent.end()), listed);
  }
}

// Both rows of a state after the empty prefix, their coefficients kept by the index: the lending
// projection lends the bigram row's list with the trigram row's scale still to take and the
// trigram row's list to add, and stands for the list the copying projection makes, bit for bit.
// Evidence that scales the list again takes the waiting scale first.
TEST(ProjectStateCharacters, AKeptListsScaleWaitsAndStandsForTheCopiedList) {
  struct Case {
    const char* name;
    std::uint64_t handle;
    bool waits;
  };
  const Case cases[] = {
      {"trivial evidence", 1, true},
      {"evidence scales the list again", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fixture f;
    // The first request keeps both rows' coefficients in the index.
    PredictionSource copying = f.source();
    const auto want = project_state_characters(copying, c.handle, kBothRows, "", std::nullopt, nullptr);
    ASSERT_TRUE(want.has_value()) << want.error().text;
    const CharMassList& listed = std::get<CharMassList>(want->coefficients.value);
    ASSERT_FALSE(listed.empty());

    PredictionSource source = f.source();
    const auto got = project_state_characters_lending(source, c.handle, kBothRows, "", std::nullopt, nullptr);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    EXPECT_EQ(got->observed, want->observed);
    EXPECT_EQ(got->base_weight, want->base_weight);
    EXPECT_EQ(got->scaled.has_value(), c.waits);
    if (c.waits) {
      EXPECT_TRUE(std::get<CharMassList>(got->coefficients.value).empty());
      EXPECT_FALSE(got->scaled->added.empty());
      EXPECT_EQ(got->lent_holder.get(), f.index.get());
    }
    EXPECT_EQ(listed_of(*got), listed);
    // The entries counted are those of the list the waiting scale stands for.
    EXPECT_EQ(source.stats.projected_entries.value(), listed.size());
  }
}

TEST(ProjectStatePrefix, LexiconRowsAreGroupedAfterTheEmptyPrefixOncePerIndex) {
  const Fixture f;
  PredictionSource first = f.source();
  const auto want = project_state_characters(first, 0, kBigramOnly, "", std::nullopt, nullptr);
  ASSERT_TRUE(want.has_value()) << want.error().text;
  const auto rows = observed_trigram_row(first, kNone, word(kB), nullptr);
  ASSERT_TRUE(rows && rows->bigram);
  const auto kept = f.index->root_row_groups.find(rows->bigram->entries);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(CharCounts(kept->begin(), kept->end()), *rows->bigram->group_memo.at(""));

  // A later request reads the kept groups and projects to the same bytes.
  PredictionSource second = f.source();
  const auto got = project_state_characters(second, 0, kBigramOnly, "", std::nullopt, nullptr);
  ASSERT_TRUE(got.has_value()) << got.error().text;
  EXPECT_TRUE(got->coefficients.value == want->coefficients.value);
  EXPECT_EQ(got->observed, want->observed);
  EXPECT_EQ(got->base_weight, want->base_weight);
}

// Later requests take a lexicon row's sums and coefficients after the empty prefix from the index;
// a range that filters words out of the whole vocabulary must not, as they are the unfiltered ones.
TEST(ProjectStatePrefix, KeptRootSumsAndCoefficientsAreTakenOnlyForTheWholeVocabulary) {
  struct Case {
    const char* name;
    LatticeState state;
    bool filtered;  // the whole vocabulary less the bigram row's first word
  };
  const Case cases[] = {
      {"bigram row", kBigramOnly, false},
      {"both rows", kBothRows, false},
      {"bigram row, a word filtered", kBigramOnly, true},
      {"both rows, a word filtered", kBothRows, true},
  };
  std::vector<ScaledInterval> observed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first request on an index fills it; the later one reads what it kept.
    const Fixture f;
    PredictionSource first = f.source();
    const PrefixRangeRef whole = *lookup_prefix_range(first, "", std::nullopt, nullptr);
    const auto rows = observed_trigram_row(first, kNone, word(kB), nullptr);
    ASSERT_TRUE(rows && rows->bigram && rows->bigram->entries.count > 0);
    auto filtered = std::make_shared<PrefixRange>(*whole);
    filtered->filtered = {rows->bigram->entries.entry(0).word};
    auto project_both = [&](PredictionSource& source) {
      if (c.filtered) source.prefix_ranges.ranges.insert_or_assign(PrefixRangeKey{"", std::nullopt}, filtered);
      auto sums = project_state_prefix(source, 1, c.state, "", std::nullopt, nullptr);
      auto characters = project_state_characters(source, 1, c.state, "", std::nullopt, nullptr);
      EXPECT_TRUE(sums.has_value() && characters.has_value());
      return std::make_pair(*sums, *characters);
    };
    const auto want = project_both(first);
    EXPECT_TRUE(f.index->root_row_groups.totals(rows->bigram->entries).has_value());
    EXPECT_TRUE(f.index->root_row_groups.find_coefficients(rows->bigram->entries, rows->bigram->full_mass));
    PredictionSource later = f.source();
    const auto got = project_both(later);
    EXPECT_EQ(got.first.observed, want.first.observed);
    EXPECT_EQ(got.first.group_bound, want.first.group_bound);
    EXPECT_EQ(got.first.base_weight, want.first.base_weight);
    EXPECT_TRUE(got.second.coefficients.value == want.second.coefficients.value);
    EXPECT_EQ(got.second.observed, want.second.observed);
    observed.push_back(got.first.observed);
  }
  // The filter takes mass out, so sums kept for the whole vocabulary would show.
  EXPECT_NE(observed[0], observed[2]);
  EXPECT_NE(observed[1], observed[3]);
}

// A later request reads the coefficients the index keeps for a lexicon row in place: the lent
// list points into the index and holds it, the request copies neither the row's groups nor the
// coefficients, and projects to the bytes the first request made.
TEST(ProjectStateCharacters, KeptRootCoefficientsAreReadInPlaceAndHoldTheirIndex) {
  const Fixture f;
  PredictionSource first = f.source();
  const auto want = project_state_characters(first, 1, kBigramOnly, "", std::nullopt, nullptr);
  ASSERT_TRUE(want.has_value()) << want.error().text;
  const auto rows = observed_trigram_row(first, kNone, word(kB), nullptr);
  ASSERT_TRUE(rows && rows->bigram);
  const auto kept = f.index->root_row_groups.find_coefficients(rows->bigram->entries, rows->bigram->full_mass);
  ASSERT_TRUE(kept.has_value());

  PredictionSource later = f.source();
  const auto got = project_state_characters(later, 1, kBigramOnly, "", std::nullopt, nullptr);
  ASSERT_TRUE(got.has_value()) << got.error().text;
  EXPECT_TRUE(got->coefficients.value == want->coefficients.value);
  EXPECT_EQ(got->observed, want->observed);
  const auto lent = project_state_characters_lending(later, 1, kBigramOnly, "", std::nullopt, nullptr);
  ASSERT_TRUE(lent.has_value()) << lent.error().text;
  EXPECT_EQ(lent->observed, want->observed);
  EXPECT_EQ(lent->lent_holder.get(), f.index.get());
  EXPECT_EQ(lent->lent.data(), kept->data());
  EXPECT_EQ(lent->lent.size(), kept->size());
  const auto later_rows = observed_trigram_row(later, kNone, word(kB), nullptr);
  ASSERT_TRUE(later_rows && later_rows->bigram);
  EXPECT_TRUE(later.row_coefficients.empty());
  EXPECT_FALSE(later_rows->bigram->group_memo.contains(""));
}

// A row that names no word of the prefix keeps no groups for it, and projects as a row whose
// memo holds the empty groups; a row that names some keeps them for the distribution.
TEST(SourceProjections, RowsThatNameNoWordOfThePrefixKeepNoGroups) {
  struct Case {
    const char* prefix;
    bool bigram_names, trigram_names;  // whether the row has an entry in the prefix's range
  };
  const Case cases[] = {
      {"b", true, false},   // ba: after b only
      {"ab", true, false},  // abc: after b only
      {"a", true, true},    // ab, abc, ac after b; ab, ad after (c, b)
  };
  const Fixture f;
  for (const Case& c : cases) {
    for (const std::optional<std::uint32_t> requested :
         {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{U'c'}}) {
      SCOPED_TRACE(std::string(c.prefix) + (requested ? " requested" : " listed"));
      auto project = [&](PredictionSource& source) {
        auto sums = project_state_prefix(source, 0, kBothRows, c.prefix, std::nullopt, nullptr);
        auto characters = project_state_characters(source, 0, kBothRows, c.prefix, std::nullopt, nullptr, requested);
        EXPECT_TRUE(sums.has_value() && characters.has_value());
        return std::make_pair(*sums, *characters);
      };
      PredictionSource lean = f.source();
      const auto got = project(lean);
      const auto rows = observed_trigram_row(lean, word(kC), word(kB), nullptr);
      ASSERT_TRUE(rows && rows->bigram && rows->trigram);
      EXPECT_EQ(rows->bigram->group_memo.contains(c.prefix), c.bigram_names);
      EXPECT_EQ(rows->trigram->group_memo.contains(c.prefix), c.trigram_names);
      // Nor do they take sums in the request's table.
      EXPECT_EQ(lean.row_range_sums.size(), std::size_t{c.bigram_names} + std::size_t{c.trigram_names});

      // The same rows with their memos holding the empty groups for the prefix.
      PredictionSource seeded = f.source();
      const auto seeded_rows = observed_trigram_row(seeded, word(kC), word(kB), nullptr);
      ASSERT_TRUE(seeded_rows && seeded_rows->bigram && seeded_rows->trigram);
      for (const auto& [row, names] :
           {std::pair{seeded_rows->bigram, c.bigram_names}, std::pair{seeded_rows->trigram, c.trigram_names}}) {
        if (!names) row->group_memo.insert_or_assign(c.prefix, std::make_shared<const CharCounts>());
      }
      const auto want = project(seeded);
      EXPECT_EQ(got.first.observed, want.first.observed);
      EXPECT_EQ(got.first.group_bound, want.first.group_bound);
      EXPECT_EQ(got.first.base_weight, want.first.base_weight);
      EXPECT_TRUE(got.second.coefficients.value == want.second.coefficients.value);
      EXPECT_EQ(got.second.observed, want.second.observed);
      EXPECT_EQ(got.second.base_weight, want.second.base_weight);
    }
  }
}

// Each listed character's mass is what the projection gives when that character alone is asked
// for: the listed walk reads the first row's coefficients where they are kept and scales them on
// the way, the requested walk builds its one mass step by step.
TEST(ProjectStateCharacters, ListedMassesAreTheRequestedOnes) {
  struct Case {
    const char* name;
    LatticeState state;
    const char* prefix;
    std::uint64_t handle;  // 0: evidence with entries, 1: trivial evidence
  };
  const Case cases[] = {
      {"both rows, evidence", kBothRows, "", 0},  {"both rows, trivial", kBothRows, "", 1},
      {"bigram row, evidence", kBigramOnly, "", 0}, {"bigram row, trivial", kBigramOnly, "", 1},
      {"both rows after a", kBothRows, "a", 0},   {"bigram row after a", kBigramOnly, "a", 1},
  };
  const Fixture f;
  for (const bool later : {false, true}) {  // the later request reads the index's coefficients
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (later ? ", later request" : ""));
      PredictionSource source = f.source();
      const auto listed = project_state_characters(source, c.handle, c.state, c.prefix, std::nullopt, nullptr);
      ASSERT_TRUE(listed.has_value()) << listed.error().text;
      const CharMassList& entries = std::get<CharMassList>(listed->coefficients.value);
      ASSERT_FALSE(entries.empty());
      for (const CharMass& entry : entries) {
        PredictionSource alone = f.source();
        const auto requested =
            project_state_characters(alone, c.handle, c.state, c.prefix, std::nullopt, nullptr, entry.ch);
        ASSERT_TRUE(requested.has_value()) << requested.error().text;
        EXPECT_EQ(std::get<RequestedCharMass>(requested->coefficients.value).mass, entry.mass) << entry.ch;
        EXPECT_EQ(requested->observed, listed->observed);
        EXPECT_EQ(requested->base_weight, listed->base_weight);
      }
    }
  }
}

// With both rows, the first row's kept coefficients are scaled as they are copied and the pair's
// row is added to them in place when it names no character they lack. Every listed mass is the
// requested projection's, bit for bit, whether added in place or merged for a missing character.
TEST(ProjectStateCharacters, PairRowsAddedInPlaceOnlyWhenEveryCharacterIsListed) {
  struct Case {
    const char* name;
    Entries bigram, trigram;    // after b, and after (c, b)
    std::set<char32_t> listed;  // after "a"
  };
  // After "a": ab and abc begin with b, ac with c, ad with d; ba lies outside the range.
  const Case cases[] = {
      {"every pair character listed: in place", kBigramAfterB, {{1, 300000000}, {3, 50000000}}, {U'b', U'c'}},
      {"one pair character listed", kBigramAfterB, {{3, 70000000}}, {U'b', U'c'}},
      {"a character the list lacks: merged", kBigramAfterB, {{1, 300000000}, {4, 100000000}}, {U'b', U'c', U'd'}},
      {"only characters the list lacks", kBigramAfterB, {{4, 100000000}}, {U'b', U'c', U'd'}},
      {"pair row names no word of the prefix", kBigramAfterB, {{6, 90000000}}, {U'b', U'c'}},
      // A pair row that keeps its whole mass leaves no backoff: the scaled first row is all zero.
      {"no backoff, pair row names no word of the prefix", kBigramAfterB, {{5, 600000000}, {7, 400000000}}, {}},
      {"no backoff, pair row added in place", kBigramAfterB, {{1, 600000000}, {5, 400000000}}, {U'b'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImlxTables tables = testdata::minimal_v5_tables(kWords);
    tables.counts = kCounts;
    tables.bigrams = {{kB, c.bigram}};
    tables.trigrams = {{kC, kB, c.trigram}};
    Fixture f;
    f.engine = testdata::with_ngram_sums(testdata::engine_from_tables(tables));
    f.index = *build_static_index(*f.engine, nullptr);
    for (const bool lending : {false, true}) {
      SCOPED_TRACE(lending ? "lending" : "copying");
      PredictionSource source = f.source();
      const auto got = lending ? project_state_characters_lending(source, 1, kBothRows, "a", std::nullopt, nullptr)
                               : project_state_characters(source, 1, kBothRows, "a", std::nullopt, nullptr);
      ASSERT_TRUE(got.has_value()) << got.error().text;
      EXPECT_TRUE(got->lent.empty());
      const CharMassList& list = std::get<CharMassList>(got->coefficients.value);
      std::set<char32_t> chars;
      for (const CharMass& entry : list) chars.insert(entry.ch);
      EXPECT_EQ(chars, c.listed);
      EXPECT_EQ(source.stats.projected_entries.value(), list.size());
      for (const char32_t ch : {U'b', U'c', U'd'}) {
        PredictionSource alone = f.source();
        const auto requested = project_state_characters(alone, 1, kBothRows, "a", std::nullopt, nullptr, ch);
        ASSERT_TRUE(requested.has_value()) << requested.error().text;
        const ScaledInterval& want = std::get<RequestedCharMass>(requested->coefficients.value).mass;
        const auto at = std::find_if(list.begin(), list.end(), [&](const CharMass& m) { return m.ch == ch; });
        EXPECT_EQ(at == list.end() ? ScaledInterval::zero() : at->mass, want) << static_cast<char>(ch);
        EXPECT_EQ(requested->observed, got->observed);
      }
    }
  }
}

// Kept coefficients holding a zero are not clean: their scaled copy, and a sum added to it in
// place, are checked for zeros at the end, so a character whose sum is zero is dropped and one
// whose pair row adds to a zero keeps the pair row's coefficient.
TEST(ProjectStateCharacters, ZeroSumsAddedInPlaceAreDropped) {
  struct Case {
    const char* name;
    bool zero_first, zero_pair;  // c's kept coefficient zeroed in the bigram row, the pair row
  };
  const Case cases[] = {
      {"zero in the first row only: the pair row's coefficient", true, false},
      {"zero in both rows: the sum is zero", true, true},
  };
  ImlxTables tables = testdata::minimal_v5_tables(kWords);
  tables.counts = kCounts;
  tables.bigrams = {{kB, kBigramAfterB}};
  tables.trigrams = {{kC, kB, {{1, 300000000}, {3, 50000000}}}};  // b and c, both listed after "a"
  Fixture f;
  f.engine = testdata::with_ngram_sums(testdata::engine_from_tables(tables));
  f.index = *build_static_index(*f.engine, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PredictionSource source = f.source();
    const auto plain = project_state_characters(source, 1, kBothRows, "a", std::nullopt, nullptr);
    ASSERT_TRUE(plain.has_value()) << plain.error().text;
    const CharMassList before = std::get<CharMassList>(plain->coefficients.value);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(source.row_coefficients.size(), 2u);
    ScaledInterval pair_c;
    for (auto& [groups, kept] : source.row_coefficients) {
      // The bigram row's groups after "a" sum to 400000000 (ab, abc, ac), the pair row's to 350000000.
      const bool first = kept.sum == 400000000;
      ASSERT_EQ(kept.coefficients().size(), 2u);
      if (!first) pair_c = kept.coefficients()[1].mass;
      if (!(first ? c.zero_first : c.zero_pair)) continue;
      auto own = std::make_shared<CharMassList>(kept.coefficients().begin(), kept.coefficients().end());
      (*own)[1].mass = ScaledInterval::zero();
      kept = PredictionSource::RowCoefficients{kept.groups, kept.full_mass, own, *own, kept.sum};
    }
    CharMassList want = {before[0]};
    if (!c.zero_pair) want.push_back(CharMass{U'c', pair_c});
    for (const bool lending : {false, true}) {
      SCOPED_TRACE(lending ? "lending" : "copying");
      const auto got = lending ? project_state_characters_lending(source, 1, kBothRows, "a", std::nullopt, nullptr)
                               : project_state_characters(source, 1, kBothRows, "a", std::nullopt, nullptr);
      ASSERT_TRUE(got.has_value()) << got.error().text;
      EXPECT_TRUE(got->lent.empty());
      EXPECT_EQ(std::get<CharMassList>(got->coefficients.value), want);
    }
  }
}

// Kept coefficients that are not clean are scaled and added by the general form, which names the
// fault of an ill-formed one; the pair's row fails the same way whether it is added in place or merged.
TEST(ProjectStateCharacters, IllFormedKeptCoefficientsFailOnEitherRow) {
  struct Case {
    const char* name;
    Entries trigram;
    bool first_row;  // the bigram row's coefficients made ill-formed, else the pair row's
  };
  const Case cases[] = {
      {"first row's, scaled", {{1, 300000000}, {3, 50000000}}, true},
      {"pair row's, added in place", {{1, 300000000}, {3, 50000000}}, false},
      {"pair row's, merged", {{1, 300000000}, {4, 50000000}}, false},
  };
  struct Bad {
    const char* name;
    ScaledInterval mass;
  };
  const Bad bad_masses[] = {
      {"inverted ends", ScaledInterval{ScaledNumber{1.5, -3}, ScaledNumber{1.0, -3}}},
      {"significand out of range", ScaledInterval{ScaledNumber{3.0, -5}, ScaledNumber{3.0, -5}}},
  };
  for (const Case& c : cases) {
    for (const Bad& bad : bad_masses) {
      SCOPED_TRACE(std::string(c.name) + ", " + bad.name);
      const auto fault = check_scaled_interval(bad.mass);
      ASSERT_FALSE(fault.has_value());
      ImlxTables tables = testdata::minimal_v5_tables(kWords);
      tables.counts = kCounts;
      tables.bigrams = {{kB, kBigramAfterB}};
      tables.trigrams = {{kC, kB, c.trigram}};
      Fixture f;
      f.engine = testdata::with_ngram_sums(testdata::engine_from_tables(tables));
      f.index = *build_static_index(*f.engine, nullptr);
      PredictionSource source = f.source();
      ASSERT_TRUE(project_state_characters(source, 1, kBothRows, "a", std::nullopt, nullptr).has_value());
      ASSERT_EQ(source.row_coefficients.size(), 2u);
      // The bigram row's groups after "a" sum to 400000000 (ab, abc, ac).
      std::size_t changed = 0;
      for (auto& [groups, kept] : source.row_coefficients) {
        if ((kept.sum == 400000000) != c.first_row) continue;
        auto own = std::make_shared<CharMassList>(kept.coefficients().begin(), kept.coefficients().end());
        own->back().mass = bad.mass;
        kept = PredictionSource::RowCoefficients{kept.groups, kept.full_mass, own, *own, kept.sum};
        ++changed;
      }
      ASSERT_EQ(changed, 1u);
      for (const bool lending : {false, true}) {
        const auto got = lending ? project_state_characters_lending(source, 1, kBothRows, "a", std::nullopt, nullptr)
                                 : project_state_characters(source, 1, kBothRows, "a", std::nullopt, nullptr);
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error().text, fault.error().text);
      }
    }
  }
}

TEST(ProjectStatePrefix, OverflowingGroupSums) {
  const Fixture f;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  PredictionSource source = f.source();
  const auto rows = observed_trigram_row(source, kNone, word(kB), nullptr);
  ASSERT_TRUE(rows && rows->bigram);
  rows->bigram->group_memo.insert_or_assign("a", std::make_shared<const CharCounts>(CharCounts{{U'b', kHalf}, {U'c', kHalf}}));
  const auto sums = project_state_prefix(source, 0, kBigramOnly, "a", std::nullopt, nullptr);
  ASSERT_FALSE(sums.has_value());
  EXPECT_EQ(sums.error().text, "projected coefficient sum overflow");
  const auto characters = project_state_characters(source, 0, kBigramOnly, "a", std::nullopt, nullptr);
  ASSERT_FALSE(characters.has_value());
  EXPECT_EQ(characters.error().text, "projected coefficient sum overflow");
}

TEST(RowGroupFold, GroupsSumsAndTheirFaults) {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  struct Case {
    const char* name;
    std::vector<std::pair<char32_t, std::uint64_t>> entries;
    RowGroupSums want;
    const char* failure;
  };
  const Case cases[] = {
      {"runs of one character", {{U'b', 2}, {U'b', 3}, {U'c', 4}, {U'd', 1}}, {10, 5}, nullptr},
      {"largest group last", {{U'b', 2}, {U'c', 4}, {U'c', 4}}, {10, 8}, nullptr},
      {"no entries", {}, {0, 0}, nullptr},
      {"a group past u64", {{U'b', kHalf}, {U'b', kHalf}}, {}, "sparse group coefficient overflow"},
      {"groups past u64", {{U'b', kHalf}, {U'c', kHalf}}, {}, "projected coefficient sum overflow"},
      {"a character below the group's", {{U'c', 1}, {U'b', 1}}, {}, "unordered sparse character projection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowGroupFold fold;
    PredictionResult<RowGroupSums> got = RowGroupSums{};
    for (const auto& [ch, count] : c.entries) {
      if (auto added = fold.add_entry(ch, count); !added) {
        got = std::unexpected(added.error());
        break;
      }
    }
    if (got) got = fold.finish();
    if (c.failure) {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().text, c.failure);
    } else {
      ASSERT_TRUE(got.has_value()) << got.error().text;
      EXPECT_EQ(got->sum, c.want.sum);
      EXPECT_EQ(got->largest, c.want.largest);
    }
  }
}

TEST(ProjectStatePrefix, UnorderedFirstCharactersOfAnEmptyPrefix) {
  const Fixture f;
  // The sound index keeps the row's groups for later requests; a copy with other tables must not
  // read them.
  PredictionSource sound = f.source();
  ASSERT_TRUE(project_state_prefix(sound, 0, kBigramOnly, "", std::nullopt, nullptr).has_value());
  auto index = std::make_shared<StaticIndex>(*f.index);
  std::reverse(index->first_characters.begin(), index->first_characters.end());
  // The runs of first characters follow the broken table, as a table built from it would.
  const std::vector<char32_t>& firsts = index->first_characters;
  CharCounts groups;
  index->first_character_runs.clear();
  for (std::uint32_t id = 0; id < firsts.size(); ++id) {
    if (id > 0 && firsts[id] == firsts[id - 1]) continue;
    index->first_character_runs.push_back(id);
    groups.emplace_back(firsts[id], 0);
  }
  index->root_group = std::make_shared<const PrefixGroup>(
      PrefixGroup{groups, 0, 0, static_cast<std::uint32_t>(firsts.size())});
  PredictionSource source(engine_view(f.engine), index);
  source.evidence_table = {record_of(kTrivial)};
  const auto got = project_state_prefix(source, 0, kBigramOnly, "", std::nullopt, nullptr);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().text, "unordered sparse character projection");
}

// ---------------------------------------------------------------------------------------------

TEST(AddBaseCharacterMasses, RemaindersOverTheTotal) {
  const Fixture f;
  // Base groups b 8, c 5, d 3 (V = 30); c wholly excluded, d in part.
  auto group = std::make_shared<PrefixGroup>(PrefixGroup{{{U'b', 8}, {U'c', 5}, {U'd', 3}}, 8, 1, 5});
  PrefixRange range;
  range.group = group;
  range.excluded = {{U'c', 5}, {U'd', 1}};
  const ScaledInterval weight = *integer_ratio(1, 3);
  const mpq_class w(1, 3);
  const ScaledInterval seed = *integer_ratio(1, 7);

  using Want = std::vector<std::pair<char32_t, mpq_class>>;
  struct Case {
    const char* name;
    CharMasses masses;
    bool tracked_only;
    Want want;  // for a requested character, its one entry
  };
  const Case cases[] = {
      {"every character with a remainder", CharMasses::listed(), false,
       {{U'b', w * mpq_class(8, 30)}, {U'd', w * mpq_class(2, 30)}}},
      {"merged into listed characters", CharMasses::listed({{U'a', seed}, {U'b', seed}}), false,
       {{U'a', mpq_class(1, 7)}, {U'b', mpq_class(1, 7) + w * mpq_class(8, 30)}, {U'd', w * mpq_class(2, 30)}}},
      {"tracked: the listed and the excluded characters", CharMasses::listed({{U'a', seed}, {U'd', seed}}), true,
       {{U'a', mpq_class(1, 7)}, {U'c', 0}, {U'd', mpq_class(1, 7) + w * mpq_class(2, 30)}}},
      {"requested with a remainder", CharMasses::requested(U'b'), false, {{U'b', w * mpq_class(8, 30)}}},
      {"requested, remainder zero", CharMasses::requested(U'c'), false, {{U'c', 0}}},
      {"requested, remainder zero, tracked", CharMasses::requested(U'c'), true, {{U'c', 0}}},
      {"requested outside the range", CharMasses::requested(U'q'), true, {{U'q', 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharMasses masses = c.masses;
    const auto added = add_base_character_masses(engine_view(f.engine), masses, range, weight, c.tracked_only, nullptr);
    ASSERT_TRUE(added.has_value()) << added.error().text;
    if (const auto* requested = std::get_if<RequestedCharMass>(&masses.value)) {
      ASSERT_EQ(c.want.size(), 1u);
      EXPECT_EQ(requested->ch, c.want[0].first);
      if (c.want[0].second == 0) {
        EXPECT_EQ(requested->mass, ScaledInterval::zero());
      } else {
        expect_encloses(requested->mass, c.want[0].second, "requested");
      }
      continue;
    }
    const auto& list = std::get<CharMassList>(masses.value);
    ASSERT_EQ(list.size(), c.want.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].ch, c.want[i].first);
      if (c.want[i].second == 0) {
        EXPECT_EQ(list[i].mass, ScaledInterval::zero());
      } else {
        expect_encloses(list[i].mass, c.want[i].second, "entry");
      }
    }
  }
}

TEST(AddBaseCharacterMasses, Failures) {
  const Fixture f;
  auto group = std::make_shared<PrefixGroup>(PrefixGroup{{{U'b', 8}, {U'd', 3}}, 8, 1, 5});
  struct Case {
    const char* name;
    FilteredFrequencies excluded;
    std::optional<std::uint64_t> total;
    bool cancelled;
    const char* failure;
    bool tracked_only = false;  // only a tracked addition reads the character
  };
  const Case cases[] = {
      {"excluded above the base count", {{U'd', 4}}, {}, false, "validated integer filter subtraction"},
      {"excluded character without a group", {{U'c', 1}}, {}, false, "validated integer filter subtraction", true},
      {"zero total", {}, 0, false, "numerically_unproven: denominator lower bound is zero"},
      {"cancelled", {}, {}, true, "cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrefixRange range;
    range.group = group;
    range.excluded = c.excluded;
    auto engine = f.engine;
    if (c.total) {
      engine = model_engine();
      engine->lexicon.total_count = *c.total;
    }
    CancelFlag cancel{static_cast<std::uint8_t>(c.cancelled ? 1 : 0)};
    for (const bool tracked : {false, true}) {
      if (c.tracked_only && !tracked) continue;
      CharMasses masses = CharMasses::listed();
      const auto added = add_base_character_masses(engine_view(engine), masses, range, ScaledInterval::one(), tracked, &cancel);
      ASSERT_FALSE(added.has_value());
      EXPECT_EQ(added.error().code(), c.failure);
      if (std::string_view(c.failure) == "validated integer filter subtraction") {
        EXPECT_EQ(added.error().category, PredictionCategory::Failed);
      }
    }
  }
}


// ---------------------------------------------------------------------------------------------
// The scaled projections and their exact twin over every state, prefix and evidence of the
// fixture, with and without a context rule: every exact value lies inside its interval, the two
// scaled walks agree on the weight and the mass, and all three fail alike.

bool holds(const ScaledInterval& interval, const ExactFraction& value) {
  const mpq_class exact(mpz_class(value.numerator), mpz_class(value.denominator));
  return exact_of(interval.lo) <= exact && exact <= exact_of(interval.hi);
}

TEST(ProjectionTwins, ExactMassesLieInsideTheScaledOnesAndBothWalksAgree) {
  Fixture f;
  std::vector<HistoryToken> tokens = {{HistoryTokenKind::SentenceStart, 0}, {HistoryTokenKind::OtherToken, 0},
                                      external(0), external(1)};
  for (std::uint32_t id = 0; id < kWords.size(); ++id) tokens.push_back(word(id));
  std::vector<LatticeState> states;
  for (const HistoryToken& last : tokens) {
    states.push_back({kNone, last});
    for (const HistoryToken& previous : tokens) states.push_back({previous, last});
  }
  const std::vector<std::string> prefixes = {"", "a", "ab", "abc", "b", "c", "x", "z"};
  const std::vector<std::optional<std::string_view>> contexts = {std::nullopt, std::string_view("中")};
  f.engine->assets.block.blocked_word_pairs = {{"中", {"b", "x"}}};

  int compared = 0;
  for (const auto& context : contexts) {
    for (const std::string& prefix : prefixes) {
      for (const std::uint64_t handle : {0u, 1u}) {
        PredictionSource source = f.source();
        for (const LatticeState& state : states) {
          SCOPED_TRACE("prefix '" + prefix + "' handle " + std::to_string(handle) + (context ? " in context" : ""));
          const auto sums = project_state_prefix(source, handle, state, prefix, context, nullptr);
          const auto scaled = project_state_characters(source, handle, state, prefix, context, nullptr);
          ExactBitBudget budget;
          // 0xFFFF: a character no word offers after any prefix.
          std::set<std::uint32_t> characters = {'a', 'b', 'c', 'd', 'x', 'y', 0xFFFF};
          if (!scaled) {
            ASSERT_FALSE(sums.has_value());
            EXPECT_EQ(sums.error(), scaled.error());
            const auto exact = project_state_characters_exact(source, handle, state, prefix, context, 'a', budget, nullptr);
            ASSERT_FALSE(exact.has_value());
            EXPECT_EQ(exact.error(), scaled.error());
            continue;
          }
          ASSERT_TRUE(sums.has_value()) << sums.error().text;
          EXPECT_EQ(sums->base_weight, scaled->base_weight);
          EXPECT_EQ(sums->observed, scaled->observed);
          const auto& listed = std::get<CharMassList>(scaled->coefficients.value);
          for (const CharMass& entry : listed) characters.insert(entry.ch);
          for (const std::uint32_t ch : characters) {
            const auto exact = project_state_characters_exact(source, handle, state, prefix, context, ch, budget, nullptr);
            ASSERT_TRUE(exact.has_value()) << exact.error().text;
            const auto at = std::find_if(listed.begin(), listed.end(), [&](const CharMass& e) { return e.ch == ch; });
            const ScaledInterval interval = at == listed.end() ? ScaledInterval::zero() : at->mass;
            const auto& coefficient = std::get<RequestedExactCharMass>(exact->coefficients.value).mass;
            EXPECT_TRUE(holds(interval, coefficient)) << "character " << ch;
            EXPECT_TRUE(holds(scaled->base_weight, exact->base_weight));
            EXPECT_TRUE(holds(scaled->observed, exact->observed_mass));
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace tavn
