// SPDX-License-Identifier: Apache-2.0
// One import of a 10,000-line phrase TSV file, as the settings window runs it on its thread
// (read, merge under phrases.tsv's lock, write through a flushed temporary): into an empty list,
// into a list of 10,000 other phrases, and into the list the file was exported from (every line
// replaces one). The budget is 50 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "log/log_sink.h"
#include "phrase/phrase_file.h"
#include "phrase/phrase_transfer.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

constexpr int kLines = 10'000;

class QuietLog final : public LogSink {
 public:
  void write(LogLevel, std::string_view) override {}
};

// kLines phrases "<prefix> phrase <i>" with a shortcut of their own, a tenth pinned.
PhraseTable numbered_phrases(const std::string& prefix) {
  PhraseTable table;
  for (int i = 0; i < kLines; ++i) {
    const std::string id = prefix + "_" + std::to_string(i);
    table[id] = PhraseEntry{.id = id, .text = prefix + " 常用语 phrase " + std::to_string(i),
                            .shortcut = prefix + std::to_string(i), .sort_order = i, .pinned = i % 10 == 0,
                            .last_used = i};
  }
  return table;
}

enum class List { Empty, Others, Exported };

void BM_PhraseImport(benchmark::State& state) {
  const auto list = static_cast<List>(state.range(0));
  testdata::TempDir dir;
  const std::filesystem::path phrases = dir.file("phrases.tsv");
  const std::filesystem::path chosen = dir.file("chosen.tsv");
  const PhraseTable imported = numbered_phrases("im");
  testdata::write_file(chosen, phrases_export_text(imported));
  const std::string before = list == List::Empty      ? std::string()
                             : list == List::Others   ? phrases_file_text(numbered_phrases("cur"))
                                                      : phrases_file_text(imported);
  QuietLog log;
  int ids = 0;
  const PhraseIdSource new_id = [&ids] { return "p_" + std::to_string(++ids); };
  for (auto _ : state) {
    state.PauseTiming();
    if (list == List::Empty) {
      std::filesystem::remove(phrases);
    } else {
      testdata::write_file(phrases, before);
    }
    state.ResumeTiming();
    const auto counts = import_phrases_file(phrases, chosen, new_id, log);
    if (!counts || counts->added + counts->overwritten != static_cast<std::size_t>(kLines)) {
      state.SkipWithError("import failed");
      return;
    }
    benchmark::DoNotOptimize(counts);
  }
}
BENCHMARK(BM_PhraseImport)
    ->ArgName("list")
    ->Arg(static_cast<int>(List::Empty))
    ->Arg(static_cast<int>(List::Others))
    ->Arg(static_cast<int>(List::Exported))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
