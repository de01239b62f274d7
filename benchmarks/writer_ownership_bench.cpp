// SPDX-License-Identifier: Apache-2.0
// Writer ownership around every model job: acquiring and releasing the lease of an unchanged
// 5.5 MB model that the caller already holds (one read and one SHA-256, no parse; aim: 25 ms), and
// a whole 100 KB import committed through the store call with its flushes (aim: 20 ms).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>

#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "ime_core/user_model/model_writer.h"
#include "ime_core/writer_ownership/writer_ownership.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::TempDir;

const ModelClock kClock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(981173106)); };

std::string model_text_of_words(int words) {
  UserModel model;
  model.language = "zh";
  for (std::int64_t i = 0; i < words; ++i) {
    const std::string word = fmt::format("词{}语", i);
    model.unigrams.emplace(word, 1 + i % 31);
    model.unigram_total += 1 + i % 31;
    model.total += 1 + i % 31;
    add_word_count(model.bigrams, word + '\x1f' + fmt::format("词{}语", (i * 7919 + 13) % words), 1 + i % 5);
    add_word_count(model.bigrams, word + '\x1f' + fmt::format("词{}语", (i * 104729 + 7) % words), 2);
  }
  return write_user_model(model, kClock);
}

// A model text within a few percent of the given size: words with two pairs each, as a used model
// holds them. The first guess is scaled once by what it gave.
std::string model_text_of_size(std::size_t bytes) {
  const int guess = static_cast<int>(bytes / 80);
  const std::size_t guessed = model_text_of_words(guess).size();
  return model_text_of_words(static_cast<int>(static_cast<double>(guess) * static_cast<double>(bytes) / guessed));
}

void BM_AcquireUnchangedModel(benchmark::State& state) {
  const TempDir dir;
  const std::string text = model_text_of_size(5'500'000);
  testdata::write_file(dir.file("zh_user.json"), text);
  auto identity = load_installation_identity(dir.file(".local-installation"));
  if (!identity) return state.SkipWithError(identity.error().message.c_str());
  auto model_template = std::make_shared<UserModel>();
  model_template->language = "zh";
  model_template->attachment = ModelAttachment{dir.file("zh_user.json"), 0};

  // The first acquisition parses the file; the writer keeps that model and its image.
  auto first = acquire_writer_ownership(*identity, model_template, TransactionPurpose::ReadOnly, std::nullopt);
  if (!first) return state.SkipWithError(first.error().message.c_str());
  const std::shared_ptr<const UserModel> held = first->model;
  const ExpectedModelState expected{first->destination, first->image};
  release_writer_lease(std::move(*first));

  for (auto _ : state) {
    auto lease = acquire_writer_ownership(*identity, held, TransactionPurpose::ReadOnly, expected);
    if (!lease || lease->acquisition_case != 0 || lease->model != held)
      return state.SkipWithError("the held model was not kept");
    release_writer_lease(std::move(*lease));
  }
  state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_AcquireUnchangedModel)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_ImportCommit100KB(benchmark::State& state) {
  const TempDir dir;
  const std::string text = model_text_of_size(100'000);
  ModelFileStore* store = open_model_file_store("zh", dir.file("zh_user.json").c_str(),
                                                dir.file(".local-installation").c_str(), nullptr, 0, 0);
  if (store == nullptr) return state.SkipWithError(engine_last_error().value_or("").c_str());
  for (auto _ : state) {
    if (model_store_import(store, text.c_str(), 0) != kStoreDone) {
      state.SkipWithError(engine_last_error().value_or("").c_str());
      break;
    }
  }
  free_model_store(store);
  state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ImportCommit100KB)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
}  // namespace tavn
