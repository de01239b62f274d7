// SPDX-License-Identifier: Apache-2.0
#include "ime_core/mvf_translit/mvf_translit.h"

#include <algorithm>
#include <tuple>

#include "ime_core/menksoft/code_point_walk.h"
#include "ime_core/mvf_translit/mvf_letter_tables.h"

namespace tavn {

namespace {

// Turns words in Mongolian script into lists of possible Latin spellings. transliterate_mvf_text
// splits at spaces, drops invisible characters and hands each word to word_forms, which runs
// latin_form once per rule and keeps the distinct results in rule order. merge_translit_variants
// then folds the result of one transliteration into those gathered before. Splitting typed input
// and sorting word index records are separate helpers that share no state with this path.
constexpr std::size_t kMaxAlternatives = 4;
constexpr std::size_t kMaxFormsPerMergedWord = 16;
// The shortened-word forms are added while the list holds at most this many.
constexpr std::size_t kShortenedFormLimit = 11;

constexpr char32_t kAng = 0x1829, kGa = 0x182D, kI = 0x1822, kYa = 0x1836;

// Variation selectors, the vowel separator, joiners and the narrow no-break space. U+202F vanishes
// inside a word here, although is_white_space lets it split words in segment_input_text.
constexpr bool is_passed_over(char32_t c) { return (c >= 0x180B && c <= 0x180E) || c == 0x200C || c == 0x200D || c == 0x202F; }
constexpr bool is_vowel(char32_t c) { return c >= 0x1820 && c <= 0x1827; }

// How U+1829 and U+1822 are written where a form departs from its tables.
enum class AngRule { kTable, kNBeforeGa, kNOrFinalNg, kAlwaysNg };

// The tables are borrowed, so they must outlive the rule. A letter is looked up in override_table
// first, if there is one, then in base.
struct FormRule {
  const MvfLetterTable* base;
  const MvfLetterTable* override_table;
  AngRule ang = AngRule::kTable;
  bool y_before_i_after_vowel = false;
};

// One Latin form of a word, or nothing when a letter has no string.
std::optional<std::string> latin_form(std::u32string_view letters, const FormRule& rule) {
  std::string out;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    char32_t c = letters[i];
    if (c == kAng && rule.ang != AngRule::kTable) {
      bool last = i + 1 == letters.size();
      bool before_ga = !last && letters[i + 1] == kGa;
      if (rule.ang == AngRule::kAlwaysNg || (rule.ang == AngRule::kNOrFinalNg && last)) {
        out += "ng";
        continue;
      }
      if (rule.ang == AngRule::kNOrFinalNg || before_ga) {
        out += "n";
        continue;
      }
    }
    // The "y" is added in front of the letter's own string, so U+1820 U+1822 gains a "y" between
    // its two strings.
    if (rule.y_before_i_after_vowel && c == kI && i > 0 && is_vowel(letters[i - 1])) out += "y";
    const std::string* latin = nullptr;
    if (rule.override_table) {
      if (auto it = rule.override_table->find(c); it != rule.override_table->end()) latin = &it->second;
    }
    if (!latin) {
      auto it = rule.base->find(c);
      // One letter without a string voids the whole form, not just that letter.
      if (it == rule.base->end()) return std::nullopt;
      latin = &it->second;
    }
    out += *latin;
  }
  return out;
}

void add_form(std::vector<std::string>& forms, std::optional<std::string> form) {
  if (form && !form->empty() && std::find(forms.begin(), forms.end(), *form) == forms.end()) {
    forms.push_back(std::move(*form));
  }
}

std::vector<std::string> word_forms(std::u32string_view letters) {
  const auto& t = mvf_letter_tables().tables;
  const MvfLetterTable* none = nullptr;
  const FormRule plain_l1{&t[0], none};
  const FormRule digraphs_l1{&t[0], &t[3]};
  const FormRule rules[] = {
      plain_l1,
      digraphs_l1,
      {&t[0], &t[3], AngRule::kNBeforeGa},
      {&t[1], none},
      {&t[2], none, AngRule::kNOrFinalNg},
      {&t[2], none, AngRule::kAlwaysNg},
      {&t[0], &t[5]},
      {&t[0], none, AngRule::kTable, true},
      {&t[1], none, AngRule::kTable, true},
      {&t[1], &t[4]},
  };
  std::vector<std::string> forms;
  for (const FormRule& rule : rules) add_form(forms, latin_form(letters, rule));

  // A y written between a vowel and i is often left out when typing.
  std::u32string shortened;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    // Tests the original neighbours, so U+1820 U+1836 U+1822 becomes U+1820 U+1822. A U+1836 at
    // either end of the word stays.
    bool dropped_ya = letters[i] == kYa && i > 0 && is_vowel(letters[i - 1]) && i + 1 < letters.size() &&
                      letters[i + 1] == kI;
    if (!dropped_ya) shortened.push_back(letters[i]);
  }
  if (shortened.size() != letters.size()) {
    for (const FormRule& rule : {plain_l1, digraphs_l1}) {
      if (forms.size() <= kShortenedFormLimit) add_form(forms, latin_form(shortened, rule));
    }
  }
  return forms;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::optional<MvfWordForms> transliterate_mvf_text(std::string_view text) {
  MvfWordForms result;
  std::u32string letters;
  std::size_t start = 0;
  // The last word sets start to size + 1, which ends the loop; empty text passes through once and
  // then gives nothing.
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    letters.clear();
    CodePointWalk walk(word);
    std::string_view bytes;
    while (!walk.done()) {
      char32_t c = walk.next(bytes);
      if (is_passed_over(c)) continue;
      // One character outside this range rejects the whole text, not only its word.
      if (c < 0x1820 || c > 0x1877) return std::nullopt;
      letters.push_back(c);
    }
    // The word held only passed-over characters, and skipping it would shift the positions of
    // later words.
    if (letters.empty()) return std::nullopt;
    std::vector<std::string> forms = word_forms(letters);
    if (forms.empty()) return std::nullopt;
    result.push_back(std::move(forms));
  }
  if (result.empty()) return std::nullopt;
  return result;
}

std::vector<std::string> segment_input_text(std::string_view language, std::string_view text) {
  bool tibetan = language == "bo";
  std::vector<std::string> words;
  std::string current;
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    char32_t c = walk.next(bytes);
    // The Tibetan syllable mark U+0F0B separates words for "bo" only; elsewhere it stays in the
    // word.
    if (is_white_space(c) || c == U'\'' || (tibetan && c == 0x0F0B)) {
      if (!current.empty()) words.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before reuse.
      current.clear();
      continue;
    }
    current.append(bytes);
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// Merges into the first alternative with the same word count, word by word, since forms can be
// paired only by position. A result with a new word count becomes another alternative, or is
// dropped once there are kMaxAlternatives.
void merge_translit_variants(std::vector<MvfWordForms>& alternatives, MvfWordForms result) {
  for (MvfWordForms& alternative : alternatives) {
    if (alternative.size() != result.size()) continue;
    for (std::size_t w = 0; w < result.size(); ++w) {
      std::vector<std::string>& forms = alternative[w];
      for (std::string& form : result[w]) {
        if (forms.size() >= kMaxFormsPerMergedWord) break;
        if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(std::move(form));
      }
    }
    return;
  }
  if (alternatives.size() < kMaxAlternatives) alternatives.push_back(std::move(result));
}

void order_word_index(std::vector<WordIndexRecord>& records) {
  std::sort(records.begin(), records.end(), [](const WordIndexRecord& a, const WordIndexRecord& b) {
    // Entry and word break ties, because std::sort does not keep the order of equal texts.
    return std::tie(a.text, a.entry, a.word) < std::tie(b.text, b.entry, b.word);
  });
}

}  // namespace tavn
