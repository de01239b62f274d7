#pragma once
// The text operations of each language a session types in: one rule set each for mvf, mn_cyrl,
// zh and latin (every other language is served as latin).
#include "engine_mgr/language.h"

namespace tavn {

class LanguageRules {
 public:
  virtual ~LanguageRules() = default;
  virtual Language language() const = 0;
  // Whether space picks the highlighted candidate while space_select_mode is "auto".
  virtual bool space_commits_by_default() const = 0;
};

// The rule set of a session language; latin for a language no session types in.
const LanguageRules& language_rules_for(Language language);

}  // namespace tavn
