// SPDX-License-Identifier: Apache-2.0
// Context tokens and context evidence of a Chinese query, as every key press prepares them: a
// count lexicon of 500,000 Chinese words, a user layer of 20,000 learned pairs and 2,000 recent
// pairs, and 1,000 blocked continuations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/context_evidence.h"
#include "ime_core/engine/context_tokens.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

// Times the two context steps, tokenizing and evidence building, against one large engine filled
// with random Han text. The fixture writes a lexicon to a temporary file, opens it, adds blocked
// continuations and a user layer, and prepares 256 contexts. Both benchmarks share it read-only
// and cycle through those contexts, so a figure averages over many inputs. The fixed seed makes
// data comparable between runs.
constexpr std::size_t kWords = 500000;

std::string han_text(std::mt19937_64& random, int length) {
  // The bounds are inclusive, giving 3,500 distinct characters; so small a set makes generated
  // words share characters and repeat.
  std::uniform_int_distribution<char32_t> han(0x4E00, 0x4E00 + 3499);
  std::string text;
  for (int i = 0; i < length; ++i) append_utf8(text, han(random));
  return text;
}

struct Fixture {
  EngineHandle handle;
  std::vector<std::vector<std::string>> contexts;

  Fixture() {
    std::mt19937_64 random(99);
    std::uniform_int_distribution<int> length(1, 4);
    testdata::ImlxTables tables;
    tables.version = 3;
    tables.language = "zh";
    // Duplicates make one pass fall short: about a quarter of the 562,500 draws are single
    // characters, of which just 3,500 differ, so the list shrinks well below 500,000 and is topped
    // up again. Sorting comes first because unique removes only adjacent equals.
    while (tables.words.size() < kWords) {
      while (tables.words.size() < kWords + kWords / 8) tables.words.push_back(han_text(random, length(random)));
      std::sort(tables.words.begin(), tables.words.end());
      tables.words.erase(std::unique(tables.words.begin(), tables.words.end()), tables.words.end());
    }
    tables.words.resize(kWords);
    // One count per word, 1 to 1000, at the same index; it runs after the resize so both tables
    // have equal length.
    for (std::size_t i = 0; i < kWords; ++i) tables.counts.push_back(1 + random() % 1000);

    testdata::TempDir dir;
    const auto path = dir.file("bench.imlx");
    testdata::write_imlx(tables, path);
    auto lexicon = open_imlx(path, false);
    if (!lexicon) throw std::runtime_error(describe_lexicon_error(lexicon.error()));
    auto engine = make_engine(std::move(*lexicon));
    for (int i = 0; i < 1000; ++i) {
      // Drawing the same first character twice adds to its existing set instead of replacing it.
      engine->assets.block.blocked_association_pairs[han_text(random, 1)].insert(han_text(random, 2));
      engine->assets.block.blocked_associations.insert(han_text(random, 3));
    }
    handle = make_engine_handle(engine);
    handle.cache_weight = 0.2;
    auto layer = std::make_shared<UserLayer>();
    for (int i = 0; i < 20000; ++i) {
      add_word_count(layer->volatile_pairs, han_text(random, length(random)) + kPairSeparator + han_text(random, 2), 1.0);
    }
    for (int i = 0; i < 2000; ++i) {
      layer->cache_pairs[han_text(random, length(random)) + kPairSeparator + han_text(random, 2)] = 1.0;
    }
    // The loop above writes the map directly, 2,000 entries of 1.0, so the total is set by hand;
    // change the two together.
    layer->cache_total = 2000.0;
    handle.layer = layer;

    // Text before the caret: a sentence of 6-20 characters, some with a Latin word inside.
    std::uniform_int_distribution<int> sentence(6, 20);
    for (int i = 0; i < 256; ++i) {
      std::vector<std::string> context{han_text(random, sentence(random))};
      // "abc" becomes a separate entry before the Han text, so 64 of the 256 contexts have two
      // entries.
      if (i % 4 == 0) context.insert(context.begin(), "abc");
      contexts.push_back(std::move(context));
    }
  }
};

const Fixture& fixture() {
  // Built on the first call, which both benchmarks make before their timed loop, and reused when
  // the library reruns a benchmark with more iterations.
  static const Fixture f;
  return f;
}

void BM_TokenizeContext(benchmark::State& state) {
  const Fixture& f = fixture();
  std::size_t next = 0;
  for (auto _ : state) {
    auto tokens = tokenize_context(f.handle, f.contexts[next++ % f.contexts.size()], nullptr);
    benchmark::DoNotOptimize(tokens);
  }
  // One item is one context, so the reported rate is contexts per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TokenizeContext);

void BM_BuildContextEvidence(benchmark::State& state) {
  const Fixture& f = fixture();
  std::size_t next = 0;
  for (auto _ : state) {
    auto evidence = build_context_evidence(f.handle, f.contexts[next++ % f.contexts.size()], nullptr);
    benchmark::DoNotOptimize(evidence);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildContextEvidence);

}  // namespace

// Defines main, which runs every benchmark registered in the executable; a second one linked into
// the same program would clash.
BENCHMARK_MAIN();
