// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/binary64_rounding.h"

#include <bit>
#include <cstdint>

namespace tavn {

// Gives the binary64 value nearest to numerator/denominator, working on the magnitude with the
// sign set last, so x and -x round alike. The denominator must be positive, as only the
// numerator's sign is read.
Result<double> round_to_binary64(const mpz_class& numerator, const mpz_class& denominator) {
  if (sgn(numerator) == 0) return 0.0;
  const bool negative = sgn(numerator) < 0;
  const mpz_class m = abs(numerator);
  const mpz_class& d = denominator;

  // 2^e <= m / d < 2^(e+1).
  long e = static_cast<long>(mpz_sizeinbase(m.get_mpz_t(), 2)) - static_cast<long>(mpz_sizeinbase(d.get_mpz_t(), 2));
  {
    // The bit lengths leave e exact or one too high. For 1/3 the lengths 1 and 2 give e = -1, but
    // 1*2 < 3, so e becomes -2.
    mpz_class left = m;
    mpz_class right = d;
    if (e < 0) mpz_mul_2exp(left.get_mpz_t(), left.get_mpz_t(), static_cast<mp_bitcnt_t>(-e));
    if (e > 0) mpz_mul_2exp(right.get_mpz_t(), right.get_mpz_t(), static_cast<mp_bitcnt_t>(e));
    if (left < right) --e;
  }
  if (e > 1023) return fail(kOutsideBinary64);

  // The quotient keeps 53 significant bits, fewer below the normal range.
  const long s = e - 52 < -1074 ? -1074 : e - 52;
  mpz_class dividend = m;
  mpz_class divisor = d;
  if (s < 0) {
    mpz_mul_2exp(dividend.get_mpz_t(), dividend.get_mpz_t(), static_cast<mp_bitcnt_t>(-s));
  } else {
    mpz_mul_2exp(divisor.get_mpz_t(), divisor.get_mpz_t(), static_cast<mp_bitcnt_t>(s));
  }
  mpz_class q;
  mpz_class r;
  mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), dividend.get_mpz_t(), divisor.get_mpz_t());
  // Ties to even.
  const int against_half = cmp(mpz_class(r * 2), divisor);
  // The round-up can turn q into 2^53, or lift a subnormal to 2^52; the two cases below handle
  // both.
  if (against_half > 0 || (against_half == 0 && mpz_odd_p(q.get_mpz_t()))) q += 1;

  const mpz_class hidden = mpz_class(1) << 52;
  std::uint64_t bits = 0;
  if (e - 52 >= -1073 || q >= hidden) {
    const long carry = q == (hidden << 1) ? 1 : 0;
    if (s + 52 + carry > 1023) return fail(kOutsideBinary64);
    // The value is q * 2^s, so the biased exponent is s + 52 + 1023. For 1/3, s is -54 and this
    // gives 1021.
    const std::uint64_t biased = static_cast<std::uint64_t>(s + 1075 + carry);
    const std::uint64_t fraction = carry == 1 ? 0 : mpz_class(q - hidden).get_ui();
    bits = (biased << 52) | fraction;
  } else {
    bits = mpz_class(q).get_ui();  // subnormal, possibly zero
  }
  // A negative value that rounded to zero comes back as -0.0, while a zero numerator gave +0.0
  // above.
  if (negative) bits |= std::uint64_t{1} << 63;
  return std::bit_cast<double>(bits);
}

Result<double> round_to_binary64(const Rat& x) { return round_to_binary64(x.numerator(), x.denominator()); }

}  // namespace tavn
