// SPDX-License-Identifier: Apache-2.0
#include "build_data/hunspell_affixes.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "build_data/hunspell_rule_ops.h"

namespace tavn::builddata {

using namespace affix_ops;

namespace {

// Both pointers refer into AffixRules and own nothing. Both are null when a word is a bare stem.
struct SuffixRule {
  const AffixGroup* group;
  const AffixEntry* entry;
};

// Suffix rules found by the last character of what they add (0 for rules that add nothing), so
// that undoing a suffix looks only at rules that can have made the word's ending.
class SuffixesByEnding {
 public:
  void add(SuffixRule rule) { rules_[rule.entry->add.empty() ? 0 : rule.entry->add.back()].push_back(rule); }
  template <class Visit>
  void for_each_ending(std::u32string_view word, Visit visit) const {
    // Rules that add nothing could have made a word with any ending, so they are visited for every
    // word, ahead of those found by its last character.
    visit_list(0, word, visit);
    if (!word.empty()) visit_list(word.back(), word, visit);
  }

 private:
  template <class Visit>
  void visit_list(char32_t key, std::u32string_view word, Visit& visit) const {
    const auto found = rules_.find(key);
    if (found == rules_.end()) return;
    for (const SuffixRule& rule : found->second) {
      // The word must be longer than the added text, so that part of it remains as the root: a
      // rule adding "s" is visited for "cats" but not for "s".
      if (word.size() > rule.entry->add.size() && word.ends_with(rule.entry->add)) visit(rule);
    }
  }
  std::unordered_map<char32_t, std::vector<SuffixRule>> rules_;
};

// Reverses apply_suffix: "cities" without "ies" and with strip "y" gives "city". The word must end
// with the added text, which visit_list has checked. The root is only a candidate until
// suffix_applies and the stem lookup confirm it.
std::u32string undo_suffix(const AffixEntry& entry, std::u32string_view word) {
  std::u32string root(word.substr(0, word.size() - entry.add.size()));
  root += entry.strip;
  return root;
}

// Undoes suffixes to tell how the rules make a word: from a stem alone, or through which first
// suffix (a second one may follow it).
class SuffixAnalysis {
 public:
  // Keeps views of the stem words and pointers to stems, groups and entries, so neither the rules
  // nor the stems may change or go away while the analysis is in use.
  SuffixAnalysis(const AffixRules& rules, const std::vector<DictionaryStem>& stems) : rules_(rules) {
    for (const DictionaryStem& stem : stems) {
      // Stems spelled alike stay separate, because their flags must not be mixed: an affix is
      // allowed only if one single stem carries its flag.
      if (!excluded(stem.flags)) by_word_[stem.word].push_back(&stem);
    }
    for (const AffixGroup& group : rules.groups) {
      if (group.is_prefix) continue;
      for (const AffixEntry& entry : group.entries) {
        if (excluded(entry.continuation)) continue;
        first_suffixes_.add({&group, &entry});
        // Indexed by the flag of the suffix that may follow, so derivation, having undone a second
        // suffix, looks only at first suffixes that permit it.
        for (AffixFlag next : entry.continuation) first_suffixes_of_[next].add({&group, &entry});
      }
    }
  }

  // nullopt when the rules do not make the word; a rule without entry for a bare stem.
  std::optional<SuffixRule> derivation(std::u32string_view word) const {
    // The shortest explanation wins: bare stem, then one suffix, then two. Prefixes are not
    // undone, so a word that needs one to be formed has no derivation here.
    if (stem_takes(word, [this](const DictionaryStem* stem) { return !holds(stem->flags, rules_.need_affix); }))
      return SuffixRule{nullptr, nullptr};
    std::optional<SuffixRule> found;
    first_suffixes_.for_each_ending(word, [&](const SuffixRule& rule) {
      // The visit cannot be stopped early, so the check on found keeps the first match and skips
      // the work for later rules. An entry that needs another affix cannot end a word.
      if (found || holds(rule.entry->continuation, rules_.need_affix)) return;
      if (makes_word(rule, undo_suffix(*rule.entry, word))) found = rule;
    });
    if (found) return found;
    first_suffixes_.for_each_ending(word, [&](const SuffixRule& second) {
      if (found || holds(second.entry->continuation, rules_.need_affix)) return;
      const auto of_flag = first_suffixes_of_.find(second.group->flag);
      if (of_flag == first_suffixes_of_.end()) return;
      const std::u32string first_form = undo_suffix(*second.entry, word);
      // Undoing a suffix does not prove that it could have been added: its condition must also
      // hold for the form it was added to.
      if (!suffix_applies(*second.entry, first_form)) return;
      of_flag->second.for_each_ending(first_form, [&](const SuffixRule& first) {
        // The first suffix may itself need an affix, since the second one supplies it. The first
        // is what gets reported: for "walkers" made from "walk", "er" and "s", that is the "er"
        // rule.
        if (!found && makes_word(first, undo_suffix(*first.entry, first_form))) found = first;
      });
    });
    return found;
  }

 private:
  bool excluded(const std::vector<AffixFlag>& flags) const {
    return holds(flags, rules_.forbidden_word) || holds(flags, rules_.only_in_compound);
  }
  template <class Accepts>
  bool stem_takes(std::u32string_view root, Accepts accepts) const {
    const auto found = by_word_.find(root);
    return found != by_word_.end() && std::any_of(found->second.begin(), found->second.end(), accepts);
  }
  // Confirms a root by going forward again: the rule must apply to it, and a stem with that
  // spelling must carry the flag of the rule's group.
  bool makes_word(const SuffixRule& rule, std::u32string_view root) const {
    if (!suffix_applies(*rule.entry, root)) return false;
    return stem_takes(root, [&rule](const DictionaryStem* stem) {
      return std::binary_search(stem->flags.begin(), stem->flags.end(), rule.group->flag);
    });
  }

  const AffixRules& rules_;
  std::unordered_map<std::u32string_view, std::vector<const DictionaryStem*>> by_word_;
  SuffixesByEnding first_suffixes_;                                    // every suffix rule
  std::unordered_map<AffixFlag, SuffixesByEnding> first_suffixes_of_;  // by a flag of their continuation
};

}  // namespace

// Keeps the candidates' order and any repeats among them. Candidates that are not valid UTF-8 are
// left out before decoding.
std::vector<std::string> dictionary_words_among(const AffixRules& rules, const std::vector<DictionaryStem>& stems,
                                                const std::vector<std::string>& candidates) {
  const SuffixAnalysis analysis(rules, stems);
  std::vector<std::string> found;
  for (const std::string& candidate : candidates) {
    if (is_valid_utf8(candidate) && analysis.derivation(decode(candidate))) found.push_back(candidate);
  }
  return found;
}

// Reorders the entries inside each group, most used first, and leaves the groups in place.
// Pointers to entries taken before the call no longer name the same rules afterwards. Returns the
// sum of the word counts credited to a suffix.
std::uint64_t order_suffixes_by_use(AffixRules& rules, const std::vector<DictionaryStem>& stems,
                                    const std::vector<std::pair<std::string, std::uint64_t>>& word_counts) {
  std::vector<std::vector<std::uint64_t>> uses(rules.groups.size());
  for (std::size_t g = 0; g < rules.groups.size(); ++g) uses[g].assign(rules.groups[g].entries.size(), 0);
  std::uint64_t attributed = 0;
  {
    // The analysis points into the entry lists, so its scope ends before the loop below moves the
    // entries.
    const SuffixAnalysis analysis(rules, stems);
    for (const auto& [word, count] : word_counts) {
      if (!is_valid_utf8(word)) continue;
      const auto rule = analysis.derivation(decode(word));
      // Words without a derivation and bare stems credit no suffix and are missing from the
      // returned sum.
      if (!rule || rule->entry == nullptr) continue;
      // The rule points at elements of these same vectors, so subtracting the start of each vector
      // gives the group and entry indexes.
      const auto g = static_cast<std::size_t>(rule->group - rules.groups.data());
      uses[g][static_cast<std::size_t>(rule->entry - rule->group->entries.data())] += count;
      attributed += count;
    }
  }
  for (std::size_t g = 0; g < rules.groups.size(); ++g) {
    std::vector<std::size_t> order(rules.groups[g].entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stable, so equally used entries keep their order: uses of 0, 5, 5 give the order 1, 2, 0.
    // Prefix groups have only zero counts and stay as they were.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return uses[g][a] > uses[g][b]; });
    std::vector<AffixEntry> reordered;
    reordered.reserve(order.size());
    for (std::size_t i : order) reordered.push_back(std::move(rules.groups[g].entries[i]));
    rules.groups[g].entries = std::move(reordered);
  }
  return attributed;
}

}  // namespace tavn::builddata
