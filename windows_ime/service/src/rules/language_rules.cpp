#include "rules/language_rules.h"

namespace tavn {
namespace {

class FixedRules final : public LanguageRules {
 public:
  constexpr FixedRules(Language language, bool space_commits) : language_(language), space_commits_(space_commits) {}
  Language language() const override { return language_; }
  bool space_commits_by_default() const override { return space_commits_; }

 private:
  Language language_;
  bool space_commits_;
};

const FixedRules kMvfRules{Language::Mvf, true};
const FixedRules kMnCyrlRules{Language::MnCyrl, false};
const FixedRules kZhRules{Language::Zh, true};
const FixedRules kLatinRules{Language::Latin, false};

}  // namespace

const LanguageRules& language_rules_for(Language language) {
  switch (language) {
    case Language::Mvf: return kMvfRules;
    case Language::MnCyrl: return kMnCyrlRules;
    case Language::Zh: return kZhRules;
    default: return kLatinRules;
  }
}

}  // namespace tavn
