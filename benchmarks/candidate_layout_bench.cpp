// SPDX-License-Identifier: Apache-2.0
// The candidate layout on every key: a page of nine Chinese candidates prepared and laid out, a
// laid-out page served again, and twenty-four traditional Mongolian candidates, over a warm store
// of a fresh machine's fonts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "render/candidate_layout.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

// Times the two layout steps separately and together: prepare_candidate_layout makes a
// CandidateLayoutCache from a list of candidates, and layout_candidate_text lays that cache out
// for one selected index. The first and last benchmarks make a new cache in each iteration and so
// time both steps, while the middle one keeps a single cache and times the second step alone. The
// candidate lists are built before the timed loops, and the fonts come from warm_font_store().
std::vector<LayoutCandidate> candidates_of(const std::vector<std::string>& texts) {
  std::vector<LayoutCandidate> out;
  for (const std::string& text : texts) out.push_back({text, std::nullopt, 0});
  return out;
}

const std::vector<LayoutCandidate>& nine_chinese() {
  static const auto list = candidates_of({"你好世界", "输入方法", "中文字符", "候选词语", "汉字拼音", "蒙古文字",
                                          "藏文输入", "维吾尔语", "哈萨克语"});
  return list;
}

void BM_PrepareAndLayOutNineChinese(benchmark::State& state) {
  // The store is fetched and one preparation run before the loop, so building the static list and
  // other first-use work stay out of the timing.
  FontStore& store = warm_font_store();
  (void)prepare_candidate_layout(Language::Zh, nine_chinese(), false, 18, false, false, 900, kDefaultLayoutMetrics, store);
  for (auto _ : state) {
    // Made inside the loop so that no iteration can reuse text laid out by the one before.
    CandidateLayoutCache cache =
        prepare_candidate_layout(Language::Zh, nine_chinese(), false, 18, false, false, 900, kDefaultLayoutMetrics, store);
    benchmark::DoNotOptimize(layout_candidate_text(cache, false, 0));
  }
}
BENCHMARK(BM_PrepareAndLayOutNineChinese)->Unit(benchmark::kMicrosecond);

void BM_LaidOutPageServedAgain(benchmark::State& state) {
  CandidateLayoutCache cache = prepare_candidate_layout(Language::Zh, nine_chinese(), false, 18, false, false, 900,
                                                        kDefaultLayoutMetrics, warm_font_store());
  (void)layout_candidate_text(cache, false, 0);
  std::uint64_t selected = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(layout_candidate_text(cache, false, selected));
    // Steps the selection through 0 to 8 and back: after 8, (8 + 1) % 9 is 0. The 9 must stay
    // equal to the number of texts in nine_chinese().
    selected = (selected + 1) % 9;
  }
}
BENCHMARK(BM_LaidOutPageServedAgain);

void BM_TwentyFourMongolian(benchmark::State& state) {
  std::vector<std::string> texts;
  const std::vector<std::string> words{"ᠮᠣᠩᠭᠣᠯ", "ᠪᠢᠴᠢᠭ", "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ", "ᠬᠡᠯᠡ"};
  // Repeats the four words in turn, six times each: i = 5 takes words[1].
  for (int i = 0; i < 24; ++i) texts.push_back(words[static_cast<std::size_t>(i) % words.size()]);
  const auto list = candidates_of(texts);
  FontStore& store = warm_font_store();
  for (auto _ : state) {
    CandidateLayoutCache cache =
        prepare_candidate_layout(Language::Mvf, list, false, 18, false, false, 900, kDefaultLayoutMetrics, store);
    benchmark::DoNotOptimize(layout_candidate_text(cache, false, 0));
  }
}
BENCHMARK(BM_TwentyFourMongolian)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
