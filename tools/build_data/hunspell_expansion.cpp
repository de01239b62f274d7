// SPDX-License-Identifier: Apache-2.0
#include "build_data/hunspell_affixes.h"

#include <algorithm>

#include "build_data/hunspell_rule_ops.h"

namespace tavn::builddata {

using namespace affix_ops;

namespace {

// Collects one stem's forms up to the per-stem limit.
class FormSink {
 public:
  // A limit of 0 makes the sink full from the start, so the first non-empty form already marks it
  // capped.
  explicit FormSink(std::size_t limit) : limit_(limit) {}
  bool full() const { return forms_.size() >= limit_; }
  // Takes forms in order of arrival, so whatever is added first survives the limit. Empty forms
  // are ignored without marking the sink capped; apply_prefix returns one when its strip text does
  // not match. Duplicates still use up room here, because they are removed only in take_sorted.
  void add(std::u32string form) {
    if (form.empty()) return;
    if (full()) {
      // Capped means that a form was dropped, not merely that the limit was reached: with a limit
      // of 2, two forms leave it false and a third sets it.
      capped_ = true;
      return;
    }
    forms_.push_back(std::move(form));
  }
  bool capped() const { return capped_; }
  // Sorts by the encoded UTF-8 bytes and removes duplicates, so the result can be shorter than the
  // number of forms held.
  std::vector<std::string> take_sorted() {
    std::vector<std::string> out;
    out.reserve(forms_.size());
    for (const auto& form : forms_) out.push_back(encode(form));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  std::size_t limit_;
  bool capped_ = false;
  std::vector<std::u32string> forms_;
};

// A stem with one suffix; its entry's continuation flags name the suffixes that may follow.
struct SuffixedForm {
  std::u32string text;
  // Points into the rules' own entry list, so the rules must stay unchanged while the form is in
  // use.
  const AffixEntry* entry;
  bool crosses;  // the suffix's group takes cross-product prefixes
};

}  // namespace

std::vector<std::string> expand_stem(const AffixRules& rules, const DictionaryStem& stem, std::size_t forms_per_stem,
                                     bool* capped) {
  if (capped != nullptr) *capped = false;
  // Serves both stem flags and an affix entry's continuation flags: either one can rule a form
  // out. A flag the rules leave unset excludes nothing, because holds is false for it.
  const auto excluded = [&rules](const std::vector<AffixFlag>& flags) {
    return holds(flags, rules.forbidden_word) || holds(flags, rules.only_in_compound);
  };
  if (excluded(stem.flags)) return {};
  FormSink sink(forms_per_stem);
  if (!holds(stem.flags, rules.need_affix)) sink.add(stem.word);

  // One suffix first, for every stem, so that a per-stem limit drops the rarer two-suffix forms.
  std::vector<SuffixedForm> suffixed;
  for (AffixFlag flag : stem.flags) {
    const AffixGroup* group = rules.suffix_group(flag);
    if (group == nullptr) continue;
    for (const AffixEntry& entry : group->entries) {
      if (!suffix_applies(entry, stem.word) || excluded(entry.continuation)) continue;
      SuffixedForm form{apply_suffix(entry, stem.word), &entry, group->cross_product};
      // An entry that needs a further affix is not a word yet, but it still goes into the suffixed
      // list, where a second suffix or a crossing prefix can complete it.
      if (!holds(entry.continuation, rules.need_affix)) sink.add(form.text);
      suffixed.push_back(std::move(form));
    }
  }

  // Forms a cross-product prefix may take: the one-suffix and two-suffix forms of crossing groups.
  std::vector<std::u32string> crossing;
  const bool has_prefixes = !rules.prefix_index.empty();
  for (const SuffixedForm& first : suffixed) {
    if (has_prefixes && first.crosses) crossing.push_back(first.text);
    // Second suffixes come from the first entry's continuation flags, not from the stem's flags.
    // If "walk" takes "er", and that entry's continuation names a group adding "s", the result is
    // "walk", "walker", "walkers".
    for (AffixFlag next : first.entry->continuation) {
      const AffixGroup* group = rules.suffix_group(next);
      if (group == nullptr) continue;
      for (const AffixEntry& second : group->entries) {
        if (sink.capped()) break;
        // The second suffix is tested against the one-suffix form, not the stem. One that needs
        // yet another affix is skipped, since no third suffix is tried.
        if (!suffix_applies(second, first.text) || excluded(second.continuation) ||
            holds(second.continuation, rules.need_affix))
          continue;
        std::u32string form = apply_suffix(second, first.text);
        // Copied before the next statement moves the form away. Both suffix groups must allow
        // crossing for a prefix to join the two-suffix form.
        if (has_prefixes && first.crosses && group->cross_product) crossing.push_back(form);
        sink.add(std::move(form));
      }
    }
  }

  for (AffixFlag flag : stem.flags) {
    const AffixGroup* group = rules.prefix_group(flag);
    if (group == nullptr) continue;
    for (const AffixEntry& entry : group->entries) {
      if (sink.capped()) break;
      // The prefix's condition is tested on the bare stem only. For the crossing forms below,
      // apply_prefix checks just the strip text again and gives an empty form on a mismatch, which
      // the sink ignores.
      if (!prefix_applies(entry, stem.word) || excluded(entry.continuation)) continue;
      // A prefix satisfies the stem's NEEDAFFIX; a prefix that needs an affix itself waits for a suffix.
      if (!holds(entry.continuation, rules.need_affix)) sink.add(apply_prefix(entry, stem.word));
      if (!group->cross_product) continue;
      for (const std::u32string& form : crossing) sink.add(apply_prefix(entry, form));
    }
  }
  if (capped != nullptr) *capped = sink.capped();
  return sink.take_sorted();
}

ExpandedDictionary expand_stems(const AffixRules& rules, const std::vector<DictionaryStem>& stems,
                                const ExpansionLimits& limits) {
  ExpandedDictionary expanded;
  expanded.stems = stems.size();
  expanded.has_compounding = rules.has_compounding;
  for (std::size_t i = 0; i < stems.size(); ++i) {
    // Checked before a stem is expanded, not during it, so the total can pass the limit by up to
    // one stem's forms.
    if (expanded.forms >= limits.total_forms) {
      // The current stem counts as unexpanded too: stopping at index 7 of 10 leaves 3.
      expanded.unexpanded_stems = stems.size() - i;
      break;
    }
    // expand_stem makes the same test and would return no forms; it is repeated here so that these
    // stems are counted as skipped.
    if (holds(stems[i].flags, rules.forbidden_word) || holds(stems[i].flags, rules.only_in_compound)) {
      ++expanded.skipped_stems;
      continue;
    }
    bool capped = false;
    std::vector<std::string> forms = expand_stem(rules, stems[i], limits.forms_per_stem, &capped);
    if (capped) ++expanded.capped_stems;
    // Adds up forms per stem, before duplicates between stems are removed, so it can be larger
    // than the final number of words.
    expanded.forms += forms.size();
    for (auto& form : forms) expanded.words.push_back(std::move(form));
  }
  std::sort(expanded.words.begin(), expanded.words.end());
  // Two stems can make the same form. unique drops only neighbouring duplicates, which is why the
  // sort comes first.
  expanded.words.erase(std::unique(expanded.words.begin(), expanded.words.end()), expanded.words.end());
  return expanded;
}

ExpandedDictionary expand_dictionary(const std::filesystem::path& aff, const std::filesystem::path& dic,
                                     const ExpansionLimits& limits) {
  const AffixRules rules = read_affix_rules(aff);
  return expand_stems(rules, read_dictionary_stems(dic, rules), limits);
}

}  // namespace tavn::builddata
