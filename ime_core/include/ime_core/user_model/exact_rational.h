#pragma once
// Exact rationals of the choice-weight solver and their total order; nothing is rounded.
#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavn {

// numerator / denominator with the denominator kept positive; not necessarily reduced.
class Rat {
 public:
  // nullopt for a zero denominator; a negative denominator moves its sign to the numerator.
  static std::optional<Rat> make(mpz_class numerator, mpz_class denominator);

  const mpz_class& numerator() const { return numerator_; }
  const mpz_class& denominator() const { return denominator_; }

 private:
  Rat(mpz_class numerator, mpz_class denominator)
      : numerator_(std::move(numerator)), denominator_(std::move(denominator)) {}
  mpz_class numerator_;
  mpz_class denominator_;
};

std::strong_ordering exact_value_cmp(const Rat& x, const Rat& y);

// One inequality of the weight solve over its coordinates: a . x >= b.
struct Cut {
  std::vector<std::int64_t> a;
  Rat b;
};

// One multiplier of an infeasibility proof, on the cut with that index.
struct RayEntry {
  std::uint64_t cut = 0;
  Rat multiplier;
};

}  // namespace tavn
