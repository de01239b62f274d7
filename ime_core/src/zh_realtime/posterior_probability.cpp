// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/posterior_probability.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace tavn {
namespace {

constexpr std::uint64_t kExponentMask = 0x7FF0000000000000ULL;
constexpr std::uint64_t kFractionMask = 0x000FFFFFFFFFFFFFULL;
constexpr double kLn2 = 0.6931471805599453;

// k_i = 1/(2i + 1) for i = 1..15, each rounded once; a table, since the logarithm runs for
// every scored word.
constexpr std::array<double, 16> kSeriesCoefficients = [] {
  std::array<double, 16> k{};
  for (int i = 1; i < 16; ++i) k[i] = 1.0 / static_cast<double>(2 * i + 1);
  return k;
}();

}  // namespace

Result<double> ln_positive(double x) {
  // Comparisons with NaN are false, so NaN fails here as well.
  if (!(x > 0.0) || (std::bit_cast<std::uint64_t>(x) & kExponentMask) == kExponentMask) {
    return fail("domain_error: log needs positive finite f64");
  }
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t biased = bits >> 52;
  std::uint64_t fraction = bits & kFractionMask;
  std::int64_t e = 0;
  if (biased == 0) {
    const int n = std::countl_zero(fraction);
    fraction = (fraction << (n - 11)) & kFractionMask;
    e = -1011 - n;
  } else {
    e = static_cast<std::int64_t>(biased) - 1023;
  }
  const double m = std::bit_cast<double>((std::uint64_t{1023} << 52) | fraction);
  const double r = (m - 1.0) / (m + 1.0);
  const double d = r * r;
  double s = kSeriesCoefficients[15];
  for (int i = 14; i >= 1; --i) s = s * d + kSeriesCoefficients[i];
  s = s * d + 1.0;
  const double head = static_cast<double>(e) * kLn2;
  const double tail = (r + r) * s;
  return finite_or_domain_error(head + tail);
}

Result<double> composing_log_probability(double p) {
  if (!finite_or_domain_error(p)) return fail(kNonfiniteText);
  if (p < 0.0) return fail("negative composing static probability");
  return ln_positive(std::max(p, 1e-12));
}

double static_word_weight_lookup(const PersonalCountTable& table, std::string_view text) {
  // Without counts the weight is 0 whether or not the text is excluded.
  if (table.counts == nullptr || table.counts->empty() || table.excludes(text)) return 0.0;
  const auto it = table.counts->find(text);
  return it == table.counts->end() ? 0.0 : it->second;
}

}  // namespace tavn
