// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_personal_evidence/personal_mass.h"

#include <bit>
#include <cstdint>

#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/user_model/user_model.h"

namespace tavn {
namespace {

std::uint64_t low_u64(const mpz_class& value) {
  // mpz_getlimbn gives 64-bit limbs on the 64-bit targets this builds for.
  static_assert(sizeof(mp_limb_t) == sizeof(std::uint64_t));
  return mpz_size(value.get_mpz_t()) == 0 ? 0 : mpz_getlimbn(value.get_mpz_t(), 0);
}

}  // namespace

Result<double> add_personal_mass(const mpz_class& exact_mass) {
  if (sgn(exact_mass) == 0) return 0.0;
  const std::size_t bits = mpz_sizeinbase(exact_mass.get_mpz_t(), 2);
  // Below 2^53 the unit count is the binary64 bit pattern (subnormal, or biased exponent 1).
  if (bits <= 53) return std::bit_cast<double>(low_u64(exact_mass));
  std::size_t shift = bits - 53;
  mpz_class top;
  mpz_fdiv_q_2exp(top.get_mpz_t(), exact_mass.get_mpz_t(), shift);
  std::uint64_t significand = low_u64(top);
  // Round to nearest: compare the dropped bits with half a unit of the last place.
  const bool half = mpz_tstbit(exact_mass.get_mpz_t(), shift - 1) != 0;
  const bool beyond_half = half && mpz_scan1(exact_mass.get_mpz_t(), 0) < shift - 1;
  if (half && (beyond_half || (significand & 1) != 0)) {
    ++significand;
    if (significand == (std::uint64_t{1} << 53)) {
      significand >>= 1;
      ++shift;
    }
  }
  const std::uint64_t biased = shift + 1;
  if (biased >= 2047) return fail("domain_error: personal mass overflow");
  return std::bit_cast<double>((biased << 52) | (significand & 0x000FFFFFFFFFFFFFULL));
}

Result<void> add_personal_count(PersonalCounts& counts, mpz_class& exact_mass, std::string_view text, double count) {
  auto exact = check_personal_count(count);
  if (!exact) return fail(exact.error().text);
  if (sgn(*exact) == 0) return {};
  if (text.empty() || text.find(kPairSeparator) != std::string_view::npos) return fail("domain_error: personal target");
  exact_mass += *exact;
  counts.insert_or_assign(std::string(text), count);
  return {};
}

Result<PersonalMassRow> personal_mass_row(const mpz_class& exact_mass, double prior) {
  auto mass = add_personal_mass(exact_mass);
  if (!mass) return std::unexpected(mass.error());
  auto row = check_posterior_evidence_row(prior, *mass);
  if (!row) return std::unexpected(row.error());
  return PersonalMassRow{*mass, *row};
}

}  // namespace tavn
