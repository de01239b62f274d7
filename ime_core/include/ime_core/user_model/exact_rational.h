// SPDX-License-Identifier: Apache-2.0
#pragma once
// Exact rationals of the choice-weight solver and their total order; nothing is rounded.
// Every value is in its one normal form (positive denominator, no common factor, zero is 0/1), so
// two values are equal exactly when their numerators and denominators are. GMP keeps that form
// after each of its operations.
#include <gmpxx.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn {

class Rat {
 public:
  Rat() = default;  // 0/1
  explicit Rat(mpq_class value) : value_(std::move(value)) {}

  // nullopt for a zero denominator; otherwise the normal form of numerator / denominator.
  static std::optional<Rat> make(mpz_class numerator, mpz_class denominator);

  const mpz_class& numerator() const { return value_.get_num(); }
  const mpz_class& denominator() const { return value_.get_den(); }
  const mpq_class& value() const { return value_; }
  int sign() const { return sgn(value_); }
  bool is_zero() const { return sgn(value_) == 0; }

  friend bool operator==(const Rat& x, const Rat& y) { return x.value_ == y.value_; }

 private:
  mpq_class value_;
};

Rat rat_zero();
Rat rat_one();
// The denominator must not be zero: only a logic bug passes one.
Rat rat_normalize(mpz_class numerator, mpz_class denominator);
Rat rat_from_int(std::int64_t k);
Rat rat_add_sub(const Rat& x, const Rat& y, bool subtract);
Rat rat_mul(const Rat& x, const Rat& y);
Rat rat_mul_int(const Rat& x, std::int64_t k);
// y must not be zero.
Rat rat_div(const Rat& x, const Rat& y);
Rat rat_neg(const Rat& x);

std::strong_ordering exact_value_cmp(const Rat& x, const Rat& y);

// True when the first `length` entries of both are pairwise equal (both must hold that many).
bool rat_vectors_equal(const std::vector<Rat>& x, const std::vector<Rat>& y, std::size_t length);

// One inequality of the weight solve over its coordinates: a . x >= b.
struct Cut {
  std::vector<std::int64_t> a;
  Rat b;
};

// The non-zero coefficients of a cut, by increasing coordinate.
struct NormalEntry {
  std::uint64_t coordinate = 0;
  std::int64_t coefficient = 0;
};
using SparseNormal = std::vector<NormalEntry>;

SparseNormal sparse_normal(const std::vector<std::int64_t>& a);
// Every coordinate of the row must be below x's length.
Rat sparse_dot(const SparseNormal& row, const std::vector<Rat>& x);
// The exact inner product, or "normal product overflow" / "normal sum overflow".
Result<std::int64_t> normal_dot(const SparseNormal& left, const SparseNormal& right);

// One multiplier of an infeasibility proof, on the cut with that index.
struct RayEntry {
  std::uint64_t cut = 0;
  Rat multiplier;
};

}  // namespace tavn
