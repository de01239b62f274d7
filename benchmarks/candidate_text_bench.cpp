// SPDX-License-Identifier: Apache-2.0
// What a page does per published candidate: the display text through a conversion table of
// 8,000 single characters and 4,000 two- to four-character words (longest match over up to four
// pending characters), the canonical JSON of a four-arc native choice, and its identity digest.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/proof_display/display_text.h"
#include "ime_core/choice_identity/native_choice_digest.h"

namespace {

using namespace tavn;

// Times three pieces of per-candidate work on one shared, read-only Fixture, which is built on
// first use. han_text supplies its random texts, and a single generator with a fixed seed feeds
// the table, the host texts and the arcs in that order. Adding or moving a draw therefore changes
// the data made after it, and timings from before and after such a change no longer compare like
// with like.
std::string han_text(std::mt19937_64& random, int length) {
  std::uniform_int_distribution<char32_t> han(0x4E00, 0x4E00 + 9999);
  std::string text;
  for (int i = 0; i < length; ++i) append_utf8(text, han(random));
  return text;
}

struct Fixture {
  DisplayConversionTable table;
  std::vector<std::string> texts;
  NativeChoice choice;

  Fixture() {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> word_length(2, 4);
    for (int i = 0; i < 8000; ++i) table.s2t_map.emplace(han_text(random, 1), han_text(random, 1));
    for (int i = 0; i < 4000; ++i) {
      const int length = word_length(random);
      table.s2t_map.emplace(han_text(random, length), han_text(random, length));
    }
    // Equals the longest key that word_length can draw, so the two have to change together.
    table.s2t_max_key_chars = 4;
    std::uniform_int_distribution<int> text_length(1, 8);
    for (int i = 0; i < 1000; ++i) texts.push_back(han_text(random, text_length(random)));

    // The third text is the first one split into words by the byte 0x1F. A hex escape runs on
    // through any hex digits after it, so a word starting with a letter such as "a" could not
    // follow it directly.
    choice.display = {"你好世界今天", "ni'hao'shi'jie'jin'tian", "你好\x1f世界\x1f今天", -3.25, 17};
    for (std::uint64_t i = 0; i < 4; ++i) {
      SegmentText arc;
      arc.text = han_text(random, 2);
      arc.reading = "shi'jie";
      // End offsets within "shi'jie", the apostrophe counted: shi ends at 3, jie at 7.
      arc.syllable_ends = {3, 7};
      arc.ordinal = i;
      // Neighbouring arcs meet without a gap: 0 to 2, 2 to 4, 4 to 6, 6 to 8.
      arc.start = 2 * i;
      arc.end = 2 * i + 2;
      // Gives -1/3, -1/4, -1/5 and -1/6; adding 3 keeps the divisor from being zero at i = 0.
      arc.bonus = -1.0 / static_cast<double>(i + 3);
      arc.word = static_cast<std::uint32_t>(1000 + i);
      arc.raw_end = 7;
      choice.segments.push_back(arc);
      InputTrace shi{std::nullopt, "shi", 0, 3, ChineseInputLayout::letters, SegmentKind::syllable};
      InputTrace jie{std::nullopt, "jie", 3, 7, ChineseInputLayout::letters, SegmentKind::syllable};
      // Pushed once per arc, so input_traces[i] belongs to segments[i].
      choice.input_traces.push_back(std::make_shared<const std::vector<InputTrace>>(std::vector<InputTrace>{shi, jie}));
    }
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

void BM_ResolveCandidateText(benchmark::State& state) {
  const Fixture& f = fixture();
  std::size_t i = 0;
  for (auto _ : state) {
    // Cycles through the 1,000 texts, so the reported time is an average over lengths of 1 to 8
    // characters.
    auto text = resolve_candidate_text(&f.table, f.texts[i++ % f.texts.size()], nullptr);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ResolveCandidateText);

void BM_CanonicalChoiceJson(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    std::string json = query_canonical_json(f.choice);
    benchmark::DoNotOptimize(json);
  }
}
BENCHMARK(BM_CanonicalChoiceJson);

void BM_NativeChoiceDigestBindAndMatch(benchmark::State& state) {
  const Fixture& f = fixture();
  RealtimeQuery query;
  // The same letters as the fixture's displayed reading, without its apostrophes.
  query.keys = "nihaoshijiejintian";
  query.context = {"我们", "说"};
  for (auto _ : state) {
    // The shared fixture is const, so each iteration works on its own copy, and the time includes
    // making it. The copy duplicates strings and segments but shares the trace vectors through
    // their pointers.
    NativeChoice choice = f.choice;
    benchmark::DoNotOptimize(native_choice_digest(choice, query));
    benchmark::DoNotOptimize(native_choice_digest_matches(choice));
  }
}
BENCHMARK(BM_NativeChoiceDigestBindAndMatch);

}  // namespace
