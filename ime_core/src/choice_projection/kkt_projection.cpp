// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_projection/kkt_projection.h"

#include <optional>
#include <utility>

#include "ime_core/choice_projection/stamped_direction.h"

namespace tavn {
namespace {

// Finds the point nearest the origin that satisfies every cut a·x >= b, in exact rationals, with a
// dual active-set method. project_with_kkt takes the first violated cut and moves x and the
// multipliers until that cut holds with equality and joins the active set, dropping cuts that
// block the way. When no cut is violated, certify proves the result afresh; cuts that contradict
// each other end in a checked Farkas ray. ActiveSet's three members run in step, so adding or
// dropping a cut must change them all.
bool less_than(const Rat& x, const Rat& y) { return exact_value_cmp(x, y) < 0; }

// The working state of one call. H is the exact inverse of the Gram matrix of the active normals,
// one row and column per active cut in the order the cuts were added.
struct ActiveSet {
  // Indices into the caller's cuts. Position p here matches multipliers[p] and row and column p of
  // h.
  std::vector<std::uint64_t> cuts;
  // Kept at zero or above. Between outer rounds x equals the sum of each multiplier times its
  // cut's normal.
  std::vector<Rat> multipliers;
  std::vector<std::vector<Rat>> h;
};

// Borders H with the new cut (s > 0): H' = [[H + u u^T / s, -u / s], [-u^T / s, 1 / s]].
Result<void> add_active(ActiveSet& active, std::uint64_t cut, Rat multiplier, const std::vector<Rat>& u,
                        const Rat& s, const ProjectionBudget& budget) {
  const std::size_t m = active.cuts.size();
  const Rat inv = rat_div(rat_one(), s);
  std::vector<Rat> w(m);
  for (std::size_t p = 0; p < m; ++p) w[p] = rat_mul(u[p], inv);
  for (std::size_t p = 0; p < m; ++p) {
    // Running out of time here leaves H half updated, so the active set must not be used after an
    // error.
    if (auto time = projection_time_check(budget); !time) return time;
    std::vector<Rat>& row = active.h[p];
    if (!w[p].is_zero()) {
      // H is symmetric, so only the upper half is computed and then mirrored.
      for (std::size_t q = p; q < m; ++q) {
        if (u[q].is_zero()) continue;
        row[q] = rat_add_sub(row[q], rat_mul(w[p], u[q]), false);
        if (q != p) active.h[q][p] = row[q];
      }
    }
    row.push_back(rat_neg(w[p]));
  }
  std::vector<Rat> last(m + 1);
  // The new bottom row copies the column just appended, with 1 / s in the corner.
  for (std::size_t p = 0; p < m; ++p) last[p] = active.h[p][m];
  last[m] = inv;
  active.h.push_back(std::move(last));
  active.cuts.push_back(cut);
  active.multipliers.push_back(std::move(multiplier));
  return {};
}

// Removes the active cut at position e with one Schur-complement downdate of H.
void drop_active_constraint(ActiveSet& active, std::size_t e) {
  const std::size_t m = active.cuts.size();
  std::vector<std::vector<Rat>>& h = active.h;
  // H is the inverse of a positive definite matrix, so its diagonal is positive and the division
  // is defined.
  const Rat pivot = h[e][e];
  std::vector<Rat> f(m);
  for (std::size_t q = 0; q < m; ++q) {
    if (q != e && !h[q][e].is_zero()) f[q] = rat_div(h[q][e], pivot);
  }
  for (std::size_t p = 0; p < m; ++p) {
    if (p == e || h[p][e].is_zero()) continue;
    for (std::size_t q = p; q < m; ++q) {
      if (q == e || f[q].is_zero()) continue;
      // For H = [[2, 1], [1, 1]], dropping position 1 leaves 2 - 1 * 1 / 1 = 1.
      h[p][q] = rat_add_sub(h[p][q], rat_mul(h[p][e], f[q]), true);
      if (q != p) h[q][p] = h[p][q];
    }
  }
  for (std::size_t p = 0; p < m; ++p) h[p].erase(h[p].begin() + static_cast<std::ptrdiff_t>(e));
  h.erase(h.begin() + static_cast<std::ptrdiff_t>(e));
  active.cuts.erase(active.cuts.begin() + static_cast<std::ptrdiff_t>(e));
  active.multipliers.erase(active.multipliers.begin() + static_cast<std::ptrdiff_t>(e));
}

// Drops the first cut whose multiplier is exactly zero until none is.
void drop_zero_multipliers(ActiveSet& active) {
  // Searches again from the start after each drop, because positions shift. A cut with multiplier
  // zero adds nothing to x, so x stays as it is.
  for (;;) {
    std::optional<std::size_t> zero;
    for (std::size_t p = 0; p < active.multipliers.size(); ++p) {
      if (active.multipliers[p].is_zero()) {
        zero = p;
        break;
      }
    }
    if (!zero) return;
    drop_active_constraint(active, *zero);
  }
}

// Stationarity, dual feasibility, complementarity and primal feasibility, exactly.
Result<ProjectionOutcome> certify(const std::vector<Cut>& cuts, const std::vector<SparseNormal>& normals,
                                  std::vector<Rat> x, ActiveSet active, const ProjectionBudget& budget) {
  if (active.cuts.size() != active.multipliers.size()) return fail("invalid dual multipliers");
  for (const Rat& multiplier : active.multipliers) {
    if (multiplier.sign() < 0) return fail("invalid dual multipliers");
  }
  for (const Cut& cut : cuts) {
    if (cut.a.size() != x.size()) return fail("invalid KKT dimensions or duplicate active IDs");
  }
  for (std::size_t p = 0; p < active.cuts.size(); ++p) {
    // A cut listed twice would have its multiplier split over two entries.
    for (std::size_t q = p + 1; q < active.cuts.size(); ++q) {
      if (active.cuts[p] == active.cuts[q]) return fail("invalid KKT dimensions or duplicate active IDs");
    }
  }
  std::vector<Rat> g(x.size());
  for (std::size_t p = 0; p < active.cuts.size(); ++p) {
    if (auto time = projection_time_check(budget); !time) return std::unexpected(std::move(time.error()));
    const std::uint64_t index = active.cuts[p];
    if (index >= cuts.size()) return fail("invalid active constraint");
    // An active cut has to hold with equality, not merely be satisfied.
    if (!(sparse_dot(normals[index], x) == cuts[index].b)) return fail("complementarity failure");
    const Rat& multiplier = active.multipliers[p];
    if (multiplier.is_zero()) continue;
    for (const NormalEntry& entry : normals[index]) {
      g[entry.coordinate] = rat_add_sub(g[entry.coordinate], rat_mul_int(multiplier, entry.coefficient), false);
    }
  }
  // x must be the sum of the non-negative multipliers times their normals. Together with the other
  // checks this proves that no feasible point is nearer the origin.
  if (!rat_vectors_equal(g, x, x.size())) return fail("KKT stationarity failure");
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    if (auto time = projection_time_check(budget); !time) return std::unexpected(std::move(time.error()));
    if (less_than(sparse_dot(normals[i], x), cuts[i].b)) return fail("KKT primal feasibility failure");
  }
  if (auto time = projection_time_check(budget); !time) return std::unexpected(std::move(time.error()));
  return KktProjection{std::move(x), std::move(active.cuts), std::move(active.multipliers), budget.steps_used};
}

}  // namespace

Result<ProjectionOutcome> project_with_kkt(const std::vector<Cut>& cuts, std::uint64_t dimension,
                                           ProjectionBudget& budget) {
  for (const Cut& cut : cuts) {
    if (cut.a.size() != dimension) return fail("constraint dimensions differ");
  }
  if (auto allowed = projection_budget_allows_step(budget); !allowed) return std::unexpected(allowed.error());

  std::vector<SparseNormal> normals;
  normals.reserve(cuts.size());
  for (const Cut& cut : cuts) normals.push_back(sparse_normal(cut.a));
  // The search starts at the origin with no active cut, which is the answer if no cut is violated
  // there.
  std::vector<Rat> x(dimension);
  ActiveSet active;
  StampedDirection z(dimension);

  for (;;) {
    if (auto step = projection_budget_next(budget); !step) return std::unexpected(step.error());
    std::optional<std::size_t> violated;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      if (auto time = projection_time_check(budget); !time) return std::unexpected(time.error());
      if (less_than(sparse_dot(normals[i], x), cuts[i].b)) {
        // Taking the first violated cut in list order makes the run repeatable for the same input.
        violated = i;
        break;
      }
    }
    if (!violated) return certify(cuts, normals, std::move(x), std::move(active), budget);

    const std::size_t j = *violated;
    const SparseNormal& aj = normals[j];
    // Multiplier of the entering cut, summed over its partial steps and stored when the cut
    // becomes active.
    Rat lambda;
    for (;;) {
      if (auto step = projection_budget_next(budget); !step) return std::unexpected(step.error());
      const std::size_t m = active.cuts.size();
      // r = the active normals against a_j, exactly in 64 bits; only its non-zeros take part.
      std::vector<std::pair<std::size_t, std::int64_t>> r;
      for (std::size_t p = 0; p < m; ++p) {
        Result<std::int64_t> dot = normal_dot(normals[active.cuts[p]], aj);
        if (!dot) return std::unexpected(dot.error());
        if (*dot != 0) r.emplace_back(p, *dot);
      }
      // u = H r gives the weights with which the active normals best reproduce a_j. With active
      // normal (1, 0) and a_j = (1, 1), r = 1, H = 1 and u = 1.
      std::vector<Rat> u(m);
      for (std::size_t p = 0; p < m; ++p) {
        Rat sum;
        for (const auto& [q, rq] : r) {
          const Rat& entry = active.h[p][q];
          if (entry.is_zero()) continue;
          sum = rat_add_sub(sum, rat_mul_int(entry, rq), false);
        }
        u[p] = std::move(sum);
      }
      Rat h;
      for (const auto& [q, rq] : r) {
        if (u[q].is_zero()) continue;
        h = rat_add_sub(h, rat_mul_int(u[q], rq), false);
      }
      Result<std::int64_t> nn = normal_dot(aj, aj);
      if (!nn) return std::unexpected(nn.error());
      // s is the squared length of the part of a_j that the active normals cannot reproduce. In
      // the example it is 2 - 1 = 1; it is 0 when a_j depends on them.
      const Rat s = rat_add_sub(rat_from_int(*nn), h, true);
      if (s.sign() < 0) return fail("negative exact Schur complement");
      const Rat v = rat_add_sub(cuts[j].b, sparse_dot(aj, x), true);
      // A partial step stops short of the cut, so the violation must still be positive on each
      // turn.
      if (v.sign() <= 0) return fail("active-set candidate lost strict violation");

      std::optional<Rat> t_full;
      // A step t raises a_j·x by t * s, so v / s closes the violation exactly. For x1 + x2 >= 2
      // from the origin with no active cut, v = 2, s = 2 and t = 1, giving x = (1, 1).
      if (s.sign() > 0) t_full = rat_div(v, s);
      std::optional<Rat> t_part;
      std::size_t blocking = 0;
      for (std::size_t p = 0; p < m; ++p) {
        // Only a positive u makes a multiplier shrink. The smallest ratio is the longest step
        // before one of them reaches zero, and equal ratios go to the lower cut index.
        if (u[p].sign() <= 0) continue;
        Rat ratio = rat_div(active.multipliers[p], u[p]);
        const bool better = !t_part || less_than(ratio, *t_part) ||
                            (ratio == *t_part && active.cuts[p] < active.cuts[blocking]);
        if (better) {
          t_part = std::move(ratio);
          blocking = p;
        }
      }

      if (!t_full && !t_part) {
        // s = 0: a_j is the combination u of the active normals, none of whose weights is
        // positive, while the violation stays positive.
        FarkasRay ray;
        for (std::size_t p = 0; p < m; ++p) {
          if (!u[p].is_zero()) ray.push_back(RayEntry{active.cuts[p], rat_neg(u[p])});
        }
        ray.push_back(RayEntry{j, rat_one()});
        // Checked against the caller's cuts before it is returned, so infeasibility is reported
        // only with a valid proof.
        if (auto checked = check_farkas_certificate(cuts, ray, dimension); !checked) {
          return std::unexpected(checked.error());
        }
        if (auto time = projection_time_check(budget); !time) return std::unexpected(time.error());
        return ray;
      }
      // A tie takes the full step; the cut whose multiplier reached zero leaves in the clean-up.
      const bool full = t_full && (!t_part || !less_than(*t_part, *t_full));
      const Rat& t = full ? *t_full : *t_part;

      // z = a_j minus the sum of u[p] times active normal p. It is at right angles to each active
      // normal, so moving along it keeps the active cuts at equality.
      z.begin();
      for (const NormalEntry& entry : aj) z.set(entry.coordinate, rat_from_int(entry.coefficient));
      for (std::size_t p = 0; p < m; ++p) {
        if (u[p].is_zero()) continue;
        for (const NormalEntry& entry : normals[active.cuts[p]]) {
          Rat term = rat_mul_int(u[p], entry.coefficient);
          if (z.touched(entry.coordinate)) {
            Rat& zi = z.mutable_at(entry.coordinate);
            zi = rat_add_sub(zi, term, true);
          } else {
            // The first write to a coordinate in this round starts from zero, hence the negated
            // term.
            z.set(entry.coordinate, rat_neg(term));
          }
        }
      }
      for (std::size_t i : z.listed()) {
        const Rat& zi = z.at(i);
        if (zi.is_zero()) continue;
        // When s is 0, z is zero too: x stays put and only the multipliers change.
        x[i] = rat_add_sub(x[i], rat_mul(t, zi), false);
      }
      for (std::size_t p = 0; p < m; ++p) {
        if (u[p].is_zero()) continue;
        // Balances the move of x, so that x remains the sum of multipliers times normals with
        // lambda counted for a_j. A negative u makes its multiplier grow.
        active.multipliers[p] = rat_add_sub(active.multipliers[p], rat_mul(t, u[p]), true);
      }
      lambda = rat_add_sub(lambda, t, false);

      if (full) {
        if (auto added = add_active(active, j, std::move(lambda), u, s, budget); !added) {
          return std::unexpected(added.error());
        }
        // Runs after add_active, which needs u and H to cover the same active cuts.
        drop_zero_multipliers(active);
        break;
      }
      // The blocking multiplier is now exactly zero. The cut leaves and the same a_j is tried
      // again with the smaller set, keeping the lambda gathered so far.
      drop_active_constraint(active, blocking);
    }
  }
}

}  // namespace tavn
