// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_vocabulary.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "build_data/unihan_readings.h"
#include "build_data/zh_open_gram.h"
#include "build_data/word_lexicon.h"
#include "build_data/zh_luna_readings.h"
#include "build_data/zh_word_readings.h"
#include "ime_core/base/utf8.h"

namespace tavn::builddata {

namespace {

constexpr std::string_view kJiebaDictionary = "/usr/lib/python3/dist-packages/jieba/dict.txt";

// A word's characters, when every one is a standard character with readings. The standard table
// is the filter because jieba's dictionary also holds traditional forms, rare variants and
// mojibake (銆 鐨 鏄, GBK bytes of 。的 是 read as another code page) with high counts; the 8,105
// standard characters are what mainland text is written in.
std::optional<std::vector<const std::vector<CharReading>*>> standard_characters(std::string_view word,
                                                                                const UnihanReadings& unihan) {
  if (word.empty() || !is_valid_utf8(word)) return std::nullopt;
  std::vector<const std::vector<CharReading>*> chars;
  while (!word.empty()) {
    const char32_t c = next_code_point(word);
    if (!unihan.standard.contains(c)) return std::nullopt;
    const auto found = unihan.by_char.find(c);
    if (found == unihan.by_char.end()) return std::nullopt;
    chars.push_back(&found->second);
  }
  return chars;
}

// "word count pos" lines; a line without a count is skipped, a count of 0 counts 1.
void read_jieba_words(const std::filesystem::path& path, const UnihanReadings& unihan, WordCounts& words) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the jieba dictionary " + path.string());
  for (std::string line; std::getline(in, line);) {
    const std::string_view text = line;
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || space == 0) continue;
    const std::string_view word = text.substr(0, space);
    std::string_view count_text = text.substr(space + 1);
    count_text = count_text.substr(0, count_text.find_first_of(" \r"));
    std::uint64_t count = 0;
    auto [end, ec] = std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
    if (ec != std::errc() || end != count_text.data() + count_text.size()) continue;
    if (!standard_characters(word, unihan)) continue;
    words.add(word, std::max<std::uint64_t>(count, 1));
  }
}

// Counts are shares of this total, so that words of either source compare.
constexpr double kCountTotal = 1 << 30;
// The open-gram unigrams' part of a word's share; jieba's counts give the rest. Measured on
// held-out text and the everyday sentences: jieba's counts rank rare words too high, and a word
// the open-gram model lacks should stay reachable, not compete.
}  // namespace

const double kOpenGramUnigramShare = 0.95;

namespace {

// A word of several characters that only jieba lists, and seen fewer times than this there, is
// left out: most are accidents of its segmentation, they crowd the lattice of every key (typing
// costs a tenth less without them), and conversion measured the same.
constexpr std::uint64_t kMinJiebaOnlyCount = 5;

// The words of both sources with their shares mixed: jieba's counts come from a large segmented
// corpus, the open-gram unigrams from the corpus its n-grams were trained on, so each smooths the
// other's accidents. Open-gram words that are not standard characters throughout are left out.
WordCounts mixed_counts(const WordCounts& jieba, const OpenGramModel& open_gram, const UnihanReadings& unihan) {
  std::unordered_map<std::string, double> open_gram_shares;
  double open_gram_total = 0.0;
  for (std::size_t id = 0; id < open_gram.words.size(); ++id) {
    const std::string& word = open_gram.words[id];
    if (open_gram.unigram[id] <= 0.0 || !standard_characters(word, unihan)) continue;
    open_gram_shares[word] += open_gram.unigram[id];
    open_gram_total += open_gram.unigram[id];
  }
  const auto listed = jieba.sorted();
  double jieba_total = 0.0;
  for (const auto& [word, count] : listed) jieba_total += count;
  const auto count_of = [](double share) {
    return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::llround(share * kCountTotal)));
  };
  WordCounts out;
  for (const auto& [word, count] : listed) {
    const auto found = open_gram_shares.find(word);
    if (found == open_gram_shares.end() && count < kMinJiebaOnlyCount && utf8_sequence_length(word) != word.size()) {
      continue;
    }
    double share = (1.0 - kOpenGramUnigramShare) * count / jieba_total;
    if (found != open_gram_shares.end()) {
      share += kOpenGramUnigramShare * found->second / open_gram_total;
      open_gram_shares.erase(found);
    }
    out.add(word, count_of(share));
  }
  for (const auto& [word, share] : open_gram_shares) {
    out.add(word, count_of(kOpenGramUnigramShare * share / open_gram_total));
  }
  return out;
}

}  // namespace

ZhVocabulary build_zh_vocabulary(const BuildInputs& inputs, const OpenGramModel* open_gram) {
  const SyllableInventory inventory = build_syllable_inventory();
  const UnihanReadings unihan = read_unihan_readings(inputs.work / "Unihan_Readings.txt", inventory);
  const LunaReadings luna = read_luna_readings(inputs, inventory);
  WordCounts words;
  read_jieba_words(inputs.system_file(kJiebaDictionary), unihan, words);
  if (open_gram != nullptr) words = mixed_counts(words, *open_gram, unihan);
  // Every standard character can be typed, even one the segmenter never counted.
  for (const char32_t c : unihan.standard) {
    if (!unihan.by_char.contains(c)) continue;
    std::string text;
    append_utf8(text, c);
    if (!words.contains(text)) words.add(text, 1);
  }

  ZhVocabulary vocabulary;
  auto sorted = words.sorted();
  vocabulary.words.reserve(sorted.size());
  vocabulary.counts.reserve(sorted.size());
  vocabulary.readings.reserve(sorted.size());
  for (auto& [word, count] : sorted) {
    // A word the dictionary lists reads as it says; others combine their characters' readings.
    const std::vector<ZhReading>* listed = luna_word_readings(luna, word);
    vocabulary.readings.push_back(listed ? *listed : combine_word_readings(*standard_characters(word, unihan)));
    vocabulary.words.push_back(std::move(word));
    vocabulary.counts.push_back(count);
  }
  return vocabulary;
}

std::vector<NoticeSource> zh_vocabulary_sources(const BuildInputs& inputs) {
  return {
      NoticeSource{.package = "python3-jieba",
                   .version = inputs.version_of("python3-jieba"),
                   .licence = "Expat (MIT)",
                   .use = "words and their counts from jieba's dictionary (dict.txt)"},
      NoticeSource{.package = "unicode-data",
                   .version = inputs.version_of("unicode-data"),
                   .licence = "Unicode, Inc. License Agreement - Data Files and Software",
                   .use = "pinyin readings of characters and the standard character table from Unihan "
                          "(kHanyuPinlu, kXHC1983, kTGHZ2013, kMandarin, kHanyuPinyin)"},
      NoticeSource{.package = "rime-data-luna-pinyin",
                   .version = inputs.version_of("rime-data-luna-pinyin"),
                   .licence = "LGPL-3",
                   .use = "pinyin readings of words, with their weights, from luna pinyin's dictionary "
                          "(luna_pinyin.dict.yaml)"},
  };
}

}  // namespace tavn::builddata
