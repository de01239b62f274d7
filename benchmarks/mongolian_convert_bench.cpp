// SPDX-License-Identifier: Apache-2.0
// Mongolian script conversions over 1 MB of mixed text (words with suffixes, punctuation, Latin and
// Chinese between them), each way, and over one committed word, the size a key press converts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "ime_core/gb2010/gb2010.h"
#include "ime_core/menksoft/code_point_walk.h"
#include "ime_core/menksoft/menksoft.h"

namespace {

// Generates one pseudo-random Unicode text on first use and times the conversions over it. The
// reverse benchmark reads the forward converter's own output for that text, so a change to the
// forward conversion also changes the reverse one's input. Both texts sit in function-local
// statics that each benchmark fetches before its loop, which keeps generation out of the timings.
constexpr std::size_t kTextBytes = 1 << 20;

// Deterministic words that alternate consonants and vowels, as Mongolian words mostly do.
std::string mixed_mongolian_text(std::size_t bytes) {
  // The fixed seed gives every run the same text, so figures from different runs can be compared.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state](std::uint32_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The high 31 bits are used because the low bits of a generator modulo 2^64 repeat with short
    // periods; bound must not be zero.
    return static_cast<std::uint32_t>(state >> 33) % bound;
  };
  const std::u32string consonants = U"\u1828\u182A\u182C\u182D\u182E\u182F\u1830\u1831\u1832\u1833\u1834\u1835\u1836\u1837";
  std::string text;
  // Size is checked only between words, so the text can end slightly past the requested bytes but
  // never inside a character.
  while (text.size() < bytes) {
    std::u32string word;
    std::uint32_t length = 2 + next(7);
    bool vowel = next(3) == 0;
    for (std::uint32_t i = 0; i < length; ++i, vowel = !vowel) {
      // Vowels come from U+1820 to U+1827, and a word has 2 to 8 letters before any ending.
      word.push_back(vowel ? static_cast<char32_t>(0x1820 + next(8)) : consonants[next(static_cast<std::uint32_t>(consonants.size()))]);
    }
    switch (next(8)) {
      case 0: word += U"\u202F\u1824\u1828"; break;
      case 1: word += U"\u180E\u1820"; break;
      case 2: word += U"\u1803"; break;
      default: break;
    }
    tavn::append_code_points(text, word);
    std::uint32_t gap = next(20);
    // Of 20 draws, one gives a Latin word, one a Chinese character with no space around it, and 18
    // a plain space.
    text += gap == 0 ? " abc " : gap == 1 ? "\xE4\xB8\xAD" : " ";
  }
  return text;
}

const std::string& unicode_text() {
  static const std::string text = mixed_mongolian_text(kTextBytes);
  return text;
}

const std::string& menksoft_text() {
  static const std::string text = tavn::unicode_to_menksoft_text(unicode_text());
  return text;
}

void BM_UnicodeToMenksoft(benchmark::State& state) {
  const std::string& text = unicode_text();
  for (auto _ : state) benchmark::DoNotOptimize(tavn::unicode_to_menksoft_text(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_UnicodeToMenksoft)->Unit(benchmark::kMillisecond);

void BM_MenksoftToUnicode(benchmark::State& state) {
  const std::string& text = menksoft_text();
  for (auto _ : state) benchmark::DoNotOptimize(tavn::menksoft_to_unicode_text(text));
  // Counts Menksoft input bytes, so this rate has a different base from the forward one.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MenksoftToUnicode)->Unit(benchmark::kMillisecond);

void BM_AndroidForm(benchmark::State& state) {
  const std::string& text = unicode_text();
  for (auto _ : state) benchmark::DoNotOptimize(tavn::gb2010_convert_locked(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_AndroidForm)->Unit(benchmark::kMillisecond);

void BM_OneWordEachWay(benchmark::State& state) {
  std::string word;
  tavn::append_code_points(word, U"\u182E\u1823\u1829\u182D\u1823\u182F\u202F\u1824\u1828");
  for (auto _ : state) {
    std::string glyphs = tavn::unicode_to_menksoft_text(word);
    benchmark::DoNotOptimize(tavn::menksoft_to_unicode_text(glyphs));
  }
}
BENCHMARK(BM_OneWordEachWay);

}  // namespace
