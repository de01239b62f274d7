// SPDX-License-Identifier: Apache-2.0
// The numeric steps under every realtime word score: the engine's logarithm, a word's score over
// a trigram row chain with personal evidence and choice weights, and the personal evidence of a
// query over a user model of 50,000 counted words (built once per model, then reused).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/base/utf8.h"
#include "ime_core/zh_personal_evidence/personal_evidence_query.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/word_score.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace {

using namespace tavn;

std::string han_text(std::mt19937_64& random, int length) {
  std::uniform_int_distribution<char32_t> han(0x4E00, 0x4E00 + 3499);
  std::string text;
  for (int i = 0; i < length; ++i) append_utf8(text, han(random));
  return text;
}

void BM_LnPositive(benchmark::State& state) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-30.0, 0.0);
  std::vector<double> values(4096);
  for (double& v : values) v = std::exp2(exponent(random));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ln_positive(values[i++ & 4095]));
  }
}
BENCHMARK(BM_LnPositive);

std::vector<std::uint8_t> row_bytes(std::mt19937_64& random, std::size_t count, std::uint32_t max_value) {
  std::vector<std::uint8_t> bytes;
  std::uniform_int_distribution<std::uint32_t> value(1, max_value);
  for (std::uint32_t word = 0; word < count; ++word) {
    for (std::uint32_t v : {word * 7, value(random)}) {
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
  }
  return bytes;
}

// A count-model trigram context (a 200-item discounted top row over a 2,000-item bigram row), a
// probability-model one, and evidence of 10,000 counted words at both levels.
void BM_ComposedWordScore(benchmark::State& state) {
  const bool probability_model = state.range(0) != 0;
  std::mt19937_64 random(11);
  const auto bigram = row_bytes(random, 2000, probability_model ? 100000 : 50);
  const auto trigram = row_bytes(random, 200, probability_model ? 1000000 : 20);
  auto parent = std::make_shared<TransitionRow>();
  parent->interpolation = RowInterpolation::Interpolating;
  parent->backoff_mass = 0.3;
  parent->kind = probability_model ? TransitionRowKind::Probabilities : TransitionRowKind::DiscountedCounts;
  parent->items = {bigram.data(), bigram.size() / 8};
  parent->scale = 1000000000;
  parent->total = 40000.0;
  parent->discount = 0.75;
  parent->weight = 1.0;
  auto top = std::make_shared<TransitionRow>(*parent);
  top->items = {trigram.data(), trigram.size() / 8};
  top->total = 3000.0;
  top->parent = parent;
  top->probability_model = parent->probability_model = probability_model;

  auto counts = std::make_shared<PersonalCounts>();
  std::vector<std::string> texts;
  for (int i = 0; i < 10000; ++i) {
    texts.push_back(han_text(random, 2));
    counts->emplace(texts.back(), 1.0 + i % 5);
  }
  PersonalEvidence query;
  query.table.counts = counts;
  query.mass = 30000.0;
  query.row = *check_posterior_evidence_row(7.0 / 3.0, 30000.0);
  auto context_evidence = std::make_shared<PersonalEvidence>(query);
  context_evidence->kind = PersonalEvidenceKind::LastWord;
  TransitionContext context;
  context.rows = top;
  context.evidence = context_evidence;
  const ChoicePairWeights pairs{{texts[3], 0.5}};
  context.choice_pairs = &pairs;

  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % texts.size();
    const WordTransitionInputs item{texts[k], 1e-5, 1.0 + k % 5, 0.0, static_cast<std::uint32_t>(k % 2000) * 7};
    benchmark::DoNotOptimize(composed_word_score(query, false, context, item, nullptr));
  }
}
BENCHMARK(BM_ComposedWordScore)->Arg(0)->Arg(1);

struct QueryFixture {
  std::shared_ptr<UserModel> model = std::make_shared<UserModel>();
  EngineHandle handle;
  std::vector<std::string> context;

  QueryFixture() {
    std::mt19937_64 random(5);
    testdata::ImlxTables tables;
    tables.version = 3;
    tables.language = "zh";
    for (int i = 0; i < 2000; ++i) {
      tables.words.push_back(han_text(random, 2));
      tables.counts.push_back(1 + i % 100);
    }
    testdata::sort_words(tables);
    handle = make_engine_handle(testdata::engine_from_tables(tables));
    for (int i = 0; i < 50000; ++i) {
      const std::string word = han_text(random, 2);
      model->unigrams[word] = 0.5 + i % 7;
      if (i % 10 == 0) model->choice.registered_readings[word] = {"a"};
      if (i % 5 == 0) add_word_count(model->bigrams, word + kPairSeparator + han_text(random, 1), 1.0);
    }
    handle.user_model = model;
    context = {tables.words[10] + tables.words[20]};
  }
};

// Per key press: the kept usage and dictionary evidence are reused.
void BM_PersonalEvidenceQuery(benchmark::State& state) {
  QueryFixture f;
  for (auto _ : state) benchmark::DoNotOptimize(personal_evidence_query(f.handle, f.context, nullptr));
}
BENCHMARK(BM_PersonalEvidenceQuery);

// The first query after the model changed: validation and both exact sums over 50,000 counts.
void BM_PersonalEvidenceFirstQuery(benchmark::State& state) {
  QueryFixture f;
  EngineHandle handle = f.handle;
  for (auto _ : state) {
    state.PauseTiming();
    // A copy starts without kept evidence; the old copy is freed here, outside the timing.
    handle.user_model = std::make_shared<UserModel>(*f.model);
    state.ResumeTiming();
    auto evidence = personal_evidence_query(handle, f.context, nullptr);
    benchmark::DoNotOptimize(evidence);
    state.PauseTiming();
    evidence = {};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PersonalEvidenceFirstQuery)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
