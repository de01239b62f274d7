// SPDX-License-Identifier: Apache-2.0
// Projections of the prediction model on the default zh pack that tools/build-data made (each
// benchmark is skipped without it). Each piece keeps its own section and namespace below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "default_zh_pack.h"
#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/exact_projection.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/source_projection.h"
#include "ime_core/zh_prediction/static_index.h"
#include "ime_core/zh_prediction/word_probability.h"

// ---------------------------------------------------------------------------------------------
// Word probability: P(word | previous, last) under evidence with effect, for a state with both a
// bigram and a trigram row and a word found in both. Requirements on the default zh pack: at most
// 3 us for a triple the source has not seen (its rows already fetched), at most 100 ns from the
// memo.
// ---------------------------------------------------------------------------------------------
namespace word_probability_bench {

using namespace tavn;

struct Setup {
  const LoadedLanguage* zh = nullptr;  // the program's one loaded pack
  LatticeState state;
  std::vector<HistoryToken> words;  // words in both rows of the state
  EvidenceRecord evidence;          // with effect, with an entry for words.front()
  std::string error;
};

// The first trigram context, from the middle of the table on, whose two tokens are vocabulary
// words and whose rows share at least four words.
bool find_state(Setup& s) {
  const LexiconFile& lexicon = s.zh->handle.engine->lexicon;
  const std::uint8_t* contexts = lexicon.bytes().data() + lexicon.section(ImlxSection::TrigramContexts);
  PredictionSource survey(s.zh->handle.engine);
  for (std::uint64_t r = lexicon.trigram_context_count / 2; r < lexicon.trigram_context_count; ++r) {
    const std::uint32_t first = load_u32_le(contexts + r * 8);
    const std::uint32_t second = load_u32_le(contexts + r * 8 + 4);
    if (first >= lexicon.word_count || second >= lexicon.word_count) continue;
    const LatticeState state{{HistoryTokenKind::LexiconWord, first}, {HistoryTokenKind::LexiconWord, second}};
    const auto rows = observed_trigram_row(survey, state.previous, state.last, nullptr);
    if (!rows || !rows->bigram || !rows->trigram) continue;
    std::vector<HistoryToken> shared;
    const RowSlice& tri = rows->trigram->entries;
    const RowSlice& bi = rows->bigram->entries;
    for (std::uint64_t i = 0, j = 0; i < tri.count && j < bi.count;) {
      const std::uint32_t a = tri.entry(i).word;
      const std::uint32_t b = bi.entry(j).word;
      if (a == b) shared.push_back({HistoryTokenKind::LexiconWord, a});
      if (a <= b) ++i;
      if (b <= a) ++j;
    }
    if (shared.size() < 4) continue;
    s.state = state;
    s.words = std::move(shared);
    return true;
  }
  return false;
}

const Setup& setup() {
  static Setup s;
  static const bool once = [] {
    const bench::LoadedZh& pack = bench::default_zh_once();
    if (!pack.zh) {
      s.error = pack.error;
      return true;
    }
    s.zh = &*pack.zh;
    if (!find_state(s)) {
      s.error = "no trigram context whose rows share words";
      return true;
    }
    // Naturals of the size the user's evidence has (values x 2^1074), shares not binary fractions.
    const mpz_class total = mpz_class(7) << 1074;
    s.evidence.total = total;
    s.evidence.escape = total * 2 / 3;
    s.evidence.tokens.emplace(s.words.front(), total - s.evidence.escape);
    return true;
  }();
  (void)once;
  return s;
}

// The evidence with effect under `handles` handles, so that every handle makes a new triple.
std::unique_ptr<PredictionSource> source_with_handles(const Setup& s, std::size_t handles) {
  auto source = std::make_unique<PredictionSource>(s.zh->handle.engine);
  const auto record = std::make_shared<const EvidenceRecord>(s.evidence);
  source->evidence_table.assign(handles, record);
  (void)observed_trigram_row(*source, s.state.previous, s.state.last, nullptr);
  return source;
}

// A triple the source has not seen in each iteration: a new handle on the same evidence, the
// memo cleared (untimed) whenever the handles run out. The state's rows are already fetched.
void BM_WordProbabilityNewTriple(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  constexpr std::size_t kHandles = 4096;
  auto source = source_with_handles(s, kHandles);
  const HistoryToken word = s.words.front();
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == kHandles) {
      state.PauseTiming();
      source->word_probabilities.clear();
      next = 0;
      state.ResumeTiming();
    }
    auto p = mixture_word_probability(*source, next++, s.state, word, nullptr);
    if (!p) {
      state.SkipWithError(std::string(p.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(p);
  }
  state.counters["shared_words"] = static_cast<double>(s.words.size());
}
BENCHMARK(BM_WordProbabilityNewTriple)->Unit(benchmark::kNanosecond);

// The same, with the state's rows fetched anew as well: a fresh source each iteration (untimed).
void BM_WordProbabilityNewSource(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto source = std::make_unique<PredictionSource>(s.zh->handle.engine);
    source->evidence_table.push_back(std::make_shared<const EvidenceRecord>(s.evidence));
    state.ResumeTiming();
    auto p = mixture_word_probability(*source, 0, s.state, s.words.front(), nullptr);
    if (!p) {
      state.SkipWithError(std::string(p.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(p);
    state.PauseTiming();
    source.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WordProbabilityNewSource)->Unit(benchmark::kMicrosecond);

// The same triple again: one probe of the memo.
void BM_WordProbabilityMemoHit(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  auto source = source_with_handles(s, 1);
  if (!mixture_word_probability(*source, 0, s.state, s.words.front(), nullptr)) {
    state.SkipWithError("the first call failed");
    return;
  }
  for (auto _ : state) {
    auto p = mixture_word_probability(*source, 0, s.state, s.words.front(), nullptr);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_WordProbabilityMemoHit);

}  // namespace word_probability_bench

// ---------------------------------------------------------------------------------------------
// Exact projection: project_state_characters_exact for a state with both a bigram and a trigram
// row, a one-character prefix under which both rows hold words, and an evidence context with
// effect (16 words of the prefix's range with masses of about 1,100 bits, as the user's evidence
// has). Requirement on the default zh pack: at most 2 ms.
// ---------------------------------------------------------------------------------------------
namespace exact_projection_bench {

using namespace tavn;

constexpr std::size_t kEvidenceWords = 16;

struct Setup {
  const LoadedLanguage* zh = nullptr;  // the program's one loaded pack
  EngineView view;
  StaticIndexRef index;
  LatticeState state;
  std::string prefix;
  std::uint32_t requested = 0;
  std::shared_ptr<const EvidenceRecord> evidence;
  std::string error;
};

constexpr HistoryToken word(std::uint32_t id) { return {HistoryTokenKind::LexiconWord, id}; }

// The first state (w1, w2), w2 a successor of w1, whose two rows both hold words under the first
// character of one of the trigram row's words, that character being the prefix.
bool find_state(Setup& s) {
  const LexiconFile& lexicon = s.zh->handle.engine->lexicon;
  PredictionSource survey(s.view, s.index);
  const std::uint64_t step = std::max<std::uint64_t>(1, lexicon.word_count / 4000);
  for (std::uint64_t w1 = 0; w1 < lexicon.word_count; w1 += step) {
    const auto successors = bigram_successors(lexicon, static_cast<std::uint32_t>(w1));
    if (!successors || !*successors) continue;
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>((*successors)->count, 20); ++i) {
      const std::uint32_t w2 = (*successors)->entry(i).word;
      const LatticeState state{word(static_cast<std::uint32_t>(w1)), word(w2)};
      const auto rows = observed_trigram_row(survey, state.previous, state.last, nullptr);
      if (!rows || !rows->bigram || !rows->trigram) continue;
      for (std::uint64_t e = 0; e < rows->trigram->entries.count; ++e) {
        const auto text = word_text(lexicon, rows->trigram->entries.entry(e).word);
        if (!text) continue;
        std::string_view rest = *text;
        const std::string_view start = rest;
        take_code_point(rest);
        if (rest.empty()) continue;
        const std::string prefix(start.substr(0, start.size() - rest.size()));
        const auto range = lookup_prefix_range(survey, prefix, std::nullopt, nullptr);
        if (!range || (*range)->group->lo == (*range)->group->hi) continue;
        const auto bigram = sparse_row_groups(survey, *rows->bigram, prefix, **range, nullptr);
        const auto trigram = sparse_row_groups(survey, *rows->trigram, prefix, **range, nullptr);
        if (!bigram || !trigram || (*bigram)->empty() || (*trigram)->empty()) continue;
        s.state = state;
        s.prefix = prefix;
        s.requested = (*trigram)->front().first;
        // Evidence words spread over the prefix's range, with random masses of about 1,100 bits.
        auto evidence = std::make_shared<EvidenceRecord>();
        gmp_randclass random(gmp_randinit_default);
        random.seed(7);
        const std::uint32_t lo = (*range)->group->lo, hi = (*range)->group->hi;
        const std::uint32_t stride = std::max<std::uint32_t>(1, (hi - lo) / kEvidenceWords);
        for (std::uint32_t id = lo; id < hi && evidence->tokens.size() < kEvidenceWords; id += stride) {
          const mpz_class mass = random.get_z_bits(1100) + 1;
          evidence->tokens.emplace(word(id), mass);
          evidence->total += mass;
        }
        evidence->escape = random.get_z_bits(1100) + 1;
        evidence->total += evidence->escape;
        s.evidence = std::move(evidence);
        return true;
      }
    }
  }
  return false;
}

Setup& setup() {
  static Setup s;
  static const bool once = [] {
    const bench::ZhPrediction& zh = bench::default_zh_prediction_once();
    if (!zh.error.empty()) {
      s.error = zh.error;
      return true;
    }
    s.zh = zh.zh;
    s.view = zh.view;
    s.index = zh.index;
    if (!find_state(s)) s.error = "no state with both rows under a one-character prefix";
    return true;
  }();
  (void)once;
  return s;
}

std::unique_ptr<PredictionSource> new_source(const Setup& s) {
  auto source = std::make_unique<PredictionSource>(s.view, s.index);
  source->evidence_table.push_back(s.evidence);
  return source;
}

// range(0) = 1: a fresh source per projection, so the prefix range, the rows and their groups are
// looked up too; 0: the same source, as the exact kernel finds it after the scaled kernels.
void BM_ExactStateProjection(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const bool fresh = state.range(0) == 1;
  auto source = new_source(s);
  ExactBitBudget budget;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      source = new_source(s);
      state.ResumeTiming();
    }
    auto projection = project_state_characters_exact(*source, 0, s.state, s.prefix, std::nullopt, s.requested, budget,
                                                     nullptr);
    if (!projection) {
      state.SkipWithError(std::string(projection.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(projection->observed_mass);
  }
  state.counters["peak_bits"] = static_cast<double>(budget.peak_bits);
  state.counters["evidence_words"] = static_cast<double>(s.evidence->tokens.size());
}
BENCHMARK(BM_ExactStateProjection)->ArgNames({"fresh"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace exact_projection_bench

// ---------------------------------------------------------------------------------------------
// State projection: project_state_prefix for a one-character prefix, with a state whose last
// word has a bigram row and whose pair has a trigram row, and evidence of 16 vocabulary words.
// Requirement on the default zh pack: at most 20 us for a new prefix.
// ---------------------------------------------------------------------------------------------
namespace state_projection_bench {

using namespace tavn;

struct Setup {
  const LoadedLanguage* zh = nullptr;  // the program's one loaded pack
  EngineView view;
  StaticIndexRef index;
  std::vector<LatticeState> states;   // both rows present
  std::vector<std::string> prefixes;  // one-character prefixes, heaviest first
  std::shared_ptr<const EvidenceRecord> evidence;
  std::string error;
};

// The heaviest successor of the word by its bigram row, when it has one.
std::optional<std::uint32_t> heaviest_successor(const LexiconFile& lexicon, std::uint32_t word) {
  const auto row = bigram_successors(lexicon, word);
  if (!row || !*row || (*row)->count == 0) return std::nullopt;
  RowEntry best = (*row)->entry(0);
  for (std::uint64_t i = 1; i < (*row)->count; ++i) {
    if ((*row)->entry(i).value > best.value) best = (*row)->entry(i);
  }
  return best.word;
}

Setup& setup() {
  static Setup s;
  static const bool once = [] {
    const bench::ZhPrediction& zh = bench::default_zh_prediction_once();
    if (!zh.error.empty()) {
      s.error = zh.error;
      return true;
    }
    s.zh = zh.zh;
    s.view = zh.view;
    s.index = zh.index;
    for (const auto& [ch, mass] : s.index->support) {
      std::string prefix;
      append_utf8(prefix, ch);
      s.prefixes.push_back(std::move(prefix));
    }
    const LexiconFile& lexicon = s.view.engine->lexicon;
    const std::uint64_t step = std::max<std::uint64_t>(1, lexicon.word_count / 4000);
    auto evidence = std::make_shared<EvidenceRecord>();
    for (std::uint64_t id = 0; id < lexicon.word_count && s.states.size() < 16; id += step) {
      const auto first = static_cast<std::uint32_t>(id);
      const auto second = heaviest_successor(lexicon, first);
      if (!second || !bigram_context_row(lexicon, *second).found) continue;
      if (!pair_table_contains(lexicon, first, *second).found) continue;
      s.states.push_back({{HistoryTokenKind::LexiconWord, first}, {HistoryTokenKind::LexiconWord, *second}});
      evidence->tokens.emplace(HistoryToken{HistoryTokenKind::LexiconWord, *second}, 3);
    }
    for (std::uint64_t id = step / 2; evidence->tokens.size() < 16 && id < lexicon.word_count; id += step) {
      evidence->tokens.emplace(HistoryToken{HistoryTokenKind::LexiconWord, static_cast<std::uint32_t>(id)}, 1);
    }
    evidence->escape = 1000;
    evidence->total = 1000;
    for (const auto& [token, count] : evidence->tokens) evidence->total += count;
    s.evidence = std::move(evidence);
    if (s.states.empty()) s.error = "no state with both rows";
    return true;
  }();
  (void)once;
  return s;
}

std::unique_ptr<PredictionSource> fresh_source(const Setup& s) {
  auto source = std::make_unique<PredictionSource>(s.view, s.index);
  source->evidence_table = {s.evidence};
  return source;
}

// Each iteration projects a state onto a prefix the source has not seen: the heaviest 256 first
// characters in turn, the states taking turns, a fresh source whenever the list starts over.
// range(0) = 1 builds every prefix range and row before timing, so only the projection counts.
void BM_StateProjectionNewPrefix(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const bool prepared = state.range(0) != 0;
  const std::size_t count = std::min<std::size_t>(256, s.prefixes.size());
  auto prepare = [&] {
    auto source = fresh_source(s);
    if (!prepared) return source;
    for (std::size_t i = 0; i < count; ++i) {
      (void)lookup_prefix_range(*source, s.prefixes[i], std::nullopt, nullptr);
      const LatticeState& st = s.states[i % s.states.size()];
      (void)observed_trigram_row(*source, st.previous, st.last, nullptr);
    }
    return source;
  };
  auto source = prepare();
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == count) {
      state.PauseTiming();
      source = prepare();
      next = 0;
      state.ResumeTiming();
    }
    const LatticeState& st = s.states[next % s.states.size()];
    auto projection = project_state_prefix(*source, 0, st, s.prefixes[next], std::nullopt, nullptr);
    ++next;
    if (!projection) {
      state.SkipWithError(std::string(projection.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(projection->observed);
  }
  state.counters["states"] = static_cast<double>(s.states.size());
}
BENCHMARK(BM_StateProjectionNewPrefix)->ArgNames({"prepared"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace state_projection_bench
