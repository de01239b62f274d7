// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_learning/signed_weight_commit.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace tavn {
namespace {

using WordWeights = std::map<std::string, double, std::less<>>;
using PairWeights = std::map<std::string, WordWeights, std::less<>>;
using WordSet = std::set<std::string, std::less<>>;

// One feature whose weight really moves, with the new weight as a double and in exact units. The
// pointer leads to a key of the caller's map, so a Change must not outlive that map.
struct Change {
  const ChoiceFeature* feature = nullptr;
  double weight = 0.0;
  mpz_class exact;
};

std::unexpected<SignedEvidenceError> fault(SignedEvidenceFault f) { return std::unexpected(SignedEvidenceError{f, {}, 0}); }

double word_weight(const WordWeights& weights, std::string_view word) {
  const auto found = weights.find(word);
  return found == weights.end() ? 0.0 : found->second;
}

double current_weight(const ChoiceModel& model, const ChoiceFeature& feature) {
  if (feature.is_pair()) return choice_pair_lookup(model, feature.word, *feature.next_word);
  return word_weight(model.combined_words, feature.word);
}

// Every pair that ends at a word of set_a must still add to that word's weight finitely; the words
// of set_b that still end some pair are taken out of it (what is left lost its last weight).
bool check_and_collect(const PairWeights& pairs, const WordWeights& words, const WordSet& set_a, WordSet& set_b) {
  const std::size_t both = set_a.size() + set_b.size();
  for (const auto& [first, row] : pairs) {
    // Both branches do the same work. A row shorter than the two sets together is scanned; for a
    // longer one each set word is looked up in it.
    if (row.size() < both) {
      for (const auto& [second, weight] : row) {
        if (set_a.contains(second) && !std::isfinite(weight + word_weight(words, second))) return false;
        set_b.erase(second);
      }
    } else {
      for (const std::string& second : set_a) {
        const auto found = row.find(second);
        if (found != row.end() && !std::isfinite(found->second + word_weight(words, second))) return false;
      }
      for (auto it = set_b.begin(); it != set_b.end();) {
        it = row.contains(*it) ? set_b.erase(it) : std::next(it);
      }
    }
    // set_a never shrinks here, so the early exit is reached only if it came in empty and set_b
    // has run out.
    if (set_a.empty() && set_b.empty()) break;
  }
  return true;
}

}  // namespace

// Brings each feature's combined weight to its rounded value by changing this writer's share
// alone. Returns false when no weight differs. All new state is built in copies and moved in at
// the end, so an error leaves the model as it was.
std::expected<bool, SignedEvidenceError> commit_signed_weights(ChoiceModel& model, std::string_view writer,
                                                               const ChoiceActors& base,
                                                               const std::map<ChoiceFeature, double>& rounded) {
  // The shares below are worked out against the other writers' totals, so the actors must still be
  // the ones the caller started from.
  if (!(model.actors == base)) return fault(SignedEvidenceFault::FrontierChanged);
  if (writer.empty() || writer.find('\0') != std::string_view::npos) {
    return fault(SignedEvidenceFault::InvalidWriterIdentity);
  }

  std::vector<Change> changes;
  for (const auto& [feature, weight] : rounded) {
    if (!valid_choice_feature(feature)) return fault(SignedEvidenceFault::InvalidFeature);
    if (!std::isfinite(weight)) return fault(SignedEvidenceFault::NonfiniteParameter);
    // Compared as doubles, so -0.0 for a feature with no weight is no change.
    if (weight == current_weight(model, feature)) continue;
    changes.push_back({&feature, weight, exact_units_of(weight)});
  }
  if (changes.empty()) return false;

  const auto held = model.actors.find(writer);
  ChoiceActor record = held != model.actors.end() ? held->second : ChoiceActor{0, {}};
  // Checked before the increment, which would otherwise wrap the revision to 0.
  if (record.revision == std::numeric_limits<std::uint64_t>::max()) return fault(SignedEvidenceFault::RevisionExhausted);
  ++record.revision;

  for (const Change& change : changes) {
    const auto old = record.features.find(*change.feature);
    const auto total = model.totals.find(*change.feature);
    // The new share is wanted + own old share - total. With total 10, own share 4 and wanted 7 it
    // is 7 + 4 - 10 = 1; the others hold 6, and 6 + 1 = 7.
    mpz_class next = change.exact;
    if (old != record.features.end()) next += old->second.units;
    if (total != model.totals.end()) next -= total->second;
    // A share of zero is kept as no entry at all.
    if (sgn(next) == 0) {
      if (old != record.features.end()) record.features.erase(old);
    } else {
      record.features[*change.feature] = ExactDyadic{std::move(next)};
    }
  }
  if (auto valid = validate_signed_writer(writer, record); !valid) return std::unexpected(valid.error());

  std::map<ChoiceFeature, mpz_class> totals = model.totals;
  WordWeights words = model.combined_words;
  PairWeights pairs = model.combined_pairs;
  WordSet weighted = model.weighted_words;
  // set_a gathers words with a new non-zero weight, whose pairs need a fresh overflow check. set_b
  // gathers words that lost a weight of their own or a pair's, and may have to leave the weighted
  // words.
  WordSet set_a;
  WordSet set_b;
  for (const Change& change : changes) {
    const ChoiceFeature& feature = *change.feature;
    const bool zero = change.weight == 0.0;
    if (!feature.is_pair()) {
      if (zero) {
        totals.erase(feature);
        words.erase(feature.word);
        set_b.insert(feature.word);
      } else {
        totals[feature] = change.exact;
        words[feature.word] = change.weight;
        weighted.insert(feature.word);
        set_a.insert(feature.word);
      }
      continue;
    }
    const std::string& second = *feature.next_word;
    if (zero) {
      totals.erase(feature);
      if (const auto row = pairs.find(feature.word); row != pairs.end()) {
        row->second.erase(second);
        // An emptied row goes too, so no first word is left without pairs.
        if (row->second.empty()) pairs.erase(row);
      }
      set_b.insert(second);
    } else {
      totals[feature] = change.exact;
      pairs[feature.word][second] = change.weight;
      weighted.insert(second);
      // Two finite weights can still overflow when added, as 1e308 + 1e308 does. Word weights set
      // later in this loop are covered by check_and_collect.
      if (!std::isfinite(change.weight + word_weight(words, second))) return fault(SignedEvidenceFault::NonfiniteParameter);
    }
  }
  // A word with a weight of its own stays weighted whatever happens to its pairs, so only the
  // others need the scan.
  std::erase_if(set_b, [&](const std::string& word) { return words.contains(word); });
  if (!set_a.empty() || !set_b.empty()) {
    if (!check_and_collect(pairs, words, set_a, set_b)) return fault(SignedEvidenceFault::NonfiniteParameter);
    // These words now have neither a weight of their own nor a pair ending in them.
    for (const std::string& word : set_b) weighted.erase(word);
  }

  model.actors[std::string(writer)] = std::move(record);
  model.totals = std::move(totals);
  model.combined_words = std::move(words);
  model.combined_pairs = std::move(pairs);
  model.weighted_words = std::move(weighted);
  return true;
}

}  // namespace tavn
