// SPDX-License-Identifier: Apache-2.0
#pragma once
// One canonical form per language for words that are learned or looked up among learned words,
// so that the same word always lands on the same key.
#include <string>
#include <string_view>

namespace tavn {

struct Engine;

enum class NormalForm { Nfc, Nfkc };

// The text in the Unicode normal form; valid UTF-8 in, valid UTF-8 out.
std::string collect_normalized(NormalForm form, std::string_view text);

// The per-language normalisation by exact language code; other codes keep the text.
std::string normalize_language_text(std::string_view language, std::string_view text);

// A typed text as the completion query reads it: the language normalisation alone (for zh, the v
// of u-umlaut folded), without the merges of learned words.
inline std::string normalize_query_input(std::string_view language, std::string_view text) {
  return normalize_language_text(language, text);
}

// The language normalisation of the engine's language, plus the traditional-Mongolian rules for
// suffix words and the engine's merges of learned words.
std::string normalize_learned_word(const Engine& engine, std::string_view word);

}  // namespace tavn
