#include "build_data/zh_vocabulary.h"

#include <charconv>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "build_data/unihan_readings.h"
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

}  // namespace

ZhVocabulary build_zh_vocabulary(const BuildInputs& inputs) {
  const SyllableInventory inventory = build_syllable_inventory();
  const UnihanReadings unihan = read_unihan_readings(inputs.work / "Unihan_Readings.txt", inventory);
  const LunaReadings luna = read_luna_readings(inputs, inventory);
  WordCounts words;
  read_jieba_words(inputs.system_file(kJiebaDictionary), unihan, words);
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
