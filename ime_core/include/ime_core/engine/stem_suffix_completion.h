// SPDX-License-Identifier: Apache-2.0
#pragma once
// Completion of an inflected form: the typed text read as a known stem followed by the start of a
// suffix, or of two chained suffixes, completed from the suffix tables when the vowel harmony of
// stem and suffix agrees. Uyghur and Kazakh stems whose last letter changes before a suffix are
// repaired first. Only forms the lexicon does not hold are offered, the best 8 of them.
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/completion_pool.h"

namespace tavn {

inline constexpr std::size_t kStemSuffixCompletions = 8;

// Raises the best 8 forms into the pool and prefers them. Does nothing unless the morph option is
// on, the engine has a suffix table and the query has 3 characters or more. Fails with the
// lexicon's damage text.
Result<void> complete_stem_suffix_forms(const CompletionContext& q, CompletionPool& pool);

// The stems the typed stem may stand for, in the order tried: itself when its count is 20 or more,
// then its repaired forms and vowel variants (ug, kk_arab) that are words with count 20 or more,
// each marked as a variant.
struct CompletionStem {
  std::string text;
  bool variant = false;
  friend bool operator==(const CompletionStem&, const CompletionStem&) = default;
};
Result<std::vector<CompletionStem>> completion_stems(const Engine& engine, std::string_view stem);

}  // namespace tavn
