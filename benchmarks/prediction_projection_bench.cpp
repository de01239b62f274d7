// The projections of a lattice state onto a typed prefix, on the default zh pack that
// tools/build-data made (each benchmark is skipped without it). Each projection keeps its own
// section and namespace below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "default_zh_pack.h"
#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/source_projection.h"
#include "ime_core/zh_prediction/static_index.h"
#include "temp_dir/temp_dir.h"

// ---------------------------------------------------------------------------------------------
// State projection: project_state_prefix for a one-character prefix, with a state whose last
// word has a bigram row and whose pair has a trigram row, and evidence of 16 vocabulary words.
// Requirement on the default zh pack: at most 20 us for a new prefix.
// ---------------------------------------------------------------------------------------------
namespace state_projection_bench {

using namespace tavn;

struct Setup {
  testdata::TempDir data;
  std::optional<LoadedLanguage> zh;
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
    auto loaded = bench::load_default_zh(s.data.path(), bench::PackStart::warm);
    if (!loaded) {
      s.error = loaded.error();
      return true;
    }
    s.zh = std::move(*loaded);
    s.view = engine_view(s.zh->handle);
    auto index = build_static_index(*s.view.engine, nullptr);
    if (!index) {
      s.error = std::string(index.error().code());
      return true;
    }
    s.index = *index;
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
