// SPDX-License-Identifier: Apache-2.0
#pragma once
// The choice section of a user model: exact per-writer weights of words and word pairs, the
// readings registered for user words, rejected candidates and the last completed commit.
#include <gmpxx.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ime_core/user_model/model_error.h"

namespace tavn {

struct JsonValue;
struct UserWordTable;

// A weight of value units x 2^-1074, exact: reading and writing never round it.
struct ExactDyadic {
  mpz_class units;
  friend bool operator==(const ExactDyadic& a, const ExactDyadic& b) { return a.units == b.units; }
};

// A word, or an ordered pair (word, next word). Every word orders before every pair.
struct ChoiceFeature {
  std::string word;
  std::optional<std::string> next_word;

  bool is_pair() const { return next_word.has_value(); }
  friend bool operator==(const ChoiceFeature&, const ChoiceFeature&) = default;
  friend bool operator<(const ChoiceFeature& a, const ChoiceFeature& b) {
    if (a.is_pair() != b.is_pair()) return !a.is_pair();
    if (a.word != b.word) return a.word < b.word;
    return a.next_word < b.next_word;
  }
};

struct ChoiceActor {
  std::uint64_t revision = 1;
  std::map<ChoiceFeature, ExactDyadic> features;
  friend bool operator==(const ChoiceActor&, const ChoiceActor&) = default;
};

// Writers by identity text.
using ChoiceActors = std::map<std::string, ChoiceActor, std::less<>>;

struct ChoiceCommit {
  std::string owner;
  std::uint64_t sequence = 1;
  friend bool operator==(const ChoiceCommit&, const ChoiceCommit&) = default;
};

// Texts compare bytewise (std::string's own order), the shorter first on a common prefix.
struct ChoiceModel {
  std::uint64_t model_revision = 0;
  ChoiceActors actors;
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> registered_readings;
  std::set<std::string, std::less<>> rejected_candidates;
  std::optional<ChoiceCommit> last_commit;
  // Derived on reading: the exact sum over all actors of each feature (zero sums absent), and
  // that sum rounded once to binary64 for the decoder (no empty pair rows).
  std::map<ChoiceFeature, mpz_class> totals;
  std::map<std::string, double, std::less<>> combined_words;
  std::map<std::string, std::map<std::string, double, std::less<>>, std::less<>> combined_pairs;
  // The words that have a combined word weight or end a combined pair weight.
  std::set<std::string, std::less<>> weighted_words;
  friend bool operator==(const ChoiceModel&, const ChoiceModel&) = default;
};

ModelResult<ChoiceModel> parse_choice_model(const JsonValue& value);

// The choice model of a version-1 file: readings of the user words whose count is above 0.
ChoiceModel default_choice_model(const UserWordTable& user_words);

ModelResult<ExactDyadic> parse_exact_dyadic(const JsonValue& value);
ModelResult<std::uint64_t> parse_choice_revision(std::string_view text);
ModelResult<std::set<std::string, std::less<>>> parse_support_set(const JsonValue& value);
ModelResult<void> check_choice_text(std::string_view text);

// Fills the totals, the combined word and pair weights and the weighted words from the actors.
ModelResult<void> combine_choice_weights(ChoiceModel& model);

// The combined weight of (word, next word), 0.0 when either level has no entry.
double choice_pair_lookup(const ChoiceModel& model, std::string_view word, std::string_view next_word);

// The exact value of a binary64 in units of 2^-1074 (every binary64 is a whole number of them);
// both zeros are 0.
mpz_class exact_units_of(double x);

// The exact value rounded to the nearest binary64 (ties to even); nullopt when it is not finite.
std::optional<double> exact_dyadic_to_f64(const mpz_class& units);

}  // namespace tavn
