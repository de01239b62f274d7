// SPDX-License-Identifier: Apache-2.0
// Word transitions of one realtime query over a 20,000-word count lexicon with 2,000 bigram rows
// of 200 successors and 2,000 trigram contexts: interning histories (first use and repeats),
// scores of many words under few contexts, and the pair table on one and four workers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/ordered_chunks/pair_table.h"
#include "ime_core/zh_personal_evidence/personal_evidence.h"
#include "ime_core/zh_realtime/successor_table.h"
#include "ime_core/zh_realtime/transition_lookup.h"
#include "imlx_writer/imlx_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

// Measures the steps a realtime query takes to score word transitions, from looking up a history
// to scoring words and building tables. All benchmarks share one engine, built on first use from
// generated tables, while each Query carries its own contexts. word_transition_lookup turns a
// history into an index into state.contexts, and the later steps take that index or the record
// behind it, so lookups must come first on the same Query. The generated histories match the
// generated trigram contexts.
constexpr std::uint32_t kWords = 20000;
constexpr std::uint32_t kRows = 2000;

// The product wraps at 32 bits before the remainder is taken: i = 0 gives "w0" and i = 1 gives
// "w54435579".
std::string fmt_word(std::uint32_t i) { return "w" + std::to_string(i * 2654435761u % 100000007u); }

std::shared_ptr<Engine> bench_engine() {
  static const std::shared_ptr<Engine> engine = [] {
    testdata::ImlxTables t;
    t.version = 3;
    std::mt19937 random(7);
    for (std::uint32_t i = 0; i < kWords; ++i) t.words.push_back(fmt_word(i));
    // A word's id is its position in this sorted list; the rows below refer to words by these ids.
    std::sort(t.words.begin(), t.words.end());
    t.counts.resize(kWords);
    for (std::uint32_t i = 0; i < kWords; ++i) t.counts[i] = 1 + random() % 1000;
    for (std::uint32_t c = 0; c < kRows; ++c) {
      // Contexts are spread evenly over the lexicon: with kWords / kRows = 10, row c belongs to
      // word 10c, up to word 19990.
      testdata::ImlxBigramRow row{c * (kWords / kRows), {}};
      // 97 shares no factor with 20,000, so the 200 successors of a row are distinct. Row 1 starts
      // with words 37, 134 and 231.
      for (std::uint32_t j = 0; j < 200; ++j) row.entries.push_back({(c * 37 + j * 97) % kWords, 1 + random() % 50});
      t.bigrams.push_back(std::move(row));
    }
    t.bigrams.push_back({kSentenceStartWord, {{1, 5}, {2, 3}}});
    for (std::uint32_t c = 0; c < kRows; ++c) {
      // The context is the pair (c, 10c), the same pair that histories() produces. For c = 3 it is
      // (3, 30) with successors 33 and 40.
      t.trigrams.push_back({c, c * (kWords / kRows), {{(c * 11) % kWords, 3}, {(c * 13 + 1) % kWords, 2}}});
    }
    return testdata::with_ngram_sums(testdata::engine_from_tables(t));
  }();
  return engine;
}

struct Query {
  UserLayer layer;
  TransitionState state;
  Query() {
    // The state keeps a raw pointer to this object's own layer, so a copied or moved Query would
    // still point into the old one. The engine pointer stays valid because bench_engine() holds a
    // static owner.
    state.query = {bench_engine().get(), &layer, nullptr};
    state.evidence.sentence_start = std::make_shared<PersonalEvidence>();
    state.evidence.query = std::make_shared<PersonalEvidence>();
  }
};

std::vector<WordHistory> histories(std::size_t n) {
  std::vector<WordHistory> out;
  // Histories are distinct up to n = 2,000 and repeat from there on; the benchmarks ask for 64 at
  // most.
  for (std::uint32_t i = 0; i < n; ++i) out.push_back({i % kRows, (i % kRows) * (kWords / kRows)});
  return out;
}

void BM_LookupFirstUse(benchmark::State& bench) {
  const auto hs = histories(64);
  for (auto _ : bench) {
    // A new Query in each iteration keeps every lookup a first use; its construction and
    // destruction are part of the measured time.
    Query q;
    for (const auto& h : hs) benchmark::DoNotOptimize(word_transition_lookup(q.state, h, false, nullptr));
  }
  bench.SetItemsProcessed(bench.iterations() * 64);
}
BENCHMARK(BM_LookupFirstUse);

void BM_LookupRepeat(benchmark::State& bench) {
  Query q;
  const auto hs = histories(64);
  // Interns all 64 histories beforehand, so the timed loop sees repeats only.
  for (const auto& h : hs) (void)word_transition_lookup(q.state, h, false, nullptr);
  for (auto _ : bench) {
    for (const auto& h : hs) benchmark::DoNotOptimize(word_transition_lookup(q.state, h, false, nullptr));
  }
  bench.SetItemsProcessed(bench.iterations() * 64);
}
BENCHMARK(BM_LookupRepeat);

void BM_TransitionScore(benchmark::State& bench) {
  Query q;
  std::vector<std::uint64_t> contexts;
  for (const auto& h : histories(8)) contexts.push_back(*word_transition_lookup(q.state, h, false, nullptr));
  std::uint32_t word = 0;
  for (auto _ : bench) {
    for (const auto k : contexts) benchmark::DoNotOptimize(transition_score(q.state, k, word, nullptr));
    // 7919 and 20,000 share no factor, so the word comes round again only after all 20,000 ids
    // have been used.
    word = (word + 7919) % kWords;
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<std::int64_t>(contexts.size()));
}
BENCHMARK(BM_TransitionScore);

void BM_PairTable(benchmark::State& bench) {
  Query q;
  std::vector<std::uint64_t> indexes;
  for (const auto& h : histories(32)) indexes.push_back(*word_transition_lookup(q.state, h, false, nullptr));
  const auto contexts = context_records(q.state, indexes);
  std::vector<std::uint32_t> words;
  // The largest product is 255 * 73 = 18615, below kWords, so the 256 words are distinct.
  for (std::uint32_t i = 0; i < 256; ++i) words.push_back(i * 73 % kWords);
  const auto workers = static_cast<std::size_t>(bench.range(0));
  for (auto _ : bench) benchmark::DoNotOptimize(pair_table_parallel(q.state, contexts, words, nullptr, workers));
  bench.SetItemsProcessed(bench.iterations() * static_cast<std::int64_t>(words.size() * contexts.size()));
}
// Wall time is reported because the main thread's CPU time would leave out work done on other
// threads.
BENCHMARK(BM_PairTable)->Arg(1)->Arg(4)->UseRealTime();

void BM_ExplicitSuccessors(benchmark::State& bench) {
  Query q;
  const auto k = *word_transition_lookup(q.state, {3, 3 * (kWords / kRows)}, false, nullptr);
  const auto table = *build_successor_table(q.state.query, nullptr, q.state.contexts[k], nullptr);
  std::vector<std::uint32_t> closed;
  // Every fifth id, 4,000 in ascending order. Word 30's bigram row holds 111 + 97j, so 40 of its
  // 200 successors are among them, the first being 305 at j = 2.
  for (std::uint32_t i = 0; i < kWords; i += 5) closed.push_back(i);
  for (auto _ : bench) benchmark::DoNotOptimize(explicit_successors(*table, closed, nullptr));
}
BENCHMARK(BM_ExplicitSuccessors);

}  // namespace
}  // namespace tavn
