// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text operations of each language a session types in: one stateless rule set each for mvf,
// mn_cyrl, zh and latin (every other language is served as latin).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/language.h"

namespace tavn {

// A mark to commit and the characters it takes back from the text committed before it.
struct MarkAfter {
  std::string text;
  std::size_t take_back = 0;
};

class LanguageRules {
 public:
  virtual ~LanguageRules() = default;
  virtual Language language() const = 0;
  // Whether a typed text goes into the composition; judged on its first character.
  virtual bool is_composition_char(std::string_view text) const = 0;
  virtual bool commits_directly(std::string_view text) const;
  virtual std::string join(std::string_view composition, std::string_view text) const;
  // What stands between two committed segments.
  virtual std::string_view segment_separator() const { return ""; }
  virtual MarkAfter punctuation_after(std::string_view base, std::string_view mark) const;
  // The words before the caret that prediction takes as context, oldest first.
  virtual std::vector<std::string> context_words(std::string_view text) const = 0;
  // The whole mark is one of the language's sentence ends.
  virtual bool is_sentence_end(std::string_view mark) const = 0;
  virtual std::string_view commit_trim(std::string_view text) const;
  virtual bool starts_with_suffix_joiner(std::string_view) const { return false; }
  // Whether space picks the highlighted candidate while space_select_mode is "auto".
  virtual bool space_commits_by_default() const = 0;
  // The composing text shown for the typed keys, and committed for them as typed.
  virtual std::string display_keys(std::string_view keys) const { return std::string(keys); }
};

// The rule set of a session language; latin for a language no session types in.
const LanguageRules& language_rules_for(Language language);

}  // namespace tavn
