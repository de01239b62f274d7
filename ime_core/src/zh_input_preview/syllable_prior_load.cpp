// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_preview/syllable_prior.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tavn {
namespace {

// Validates a prior and builds the table of scores for unfinished syllables that open_step_score
// looks up. load_syllable_prior requires one finite value no greater than zero per syllable. It
// then cuts each unabbreviated spelling at every length short of the whole and files the
// syllable's prior and the count of missing letters under the open prefixes the inventory gives
// for that cut.
bool valid_prior_value(double value) { return std::isfinite(value) && value <= 0.0; }

void add_score(OpenSpellingScores& scores, std::string_view prefix, OpenSpellingScore score) {
  auto slot = scores.find(prefix);
  if (slot == scores.end()) slot = scores.emplace(std::string(prefix), std::vector<OpenSpellingScore>{}).first;
  std::vector<OpenSpellingScore>& list = slot->second;
  // Different spellings can yield the same prior and count; since the lookup takes the best entry,
  // a repeat would add nothing but work.
  if (std::find(list.begin(), list.end(), score) == list.end()) list.push_back(score);
}

}  // namespace

Result<ChineseInputAssets> load_syllable_prior(std::shared_ptr<const SyllableInventory> inventory,
                                               std::vector<double> prior, const CancelFlag* cancel) {
  if (prior.size() != inventory->syllables.size() || !std::all_of(prior.begin(), prior.end(), valid_prior_value)) {
    return fail(std::string(kInvalidInputSyllablePrior));
  }
  OpenSpellingScores scores;
  for (const SyllableSpelling& spelling : inventory->spellings) {
    if (spelling.abbreviated) continue;
    if (is_cancelled(cancel)) return fail("cancelled");
    const std::string_view text = spelling.text;
    // A text of one letter has no shorter prefix to be cut to.
    if (text.size() < 2) continue;
    const std::string_view syllable = inventory->syllables.at(spelling.syllable);
    const double syllable_prior = prior.at(spelling.syllable);
    // Spellings are ASCII letters, so every byte offset is a character boundary.
    for (std::size_t length = 1; length < text.size(); ++length) {
      for (const std::string& canonical : inventory->open_prefixes_for(ChineseInputLayout::letters, text.substr(0, length))) {
        // A prefix is kept if it begins either the syllable or this spelling of it, and dropped if
        // it begins neither.
        if (!syllable.starts_with(canonical) && !text.starts_with(canonical)) continue;
        // For the text hao, a cut after h leaves 2 letters missing and a cut after ha leaves 1.
        add_score(scores, canonical, {syllable_prior, text.size() - length});
      }
    }
  }
  if (is_cancelled(cancel)) return fail("cancelled");
  return ChineseInputAssets{std::move(prior), std::move(scores), std::move(inventory), std::nullopt};
}

}  // namespace tavn
