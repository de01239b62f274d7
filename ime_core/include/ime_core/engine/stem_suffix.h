// SPDX-License-Identifier: Apache-2.0
#pragma once
// Stem-and-suffix forms for the suffixing languages (Mongolian in both scripts, Uyghur, Kazakh):
// a typed text that is no word is read as a vocabulary stem with a suffix one edit away from a
// known one, or as a known suffix after a stem that a typo correction turns into a word. A form
// is offered only when the stem's vowel harmony agrees with the suffix's.
#include <cstdint>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {

// 'a' back, 'b' front, 'n' undetermined; the class letters of the suffix tables.
using HarmonyClass = char;

// The harmony class of a word: for mn_cyrl, mvf and ug the last back or front vowel decides; for
// kk_arab the front letters anywhere, then the back ones; 'n' for other languages.
HarmonyClass harmony_class(std::string_view language, std::string_view word);

// Two classes agree when they are equal or either is undetermined.
inline bool harmony_agrees(HarmonyClass a, HarmonyClass b) { return a == b || a == 'n' || b == 'n'; }

// True when one character substituted, inserted or deleted turns a into b (a swap is two edits).
bool one_edit_apart(std::string_view a, std::string_view b);

// One call of the suggestions: the typed text, the numeric-context switch of the word
// probabilities, and the map the forms are offered into.
struct StemSuffixCall {
  const EngineHandle& view;
  std::string_view typed;
  bool numeric = false;
  ScoreMap& forms;
};

// Offers stem + suffix when the stem is frequent enough (count 20 or more), the classes agree,
// and the joined text is neither the typed text, a vocabulary word nor blocked.
Result<void> stem_suffix_candidate(const StemSuffixCall& call, std::string_view stem, std::string_view suffix,
                                   HarmonyClass suffix_class, std::uint64_t suffix_count, double cost);

// Both passes, the corrected suffix first and then the corrected stem, into a new map. Empty
// unless the morph option is on, the engine has a suffix table and the text has 4 characters.
// Fails with the lexicon's damage text when a read of a damaged lexicon falls outside it.
Result<ScoreMap> stem_suffix_suggestions(const EngineHandle& view, std::string_view typed, bool numeric);

inline constexpr std::size_t kOptionMorph = 2;

}  // namespace tavn
