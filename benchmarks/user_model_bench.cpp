// SPDX-License-Identifier: Apache-2.0
// Writing and reading a large user model: 100,000 words and 200,000 word pairs.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>

#include "ime_core/user_model/model_reader.h"
#include "ime_core/user_model/model_writer.h"

namespace tavn {
namespace {

// Times the user model's writer and two depths of parsing over one generated Chinese model.
// large_model builds that model on first use, and the benchmarks share it through a const
// reference. The two reading benchmarks serialise it before their timed loops, so they parse text
// that write_user_model itself produced. The writer gets this clock, whose answer is constant, so
// the time it reads does not vary between runs.
const ModelClock kClock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(981173106)); };

std::string word(int i) { return fmt::format("词{}语", i); }

const UserModel& large_model() {
  static const UserModel model = [] {
    UserModel m;
    m.language = "zh";
    constexpr int kWords = 100000;
    constexpr int kPairs = 200000;
    m.unigrams.reserve(kWords);
    for (int i = 0; i < kWords; ++i) {
      // Counts run from 1 to 25 in quarter steps (i = 5 gives 2.25). A double holds these exactly,
      // so both totals match the sum of the counts without rounding.
      double count = 1 + (i % 97) * 0.25;
      m.unigrams.emplace(word(i), count);
      m.unigram_total += count;
      m.total += count;
    }
    m.bigrams.counts.reserve(kPairs);
    for (int i = 0; i < kPairs; ++i) {
      // The arithmetic stays within int: the largest product is 199,999 * 7919 = 1,583,792,081.
      // For i = 1 the second index is 7932, so 词1语 is followed by 词7932语.
      std::string key = word(i % kWords) + '\x1f' + word((i * 7919 + 13) % kWords);
      add_word_count(m.bigrams, key, 1 + i % 5);
    }
    for (int i = 0; i < 1000; ++i) m.user_words.rows.push_back({word(i), {{fmt::format("ci{}", i), 1.0}}, 1.0 * i});
    reindex_user_words(m.user_words);
    return m;
  }();
  return model;
}

void BM_WriteUserModel(benchmark::State& state) {
  const UserModel& model = large_model();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = write_user_model(model, kClock);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  // The passes write the same model, so the last size stands for each of them.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_WriteUserModel)->Unit(benchmark::kMillisecond);

void BM_ReadUserModel(benchmark::State& state) {
  const UserModel& model = large_model();
  const std::string text = write_user_model(model, kClock);
  UserModel template_model;
  template_model.language = "zh";
  for (auto _ : state) {
    auto parsed = parse_user_model(template_model, text);
    if (!parsed) state.SkipWithError(parsed.error().message.c_str());
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_ReadUserModel)->Unit(benchmark::kMillisecond);

// Parsing with the model file's own checks (no arrays, numbers in range), without building its tables.
void BM_ParseModelJson(benchmark::State& state) {
  const std::string text = write_user_model(large_model(), kClock);
  for (auto _ : state) {
    auto parsed = parse_model_json_value(text);
    if (!parsed) state.SkipWithError("refused");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_ParseModelJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavn
