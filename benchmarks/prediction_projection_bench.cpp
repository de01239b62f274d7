// Projections of lattice states onto a typed prefix, on the default zh pack that tools/build-data
// made (each benchmark is skipped without it). Each projection keeps its own section and namespace.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "default_zh_pack.h"
#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/exact_projection.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/zh_prediction/static_index.h"
#include "temp_dir/temp_dir.h"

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
  testdata::TempDir data;
  std::optional<LoadedLanguage> zh;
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
    auto loaded = bench::load_default_zh(s.data.path(), bench::PackStart::warm);
    if (!loaded) {
      s.error = loaded.error();
      return true;
    }
    s.zh = std::move(*loaded);
    s.view = engine_view(s.zh->handle);
    auto index = build_static_index(*s.zh->handle.engine, nullptr);
    if (!index) {
      s.error = std::string(index.error().code());
      return true;
    }
    s.index = *index;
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
