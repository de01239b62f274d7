// SPDX-License-Identifier: Apache-2.0
// What the file picker's list costs: a folder of 5,000 names sorted and filtered by the image
// dialog's patterns (every folder entered, every Up), and one name against a pattern of many
// stars, which a backtracking matcher would take exponential time over.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/file_pattern.h"
#include "window/file_picker_listing.h"

namespace tavn {
namespace {

std::vector<settings_window::FolderEntry> folder_of(std::size_t count) {
  std::vector<settings_window::FolderEntry> listed;
  const char* endings[] = {".png", ".JPG", ".txt", ".bmp", ".tsv", ""};
  for (std::size_t i = 0; i < count; ++i) {
    const bool folder = i % 10 == 0;
    std::string name = (i % 7 == 0 ? "." : "") + std::string("entry-") + std::to_string((i * 7919) % count);
    if (!folder) name += endings[i % 6];
    listed.push_back({std::move(name), folder});
  }
  return listed;
}

void BM_PickerShownEntries(benchmark::State& bench) {
  const std::vector<settings_window::FolderEntry> listed = folder_of(static_cast<std::size_t>(bench.range(0)));
  for (auto _ : bench) {
    benchmark::DoNotOptimize(settings_window::shown_entries(listed, "*.png;*.jpg;*.jpeg;*.bmp"));
  }
}
BENCHMARK(BM_PickerShownEntries)->Arg(5000)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PatternOfManyStars(benchmark::State& bench) {
  const std::string name(static_cast<std::size_t>(bench.range(0)), 'a');
  std::string pattern;
  for (int i = 0; i < 20; ++i) pattern += "*a";
  pattern += "*b";
  for (auto _ : bench) benchmark::DoNotOptimize(settings_platform::matches_file_pattern(name, pattern));
}
BENCHMARK(BM_PatternOfManyStars)->Arg(255)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
