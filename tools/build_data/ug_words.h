// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which entries of an OCR word list are Uyghur words as the engine should store them: one
// spelling per word, in the letters of the Uyghur Arabic alphabet only.
#include <string>
#include <string_view>

namespace tavn::builddata {

// The word with Arabic presentation forms folded to their letters (NFKC) and tatweels removed,
// so that one word never enters the lexicon under two spellings. Text that is not UTF-8 is
// answered unchanged (the letter check then refuses it).
std::string normalise_uyghur_word(std::string_view word);

enum class UyghurWordVerdict {
  kept,
  foreign_character,  // a character outside the alphabet: Arabic or Persian letters, marks, digits, punctuation
  initial_vowel,      // starts with a vowel letter, which the orthography always writes after the hamza carrier
  no_vowel,           // holds no vowel letter, though the orthography writes every vowel
};

// The verdict on an already normalised word; the empty word is foreign.
UyghurWordVerdict classify_uyghur_word(std::string_view normalised);

}  // namespace tavn::builddata
