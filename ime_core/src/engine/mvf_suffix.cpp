// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/mvf_suffix.h"

#include <algorithm>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn {

namespace {

// Sorts the suffix words of an "mvf" lexicon into ranked lists by vowel gender and by the kind of
// letter that comes before the suffix. build_mvf_suffix_lists first collects the ids of the words
// that begin with the suffix mark, then build_suffix_harmony_lists reads their texts and counts
// and makes lists under two-letter keys: m, f or n, then v, c or a. A lexicon of another language
// gives no ids and so no lists. A read error ends the build and goes to the caller without a
// partial result.
constexpr std::string_view kSuffixMark = "\xE2\x80\xAF";  // U+202F

enum class Gender { masculine, feminine, neutral };

bool is_mongolian_letter(char32_t c) { return c >= 0x1820 && c <= 0x1842; }

// The gender of the first gendered vowel; neutral when the text has none.
Gender first_vowel_gender(std::string_view text) {
  while (!text.empty()) {
    switch (take_code_point(text)) {
      case 0x1820:
      case 0x1823:
      case 0x1824:
        return Gender::masculine;
      case 0x1821:
      case 0x1825:
      case 0x1826:
        return Gender::feminine;
      // The vowels U+1822 and U+1827 land here as consonants do, so the search goes on to a later
      // vowel.
      default:
        break;
    }
  }
  return Gender::neutral;
}

// The 'm' and 'f' lists take suffixes of their own gender and neutral ones; the 'n' list takes all
// of them.
bool keeps_gender(char letter, Gender gender) {
  if (letter == 'n' || gender == Gender::neutral) return true;
  return (letter == 'm') == (gender == Gender::masculine);
}

struct StemFit {
  bool after_vowel;
  bool after_consonant;
};

// Which stems a suffix attaches to, by its first Mongolian letter.
StemFit stem_fit(std::string_view text) {
  while (!text.empty()) {
    char32_t c = take_code_point(text);
    if (!is_mongolian_letter(c)) continue;
    // The check above already ensures c is at least U+1820, so this covers the vowels: a suffix
    // that begins with one goes after a consonant only.
    if (c <= 0x1827) return {false, true};
    if (c == 0x1836) return {true, false};
    return {true, true};
  }
  return {true, true};
}

// The text is a view and not a copy, so its source must stay alive until class_list has made owned
// strings from it.
struct Candidate {
  std::string_view text;
  std::uint32_t count;
};

std::vector<MvfSuffixEntry> class_list(const std::vector<Candidate>& gender_list, char class_letter) {
  std::vector<Candidate> kept;
  if (class_letter != 'a') {
    for (const Candidate& c : gender_list) {
      StemFit fit = stem_fit(c.text);
      if (class_letter == 'v' ? fit.after_vowel : fit.after_consonant) kept.push_back(c);
    }
  }
  // The class 'a' keeps nothing on purpose and so gets the whole gender list. A class that no
  // suffix fits falls back to it as well.
  const std::vector<Candidate>& chosen = kept.empty() ? gender_list : kept;

  std::uint64_t sum = 0;
  for (const Candidate& c : chosen) sum += c.count;
  // Counts 6, 3 and 1 become 0.6, 0.3 and 0.1. When all counts are zero, the divisor 1 gives zeros
  // instead of a division by zero.
  const double total = sum == 0 ? 1.0 : static_cast<double>(sum);

  std::vector<MvfSuffixEntry> list;
  list.reserve(chosen.size());
  for (const Candidate& c : chosen) list.push_back({std::string(c.text), static_cast<double>(c.count) / total});
  std::stable_sort(list.begin(), list.end(), [](const MvfSuffixEntry& a, const MvfSuffixEntry& b) {
    if (a.probability != b.probability) return a.probability > b.probability;
    // Equal shares are ordered by text, so the ranking does not depend on the order of ids.
    return a.text < b.text;
  });
  return list;
}

}  // namespace

LexiconRead<std::vector<std::uint32_t>> mvf_suffix_source_ids(const LexiconFile& lexicon) {
  std::vector<std::uint32_t> ids;
  if (lexicon.language != "mvf") return ids;
  for (std::uint64_t id = 0; id < lexicon.word_count; ++id) {
    auto text = word_text(lexicon, static_cast<std::uint32_t>(id));
    if (!text) return std::unexpected(text.error());
    if (text->starts_with(kSuffixMark)) ids.push_back(static_cast<std::uint32_t>(id));
  }
  return ids;
}

LexiconRead<MvfSuffixLists> build_suffix_harmony_lists(const LexiconFile& lexicon,
                                                       std::span<const std::uint32_t> source_ids) {
  std::vector<Candidate> suffixes;
  std::vector<Gender> genders;
  suffixes.reserve(source_ids.size());
  for (std::uint32_t id : source_ids) {
    auto text = word_text(lexicon, id);
    if (!text) return std::unexpected(text.error());
    auto count = word_value_at(lexicon, id);
    if (!count) return std::unexpected(count.error());
    suffixes.push_back({*text, *count});
    // This array runs parallel to suffixes: the same index must mean the same suffix in both.
    genders.push_back(first_vowel_gender(*text));
  }

  MvfSuffixLists lists;
  for (char gender_letter : {'m', 'f', 'n'}) {
    std::vector<Candidate> gender_list;
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
      if (keeps_gender(gender_letter, genders[i])) gender_list.push_back(suffixes[i]);
    }
    // A gender without suffixes gets no keys at all, so a reader of the lists has to expect a
    // failed lookup.
    if (gender_list.empty()) continue;
    for (char class_letter : {'v', 'c', 'a'}) {
      lists.emplace(std::string{gender_letter, class_letter}, class_list(gender_list, class_letter));
    }
  }
  return lists;
}

LexiconRead<MvfSuffixIndex> build_mvf_suffix_lists(const LexiconFile& lexicon) {
  auto ids = mvf_suffix_source_ids(lexicon);
  if (!ids) return std::unexpected(ids.error());
  auto lists = build_suffix_harmony_lists(lexicon, *ids);
  if (!lists) return std::unexpected(lists.error());
  return MvfSuffixIndex{PackedArray<std::uint32_t>(std::move(*ids)), std::move(*lists)};
}

}  // namespace tavn
