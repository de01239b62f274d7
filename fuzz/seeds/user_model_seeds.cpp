// SPDX-License-Identifier: Apache-2.0
#include <chrono>
#include <cmath>
#include <string>

#include "ime_core/user_model/model_writer.h"
#include "ime_core/user_model/user_model.h"
#include "seeds/seed_registry.h"

namespace {

using tavn::UserModel;

// A constant in place of the real clock, so the time given to the writer does not change the seed
// texts from one run to the next.
std::chrono::system_clock::time_point fixed_time() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1'780'000'000));
}

// Hands over fixed_time itself, uncalled, as the writer's source of the time.
std::string text_of(const UserModel& model) { return tavn::write_user_model(model, fixed_time); }

// An exact weight of value coefficient x 2^exponent, in units of 2^-1074.
tavn::ExactDyadic dyadic(long coefficient, long exponent) {
  // Starts from the signed coefficient and shifts it left by exponent + 1074, so no rounding
  // occurs: dyadic(3, -2) is 0.75, held as 3 x 2^1072 units. The exponent must be at least -1074,
  // since the shift count is unsigned.
  mpz_class units(coefficient);
  mpz_mul_2exp(units.get_mpz_t(), units.get_mpz_t(), static_cast<mp_bitcnt_t>(exponent + 1074));
  return tavn::ExactDyadic{units};
}

// Only the language is set; worked() and odd() both build on this, so a field they leave alone has
// the same value as in the "empty" seed.
UserModel empty_zh() {
  UserModel model;
  model.language = "zh";
  return model;
}

// Counts, a pair, a display text, user words and a choice section with two writers.
UserModel worked() {
  UserModel model = empty_zh();
  model.total = 3;
  model.unigrams = {{"你好", 2.0}, {"世界", 1.0}, {"屏蔽", 0.5}};
  // The sum of the three weights above, 2.0 + 1.0 + 0.5, kept by hand: change it together with
  // them.
  model.unigram_total = 3.5;
  tavn::add_word_count(model.bigrams, "你好\x1f世界", 1.0);
  tavn::add_word_count(model.bigrams, "你好\x1f再见", 0.25);
  model.display["ni"] = "你";
  model.user_words.rows.push_back({"字", {{"zi", 1.0}, {"zii", 0.0}}, 3.0});
  model.user_words.rows.push_back({"汉字", {{"hanzi", 2.5}}, 1700000000.0});
  // The rows were pushed straight into the list, so the index is rebuilt after the last push.
  tavn::reindex_user_words(model.user_words);
  model.choice.model_revision = 4;
  tavn::ChoiceActor alpha;
  alpha.revision = 2;
  // A key without a second word, beside the next line's key for the same word with one: both forms
  // of the optional part get written.
  alpha.features[{"你好", std::nullopt}] = dyadic(3, -2);
  alpha.features[{"你好", "世界"}] = dyadic(-1, -1);
  model.choice.actors["alpha"] = alpha;
  tavn::ChoiceActor beta;
  beta.revision = 7;
  beta.features[{"世界", std::nullopt}] = dyadic(5, 10);
  // Exactly one unit, as the shift is 0. Alpha holds -0.5 under this same key, and the sum of the
  // two has no exact binary64 form, so the pair exercises the exact weights.
  beta.features[{"你好", "世界"}] = dyadic(1, -1074);
  model.choice.actors["beta"] = beta;
  model.choice.registered_readings["你好"] = {"nihao", "nh"};
  model.choice.rejected_candidates = {"世界"};
  model.choice.last_commit = tavn::ChoiceCommit{"alpha", 9};
  (void)tavn::combine_choice_weights(model.choice);
  // Derived from model.choice, so it comes after registered_readings is filled.
  model.registered_reading_table = tavn::registered_reading_table(model.choice);
  return model;
}

// Numbers at the ends of binary64 and texts that need escapes.
UserModel odd() {
  UserModel model = empty_zh();
  model.total = 1e300;
  // 5e-324 is the smallest positive binary64 value, 0.1 has no exact binary form and 1e17 lies
  // above 2^53.
  model.unigrams = {{"tiny", 5e-324}, {"tenth", 0.1}, {"big", 1e17}, {"q\"\\\t\n\x01", 2.0}};
  // The literal is split because b and c are hex digits: written in one piece, "\x1fb" would be
  // read as a single longer escape.
  tavn::add_word_count(model.bigrams, "a\x1f" "b\x1f" "c", 3.0);
  // A pair whose first word is empty.
  tavn::add_word_count(model.bigrams, "\x1f" "b", 1.0);
  model.display["\x7f"] = "\xe2\x80\xa8";
  // 2^64 - 1, the largest unsigned 64-bit value; a reader going through a double would not keep
  // it.
  model.choice.model_revision = 18446744073709551615u;
  return model;
}

}  // namespace

// The first three texts come from the program's own writer and follow its format when that
// changes; "version-1" is literal text and stays as it is.
TAVN_FUZZ_SEEDS(user_model) {
  return {
      {"empty", text_of(empty_zh())},
      {"worked", text_of(worked())},
      {"odd", text_of(odd())},
      {"version-1", R"({"v": 1, "lang": "zh", "n": 2.0, "uni": {"字": 2.0}, "bi": {}, )"
                    R"("zw": {"字": {"c": {"zi": 1.0, "z": 0.0}, "t": 1.5}}})"},
  };
}
