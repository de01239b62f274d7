// SPDX-License-Identifier: Apache-2.0
// The lead list of one key press after the swap gate, on a generated 500,000-word lexicon with a
// 20,000-word hot-word overlay: 50 letter key strings of 4-16 letters, taken in turn; and the
// overlay leads alone under letter and digit keys.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine_fixture/synthetic_zh.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/overlay/overlay_candidates.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/realtime_product/lead_assembly.h"
#include "ime_core/realtime_product/overlay_leads.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/zh_realtime/swap_gate.h"

namespace {

using namespace tavn;

// Times two stages that produce candidates for a key press, both on one shared setup that the
// first call to setup() builds and later calls reuse. The setup takes each typed key string
// through query start, realtime state and swap gate, and stores the result as a press, so that the
// timed loop of the lead list starts right behind the gate. The overlay benchmark skips those
// stages and uses just the engine handle and the raw key strings. Building the lead list changes
// the stored press, which is why its partial candidates are restored before each run.
constexpr std::size_t kOverlayWords = 20000;

// One key press ready for the lead list.
struct Press {
  std::string keys;
  KeyParse parse;
  RealtimeState state;
  std::vector<PartialCandidate> partials;  // put back before each run
  GateOutcome gate;
};

// letters and digits run in parallel: the same index holds one key string in both layouts. They
// keep strings that gave no press too, so they can be longer than presses and their indices need
// not match it.
struct Setup {
  EngineHandle handle;
  std::vector<std::string> letters;
  std::vector<std::string> digits;
  std::vector<Press> presses;
};

RealtimeQuery query_of(std::string_view keys, ChineseInputLayout layout = ChineseInputLayout::letters) {
  RealtimeQuery query;
  query.keys = keys;
  query.layout = layout;
  query.desired_count = 9;
  return query;
}

// Hot words read like lexicon words: their readings with the syllables apart.
std::string overlay_text(const std::vector<std::string>& spellings, std::mt19937& random) {
  // Readings are drawn with replacement, so several hot words can share one reading.
  std::uniform_int_distribution<std::size_t> word(0, spellings.size() - 1);
  std::uniform_int_distribution<std::uint32_t> score(1, 200000);
  std::string text;
  for (std::size_t i = 0; i < kOverlayWords; ++i) {
    std::string reading = spellings[word(random)];
    // The lexicon spelling "ni'hao" becomes the reading "ni hao".
    for (char& c : reading) c = c == '\'' ? ' ' : c;
    // One overlay line is word, tab, reading, tab, score, ended by a newline.
    text += testdata::cjk_word_text(3, i) + "\t" + reading + "\t" + std::to_string(score(random)) + "\n";
  }
  return text;
}

Setup& setup() {
  static Setup built = [] {
    // The overlay text and the key strings draw from this one generator in turn. The fixed seed
    // makes runs comparable, but a change in the number of draws for the overlay also changes the
    // key strings typed after it.
    std::mt19937 random(2026);
    auto [engine, spellings] = testdata::synthetic_zh_engine(500000, random);
    Setup s;
    s.handle = make_engine_handle(std::move(engine));
    // The overlay goes into the handle before the first query starts, so that the stored presses
    // and the overlay benchmark work on the same engine.
    prepare_overlay(s.handle, "hot", overlay_text(spellings, random));
    std::uniform_int_distribution<std::size_t> length(4, 16);
    while (s.presses.size() < 50) {
      std::string keys = testdata::typed_letters(spellings, random, length(random));
      s.letters.push_back(keys);
      s.digits.push_back(map_layout_letters(keys, ChineseInputLayout::digits));
      const RealtimeQuery query = query_of(s.letters.back());
      auto start = start_realtime_query(s.handle, query);
      // frame is null both when the start failed and when it answered with something other than a
      // frame. Either way the string yields no press and the loop draws another, until there are
      // 50.
      auto* frame = start ? std::get_if<RealtimeFrame>(&*start) : nullptr;
      if (frame == nullptr) continue;
      // Copied out of the frame because the gate and later build_leads take the parse beside the
      // state.
      KeyParse parse = frame->primary;
      auto state = realtime_state_of_frame(s.handle, query, *frame, nullptr);
      if (!state) continue;
      auto gate = apply_swap_gate(*state, parse.keys, nullptr);
      if (!gate) continue;
      Press press{std::move(keys), std::move(parse), std::move(*state), {}, std::move(*gate)};
      // Saved after the gate has run on the state, so each timed run begins with the partial
      // candidates as the gate left them. The empty braces above only hold the place, since the
      // state has to be moved into the press first.
      press.partials = press.state.partial_candidates;
      s.presses.push_back(std::move(press));
    }
    return s;
  }();
  return built;
}

// Needs the setup non-const, as each round writes to the stored press. The leads counter is an
// average per iteration.
void BM_BuildLeads(benchmark::State& bench) {
  Setup& s = setup();
  std::size_t next = 0;
  std::size_t leads = 0;
  for (auto _ : bench) {
    Press& press = s.presses[next];
    bench.PauseTiming();  // build_leads takes the partials out of the state
    press.state.partial_candidates = press.partials;
    bench.ResumeTiming();
    auto built = build_leads(press.state, press.parse, press.keys, press.parse, query_of(press.keys), press.gate, 10,
                             nullptr);
    if (!built) {
      bench.SkipWithError(built.error().c_str());
      return;
    }
    leads += built->size();
    benchmark::DoNotOptimize(built->data());
    next = (next + 1) % s.presses.size();
  }
  bench.counters["leads"] = benchmark::Counter(static_cast<double>(leads), benchmark::Counter::kAvgIterations);
  // These averages are taken over the stored presses and not over iterations, so they describe the
  // input and stay the same however long the benchmark runs.
  std::size_t partials = 0;
  std::size_t candidates = 0;
  for (const Press& press : s.presses) {
    partials += press.partials.size();
    candidates += press.state.whole_candidates.size() + press.state.sentence_candidates.size();
  }
  bench.counters["partials"] = static_cast<double>(partials) / static_cast<double>(s.presses.size());
  bench.counters["candidates"] = static_cast<double>(candidates) / static_cast<double>(s.presses.size());
}
BENCHMARK(BM_BuildLeads)->Unit(benchmark::kMicrosecond);

void BM_OverlayLeads(benchmark::State& bench, ChineseInputLayout layout) {
  const Setup& s = setup();
  const std::vector<std::string>& keys = layout == ChineseInputLayout::letters ? s.letters : s.digits;
  std::vector<KeyParse> parses;
  for (const std::string& k : keys) {
    // Only the keys are filled in and the rest of the parse keeps its defaults. All parses are
    // made before the loop, so their cost stays out of the figure.
    parses.emplace_back();
    parses.back().keys = k;
  }
  std::size_t next = 0;
  std::size_t words = 0;
  for (auto _ : bench) {
    auto leads = overlay_leads(s.handle, parses[next], query_of(keys[next], layout), nullptr, nullptr);
    if (!leads) {
      bench.SkipWithError(leads.error().c_str());
      return;
    }
    words += leads->size();
    benchmark::DoNotOptimize(leads->data());
    next = (next + 1) % keys.size();
  }
  bench.counters["words"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_OverlayLeads, letters, ChineseInputLayout::letters)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OverlayLeads, digits, ChineseInputLayout::digits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
