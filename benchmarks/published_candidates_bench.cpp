// SPDX-License-Identifier: Apache-2.0
// Publication on a generated 500,000-word lexicon: the code-table candidates of typed initials
// (exact keys, prefix scans of long keys, grouped buckets of short ones), the native choices of a
// query's whole candidates bound to the query, and the retained pool of a replayed query.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine_fixture/synthetic_zh.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"
#include "ime_core/realtime_product/published_candidates.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/realtime_product/retained_pool.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/zh_realtime/swap_gate.h"

namespace {

using namespace tavn;

// Longest id list a grouped key may hold; words past it in count order are left out of that
// bucket.
constexpr std::size_t kBucketWords = 40;

// Keeps the first letter of each syllable: the flag is set at the beginning and after every
// apostrophe, and the next letter clears it. "ni'hao" gives "nh", and an empty spelling gives an
// empty string.
std::string initials_of(const std::string& spelling) {
  std::string initials;
  bool start = true;
  for (char c : spelling) {
    if (c == '\'') {
      start = true;
    } else if (start) {
      initials += c;
      start = false;
    }
  }
  return initials;
}

// The engine's code table as loading would give it: each word under ";" and its initials beside
// its spellings, and the most frequent words of every one to three initials grouped.
void add_code_table(Engine& engine, const std::vector<std::string>& spellings) {
  // Two entries per word, its spelling and its code, so either key leads to the same id in one
  // list.
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  std::map<std::string, std::vector<std::pair<std::uint32_t, std::uint32_t>>> buckets;  // key -> (count, id)
  for (std::uint32_t id = 0; id < spellings.size(); ++id) {
    const std::string code = ";" + initials_of(spellings[id]);
    entries.emplace_back(spellings[id], id);
    entries.emplace_back(code, id);
    // The position in spellings doubles as the word id in the lexicon, so both must stay in the
    // same order.
    const std::uint32_t count = *word_value_at(engine.lexicon, id);
    // The length n counts the leading ";", so 2 to 4 means one to three initials. Code ";nhms"
    // goes into ";n", ";nh" and ";nhm", which means words with more initials than three are
    // grouped too; a bare ";" enters no bucket.
    for (std::size_t n = 2; n <= std::min<std::size_t>(code.size(), 4); ++n) buckets[code.substr(0, n)].emplace_back(count, id);
  }
  // Pairs sort by key and then by id, so words sharing a key reach the builder together with their
  // ids ascending.
  std::sort(entries.begin(), entries.end());
  KeyListBuilder keys;
  for (const auto& [key, id] : entries) keys.add(key, id);
  engine.translit_keys = TranslitKeyList(*keys.finish());
  // Reads the key list just stored in the engine, so it has to follow that assignment.
  build_lexical_prefix_index(engine.translit_keys, engine.chinese->inventory.get());
  KeyIdTableBuilder grouped;
  // The map already yields its keys in ascending order, so only the words inside each bucket need
  // sorting.
  for (auto& [key, words] : buckets) {
    // Only counts are compared, so words with equal counts may come out in either order.
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < words.size() && i < kBucketWords; ++i) ids.push_back(words[i].second);
    grouped.add(key, ids);
  }
  engine.translit_buckets = *grouped.finish();
}

// Built once and then only read: the initials feed the code-table benchmark, the keys feed the
// other two.
struct Setup {
  EngineHandle handle;
  std::vector<std::string> initials;  // 1 to 6 letters
  std::vector<std::string> keys;      // typed letters of 4 to 16 keys
};

// Built on the first call, which each benchmark makes before its timed loop. One generator with a
// fixed seed serves every draw, so adding or reordering draws changes all the strings made after
// them.
const Setup& setup() {
  static const Setup built = [] {
    std::mt19937 random(2026);
    auto [engine, spellings] = testdata::synthetic_zh_engine(500000, random);
    // The table must be in place before the engine is moved into its handle below.
    add_code_table(*engine, spellings);
    Setup s;
    s.handle = make_engine_handle(std::move(engine));
    std::uniform_int_distribution<std::size_t> word(0, spellings.size() - 1);
    for (int i = 0; i < 200; ++i) {
      // Joins the initials of random words until there are enough letters, then cuts to length.
      // For i = 8 three are wanted: "nh" and "zg" make "nhzg", cut to "nhz", so a string can run
      // across words and need not be the code of a single one.
      std::string initials;
      while (initials.size() < 1 + static_cast<std::size_t>(i % 6)) initials += initials_of(spellings[word(random)]);
      s.initials.push_back(initials.substr(0, 1 + i % 6));
    }
    std::uniform_int_distribution<std::size_t> length(4, 16);
    for (int i = 0; i < 200; ++i) s.keys.push_back(testdata::typed_letters(spellings, random, length(random)));
    return s;
  }();
  return built;
}

RealtimeQuery query_of(const std::string& keys) {
  RealtimeQuery query;
  query.keys = keys;
  query.desired_count = 9;
  return query;
}

// Runs a query up to its realtime state, outside the timed loops. An error in either step, or a
// start that yields something other than a frame, gives nullopt, and the callers leave that query
// out.
std::optional<RealtimeState> state_of(const Setup& s, const RealtimeQuery& query) {
  auto start = start_realtime_query(s.handle, query);
  if (!start) return std::nullopt;
  auto* frame = std::get_if<RealtimeFrame>(&*start);
  if (frame == nullptr) return std::nullopt;
  auto state = realtime_state_of_frame(s.handle, query, std::move(*frame), nullptr);
  if (!state) return std::nullopt;
  return std::move(*state);
}

void BM_CodeTableCandidates(benchmark::State& state) {
  const Setup& s = setup();
  std::size_t next = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const std::string& letters = s.initials[next];
    auto candidates = code_table_candidates(s.handle, letters, letters.size(), nullptr, nullptr);
    if (!candidates) state.SkipWithError(candidates.error().c_str());
    else found += candidates->size();
    benchmark::DoNotOptimize(candidates);
    next = (next + 1) % s.initials.size();
  }
  // Averaged over iterations, this reads as candidates per typed string, over lengths of 1 to 6
  // letters mixed in nearly equal shares.
  state.counters["candidates"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CodeTableCandidates)->Unit(benchmark::kMicrosecond);

// A page's worth of native choices: the first nine whole candidates, each built and bound.
void BM_PublishWholeCandidates(benchmark::State& state) {
  const Setup& s = setup();
  std::vector<std::pair<RealtimeQuery, RealtimeState>> states;
  for (const std::string& keys : s.keys) {
    RealtimeQuery query = query_of(keys);
    // The query is kept beside its state because the digest below is computed against it. States
    // without whole candidates are dropped, so each timed iteration has at least one to publish.
    if (auto realtime = state_of(s, query); realtime && !realtime->whole_candidates.empty()) {
      states.emplace_back(query, std::move(*realtime));
    }
  }
  // An empty list would leave nothing to index and make the modulo below divide by zero.
  if (states.empty()) {
    state.SkipWithError("no whole candidates");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& [query, realtime] = states[next];
    // A state with four whole candidates publishes four, so the work varies from one iteration to
    // the next.
    const std::size_t n = std::min<std::size_t>(realtime.whole_candidates.size(), 9);
    for (std::size_t i = 0; i < n; ++i) {
      auto choice = publish_whole(realtime, realtime.whole_candidates[i], false);
      // The digest is computed inside the timed loop because binding belongs to the measured cost;
      // its value is only checked for success.
      if (!choice || !native_choice_digest(*choice, query)) state.SkipWithError("publication failed");
      benchmark::DoNotOptimize(choice);
    }
    next = (next + 1) % states.size();
  }
}
BENCHMARK(BM_PublishWholeCandidates)->Unit(benchmark::kMicrosecond);

// The pool of a replayed query after its gate: every sentence and whole candidate retained.
void BM_BuildRetainedPool(benchmark::State& state) {
  const Setup& s = setup();
  // The three inputs of one pool, prepared ahead so that the loop times only the building of the
  // pool.
  struct Gated {
    RealtimeQuery query;
    RealtimeState realtime;
    GateOutcome gate;
  };
  std::vector<Gated> states;
  // Takes the first 40 of the 200 key strings; those without a state or a gate outcome are passed
  // over, so fewer may remain.
  for (std::size_t i = 0; i < 40; ++i) {
    RealtimeQuery query = query_of(s.keys[i]);
    auto realtime = state_of(s, query);
    if (!realtime) continue;
    // The gate reads the state, so it has to run before the state is moved into the list.
    auto gate = apply_swap_gate(*realtime, s.keys[i], nullptr);
    if (gate) states.push_back({query, std::move(*realtime), std::move(*gate)});
  }
  if (states.empty()) {
    state.SkipWithError("no gated states");
    return;
  }
  std::size_t next = 0;
  std::size_t paths = 0;
  for (auto _ : state) {
    // Held const, so every pass over the list builds from the same inputs.
    const Gated& g = states[next];
    auto pool = build_retained_pool(g.realtime, g.query, g.gate, nullptr);
    if (!pool) state.SkipWithError(pool.error().c_str());
    else paths += pool->paths.size();
    benchmark::DoNotOptimize(pool);
    next = (next + 1) % states.size();
  }
  state.counters["paths"] = benchmark::Counter(static_cast<double>(paths), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuildRetainedPool)->Unit(benchmark::kMicrosecond);

}  // namespace
