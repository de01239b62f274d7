// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small models built in code for the user model tests.
#include <cmath>

#include "ime_core/user_model/user_model.h"

namespace tavn::testdata {

// An exact weight from a binary64 value (units of 2^-1074).
inline ExactDyadic dyadic(double value) {
  int exponent = 0;
  double mantissa = std::frexp(value, &exponent);
  mpz_class units(static_cast<long>(std::ldexp(mantissa, 53)));
  long shift = exponent - 53 + 1074;
  if (shift >= 0) {
    mpz_mul_2exp(units.get_mpz_t(), units.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
  } else {
    mpz_tdiv_q_2exp(units.get_mpz_t(), units.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
  }
  return ExactDyadic{units};
}

// Total 3, words 你好 (2) and 世界 (1), their pair (1), the user word 字 (zi 1, time 3), model
// revision 4, actor alpha (revision 2) weighting 你好 0.75 and (你好, 世界) -0.5, the reading nihao
// for 你好, the rejected 世界 and the last commit (alpha, 9).
inline UserModel worked_example() {
  UserModel model;
  model.language = "zh";
  model.total = 3;
  model.unigrams = {{"你好", 2.0}, {"世界", 1.0}};
  model.unigram_total = 3;
  add_word_count(model.bigrams, "你好\x1f世界", 1.0);
  model.user_words.rows.push_back({"字", {{"zi", 1.0}}, 3.0});
  reindex_user_words(model.user_words);
  model.choice.model_revision = 4;
  ChoiceActor alpha;
  alpha.revision = 2;
  alpha.features[{"你好", std::nullopt}] = dyadic(0.75);
  alpha.features[{"你好", "世界"}] = dyadic(-0.5);
  model.choice.actors["alpha"] = alpha;
  model.choice.registered_readings["你好"] = {"nihao"};
  model.choice.rejected_candidates = {"世界"};
  model.choice.last_commit = ChoiceCommit{"alpha", 9};
  (void)combine_choice_weights(model.choice);
  model.registered_reading_table = registered_reading_table(model.choice);
  return model;
}

inline UserModel template_for(std::string language) {
  UserModel model;
  model.language = std::move(language);
  return model;
}

}  // namespace tavn::testdata
