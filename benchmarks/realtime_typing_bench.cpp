// Typing whole pinyin sentences key by key, one realtime query per key, as an input method does:
// 200 sentences of 3 to 7 words drawn from the bigram rows of a generated 500,000-word lexicon.
// Reports the median and 99th-percentile time per key and the process's peak memory. Digit keys
// read many more syllables per key, so they type the first 40 sentences only.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture/synthetic_sentences.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/realtime_product/realtime_driver.h"

namespace {

using namespace tavn;

struct Setup {
  EngineHandle handle;
  std::vector<testdata::SyntheticSentence> sentences;
  double rss_after_load_mb = 0.0;
};

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const Setup& setup() {
  static const Setup built = [] {
    std::mt19937 random(2026);
    auto corpus = testdata::synthetic_zh_corpus(500000, 20000, 200, random);
    Setup s;
    s.handle = make_engine_handle(std::move(corpus.engine.engine));
    s.sentences = std::move(corpus.sentences);
    s.rss_after_load_mb = peak_rss_mb();
    return s;
  }();
  return built;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

void type_sentences(benchmark::State& state, std::uint32_t layout, std::size_t sentences) {
  const Setup& s = setup();
  std::vector<double> per_key_us;
  std::size_t found_in_page = 0;
  for (auto _ : state) {
    per_key_us.clear();
    found_in_page = 0;
    for (std::size_t i = 0; i < sentences && i < s.sentences.size(); ++i) {
      const testdata::SyntheticSentence& sentence = s.sentences[i];
      std::string keys = sentence.keys;
      if (layout == 1) keys = map_layout_letters(keys, ChineseInputLayout::digits);
      for (std::size_t n = 1; n <= keys.size(); ++n) {
        RealtimeQuery query;
        query.keys = std::string_view(keys).substr(0, n);
        query.layout = layout;
        query.desired_count = 9;
        const auto begin = std::chrono::steady_clock::now();
        auto product = realtime_query(s.handle, query, nullptr, nullptr, false);
        const auto end = std::chrono::steady_clock::now();
        if (!product) {
          state.SkipWithError(product.error().c_str());
          return;
        }
        per_key_us.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        if (n == keys.size()) {
          for (const PublishedCandidate& c : product->candidates) found_in_page += c.text == sentence.text ? 1 : 0;
        }
      }
    }
  }
  state.counters["keys"] = static_cast<double>(per_key_us.size());
  state.counters["median_us"] = percentile(per_key_us, 0.5);
  state.counters["p99_us"] = percentile(per_key_us, 0.99);
  state.counters["max_us"] = percentile(per_key_us, 1.0);
  state.counters["sentences_on_page"] = static_cast<double>(found_in_page);
  state.counters["rss_after_load_MB"] = s.rss_after_load_mb;
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

void BM_TypeSentencesLetters(benchmark::State& state) { type_sentences(state, 0, 200); }
BENCHMARK(BM_TypeSentencesLetters)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TypeSentencesDigits(benchmark::State& state) { type_sentences(state, 1, 40); }
BENCHMARK(BM_TypeSentencesDigits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
