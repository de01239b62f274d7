// SPDX-License-Identifier: Apache-2.0
#pragma once
// Latin keyboard spellings of native Mongolian entries, so that an entry can be found from any of
// the ways users type it, and the word cutting of entry texts for the candidate overlay's index.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

// One list of distinct Latin forms per word, in word order.
using MvfWordForms = std::vector<std::vector<std::string>>;

// The Latin forms of every word of a traditional-script text (words cut at U+0020), or nothing when
// the text holds anything but Mongolian letters and the controls passed over, or a word with no form.
std::optional<MvfWordForms> transliterate_mvf_text(std::string_view text);

// The words of a text cut at white space and apostrophes, and at the tsheg for "bo".
std::vector<std::string> segment_input_text(std::string_view language, std::string_view text);

// Adds one transliteration result to the (at most four) alternatives of an entry.
void merge_translit_variants(std::vector<MvfWordForms>& alternatives, MvfWordForms result);

struct WordIndexRecord {
  std::string text;
  std::uint32_t entry = 0;
  std::uint16_t word = 0;
  friend bool operator==(const WordIndexRecord&, const WordIndexRecord&) = default;
};

// Orders records by text (bytewise), then entry number, then word number.
void order_word_index(std::vector<WordIndexRecord>& records);

}  // namespace tavn
