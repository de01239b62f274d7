// SPDX-License-Identifier: Apache-2.0
#pragma once
// The proof that cuts admit no point: non-negative multipliers whose combination of the cuts'
// normals is zero while the combined right-hand side is positive.
#include <cstdint>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/user_model/exact_rational.h"

namespace tavn {

// Unsorted; a cut may repeat (its entries add up) and a multiplier may be zero.
using FarkasRay = std::vector<RayEntry>;

// Succeeds when the ray proves the cuts infeasible, else "invalid Farkas dimensions",
// "invalid negative Farkas multiplier", "invalid Farkas constraint" or "invalid Farkas ray".
Result<void> check_farkas_certificate(const std::vector<Cut>& cuts, const FarkasRay& ray, std::uint64_t dimension);

}  // namespace tavn
