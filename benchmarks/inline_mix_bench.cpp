// SPDX-License-Identifier: Apache-2.0
// Inline English words and emoji on the key path: the first-use index build over the compiled
// tables, word and emoji lookups, and the pinyin test that runs with every Latin key in Chinese mode.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "ime_core/inline_mix/inline_mix.h"
#include "ime_core/inline_mix/inline_mix_plan.h"

namespace tavn {
namespace {

void BM_InlineIndexBuildEnglishLetters(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        build_inline_table(inline_english_table_text(), layout_key_transform(ChineseInputLayout::letters)));
  }
}
BENCHMARK(BM_InlineIndexBuildEnglishLetters)->Unit(benchmark::kMillisecond);

// What the first caller of inline_tables pays besides the syllable inventory: three English
// indexes and the emoji index.
void BM_InlineIndexBuildAll(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto layout : {ChineseInputLayout::letters, ChineseInputLayout::digits, ChineseInputLayout::paired_letters}) {
      benchmark::DoNotOptimize(build_inline_table(inline_english_table_text(), layout_key_transform(layout)));
    }
    benchmark::DoNotOptimize(
        build_inline_table(inline_emoji_table_text(), layout_key_transform(ChineseInputLayout::letters)));
  }
}
BENCHMARK(BM_InlineIndexBuildAll)->Unit(benchmark::kMillisecond);

void BM_InlineEnglishWord(benchmark::State& state) {
  const auto layout = static_cast<ChineseInputLayout>(state.range(0));
  static const std::vector<std::vector<std::string_view>> keys = {
      {"hello", "iphone", "the", "zhong", "nihao", "wo", "aardvark", "shenme", "qwzx", "internationalization"},
      {"43556", "4355", "228", "843", "27", "94664", "64426", "96", "2222", "7777777"},
      {"ab", "tuo", "ta", "me", "zhong", "lo", "tom", "dog", "can", "code"},
  };
  inline_tables();
  for (auto _ : state) {
    for (const std::string_view k : keys[static_cast<std::size_t>(state.range(0))]) {
      benchmark::DoNotOptimize(inline_english_word(k, layout));
    }
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_InlineEnglishWord)->Arg(0)->Arg(1)->Arg(2);

void BM_InlineEmoji(benchmark::State& state) {
  const std::vector<std::string_view> words = {"happy", "HAPPY", "angry", "\u9F99", "\u5F00\u5FC3",
                                               "\u4F60\u597D", "hello", "\u4E2D\u56FD\u4EBA", "alarm", ""};
  const std::vector<std::string> excluded = {"\U0001F620"};
  inline_tables();
  for (auto _ : state) {
    for (const std::string_view w : words) {
      if (const auto split = inline_emoji_for_word(w)) {
        EmojiPieces pieces = inline_emoji_pieces(*split, excluded, 2);
        while (const auto piece = pieces.next()) benchmark::DoNotOptimize(piece);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(BM_InlineEmoji);

void BM_SpellingIsPinyin(benchmark::State& state) {
  const std::vector<std::string_view> keys = {"zhong", "zho", "hello", "zhongguoren", "nihaoma", "iphone", "api", "xian"};
  inline_tables();
  for (auto _ : state) {
    for (const std::string_view k : keys) benchmark::DoNotOptimize(spelling_is_pinyin(k, ChineseInputLayout::letters));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_SpellingIsPinyin);

// The plan for a page of nine Chinese candidates: English word, pinyin test, emoji of every text.
void BM_InlineMixPlan(benchmark::State& state) {
  struct Typed {
    std::string_view keys;
    std::vector<std::string_view> candidates;
  };
  // 们 门 (an emoji trigger) 闷 ..., typed "men"; an English word that is no pinyin; no entry.
  const std::vector<Typed> typed = {
      {"men", {"\u4EEC", "\u95E8", "\u95F7", "\u6123", "\u626A", "\u9494", "\u7116", "\u61D1", "\u864B"}},
      {"hello", {"\u548C", "\u559D", "\u4F55", "\u6CB3", "\u5408", "\u8377", "\u8D3A", "\u9E64", "\u8C89"}},
      {"zhongguo", {"\u4E2D\u56FD", "\u4E2D", "\u79CD", "\u7EC8", "\u949F", "\u5FE0", "\u80BF", "\u4F17", "\u91CD"}},
  };
  const Typed& t = typed[static_cast<std::size_t>(state.range(0))];
  inline_tables();
  for (auto _ : state) benchmark::DoNotOptimize(inline_mix(t.keys, t.candidates, true, true));
}
BENCHMARK(BM_InlineMixPlan)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace tavn
