// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_projection/farkas_certificate.h"

namespace tavn {

Result<void> check_farkas_certificate(const std::vector<Cut>& cuts, const FarkasRay& ray, std::uint64_t dimension) {
  // Every cut is measured before any entry is read, so a bad cut array fails whatever the ray.
  for (const Cut& cut : cuts) {
    if (cut.a.size() != dimension) return fail("invalid Farkas dimensions");
  }
  std::vector<Rat> combination(dimension);
  Rat total;
  for (const RayEntry& entry : ray) {
    if (entry.multiplier.sign() < 0) return fail("invalid negative Farkas multiplier");
    if (entry.cut >= cuts.size()) return fail("invalid Farkas constraint");
    const Cut& cut = cuts[entry.cut];
    total = rat_add_sub(total, rat_mul(entry.multiplier, cut.b), false);
    if (entry.multiplier.is_zero()) continue;
    for (std::size_t i = 0; i < cut.a.size(); ++i) {
      if (cut.a[i] == 0) continue;
      combination[i] = rat_add_sub(combination[i], rat_mul_int(entry.multiplier, cut.a[i]), false);
    }
  }
  for (const Rat& w : combination) {
    if (!w.is_zero()) return fail("invalid Farkas ray");
  }
  if (total.sign() <= 0) return fail("invalid Farkas ray");
  return {};
}

}  // namespace tavn
