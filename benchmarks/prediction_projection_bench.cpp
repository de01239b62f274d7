// Projections of the prediction model on the default zh pack that tools/build-data made (each
// benchmark is skipped without it). Each piece keeps its own section and namespace below.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "default_zh_pack.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/word_probability.h"
#include "temp_dir/temp_dir.h"

// ---------------------------------------------------------------------------------------------
// Word probability: P(word | previous, last) under evidence with effect, for a state with both a
// bigram and a trigram row and a word found in both. Requirements on the default zh pack: at most
// 3 us for a triple the source has not seen (its rows already fetched), at most 100 ns from the
// memo.
// ---------------------------------------------------------------------------------------------
namespace word_probability_bench {

using namespace tavn;

struct Setup {
  testdata::TempDir data;
  std::optional<LoadedLanguage> zh;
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
    auto loaded = bench::load_default_zh(s.data.path(), bench::PackStart::warm);
    if (!loaded) {
      s.error = loaded.error();
      return true;
    }
    s.zh = std::move(*loaded);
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
