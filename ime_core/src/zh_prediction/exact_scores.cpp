// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_scores.h"

#include <algorithm>
#include <new>
#include <vector>

#include "ime_core/zh_prediction/evidence_fractions.h"

namespace tavn {

namespace {

// Characters, counted as the bytes that do not continue a UTF-8 sequence.
std::uint64_t character_count(std::string_view text) {
  // Continuation bytes have the form 10xxxxxx, so a three-byte Han character counts once, by its
  // lead byte.
  return static_cast<std::uint64_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A text extends itself as well, so a candidate equal to the text is among its own extensions.
bool extends(std::string_view candidate, std::string_view text) { return candidate.starts_with(text); }

// The extensions of the text that no other extension is a proper prefix of; duplicates of a child
// are children too.
std::vector<std::string_view> children_of(std::string_view text, std::span<const std::string> candidates) {
  // The views point into the strings of candidates and last only as long as those do.
  std::vector<std::string_view> extensions;
  for (const std::string& candidate : candidates) {
    if (extends(candidate, text)) extensions.push_back(candidate);
  }
  std::vector<std::string_view> children;
  for (const std::string_view h : extensions) {
    // For text a and candidates ab, abc and ad, the children are ab and ad: abc lies under ab,
    // whose probability already includes it. The strict size test keeps equal strings from
    // covering each other, which would make a duplicated child vanish altogether.
    const bool covered = std::any_of(extensions.begin(), extensions.end(), [&](std::string_view other) {
      return other.size() < h.size() && h.starts_with(other);
    });
    if (!covered) children.push_back(h);
  }
  return children;
}

// P - Sigma, refused when negative.
PredictionResult<ExactFraction> marginal_mass(const ExactFraction& p, const ExactFraction& sigma,
                                              ExactBitBudget& budget, const CancelFlag* cancel) {
  count_saturating(budget.fraction_operations);
  // Uses the least common denominator, as exact_fraction_add does. For 1/2 - 1/6, g is 2, x is 1 *
  // 3, y is 1 * 1 and the denominator is 1 * 6, so 2/6 is reduced to 1/3 at the end.
  auto g = exact_gcd(p.denominator, sigma.denominator, budget, cancel);
  if (!g) return std::unexpected(g.error());
  auto pd = exact_div(p.denominator, *g, budget, cancel);
  if (!pd) return std::unexpected(pd.error());
  auto sd = exact_div(sigma.denominator, *g, budget, cancel);
  if (!sd) return std::unexpected(sd.error());
  auto x = exact_mul(p.numerator, *sd, budget, cancel);
  if (!x) return std::unexpected(x.error());
  auto y = exact_mul(sigma.numerator, *pd, budget, cancel);
  if (!y) return std::unexpected(y.error());
  // The comparison and the subtraction below are plain GMP operations that see no budget, so their
  // width is charged here beforehand.
  const std::uint64_t bits = std::max(exact_bit_length(*x), exact_bit_length(*y));
  if (auto charged = charge_exact_bit_count(bits, budget, cancel); !charged) return std::unexpected(charged.error());
  if (*x < *y) return prediction_fail("negative_exact_marginal_mass");
  auto denominator = exact_mul(*pd, sigma.denominator, budget, cancel);
  if (!denominator) return std::unexpected(denominator.error());
  return exact_fraction_new(*x - *y, std::move(*denominator), budget, cancel);
}

PredictionResult<ExactFraction> times_count(const ExactFraction& value, std::uint64_t count, ExactBitBudget& budget,
                                            const CancelFlag* cancel) {
  auto factor = exact_fraction_from_u64(count, 1, budget, cancel);
  if (!factor) return factor;
  return exact_fraction_mul(value, *factor, budget, cancel);
}

}  // namespace

// Only reads the memo, so the probabilities of the text and of its children must already be there.
// With a three-character text at 1/4, a candidate equal to its first character and one child at
// 1/12, the marginal mass is 1/6, the gain 1/6 * (3 - 1) = 1/3 and the utility 1/4 * 3 = 3/4.
PredictionResult<CandidateExactScores> compute_exact_candidate_scores(std::string_view text,
                                                                      const ExactPrefixMemo& memo,
                                                                      std::span<const std::string> candidates,
                                                                      ExactBitBudget& budget,
                                                                      const CancelFlag* cancel) {
  const std::uint64_t length = character_count(text);
  std::uint64_t covered = 0;  // d
  for (const std::string& candidate : candidates) {
    // Looks for the longest candidate that is a prefix of the text. Such a prefix has no more
    // characters than the text, so length - covered cannot wrap; a candidate equal to the text
    // brings the gain to zero.
    if (candidate.size() <= text.size() && text.starts_with(candidate)) {
      covered = std::max(covered, character_count(candidate));
    }
  }
  const auto p = memo.prefixes.find(text);
  if (p == memo.prefixes.end()) return prediction_fail("missing_exact_candidate_probability");
  ExactFraction sigma;
  for (const std::string_view child : children_of(text, candidates)) {
    const auto q = memo.prefixes.find(child);
    if (q == memo.prefixes.end()) return prediction_fail("missing_exact_descendant_probability");
    if (auto added = exact_fraction_add_to(sigma, q->second, budget, cancel); !added) {
      return std::unexpected(added.error());
    }
  }
  auto marginal = marginal_mass(p->second, sigma, budget, cancel);
  if (!marginal) return std::unexpected(marginal.error());
  auto gain = times_count(*marginal, length - covered, budget, cancel);
  if (!gain) return std::unexpected(gain.error());
  auto utility = times_count(p->second, length, budget, cancel);
  if (!utility) return std::unexpected(utility.error());
  return CandidateExactScores{std::move(*gain), std::move(*utility), p->second};
}

PredictionResult<CandidateExactScores> exact_candidate_scores(ExactPrefixMemo& memo, PredictionSource& source,
                                                              const PredictionContext& host, std::string_view text,
                                                              std::span<const std::string> candidates,
                                                              ExactBitBudget& budget, const CancelFlag* cancel) try {
  // Scores depend on the candidate list, but the cache knows the list only by its length. A memo
  // must therefore not be used with another list of the same length, nor after an entry is changed
  // in place.
  if (candidates.size() != memo.scores_stamp) {
    memo.scores.clear();
    memo.scores_stamp = candidates.size();
  } else if (const auto hit = memo.scores.find(text); hit != memo.scores.end()) {
    return hit->second;
  }
  if (auto p = exact_text_probability(memo, source, host, text, budget, cancel); !p) {
    return std::unexpected(p.error());
  }
  // Fills in the probability of each extension, a superset of the children, so that the lookups in
  // compute_exact_candidate_scores find what they need.
  for (const std::string& candidate : candidates) {
    if (!extends(candidate, text)) continue;
    if (auto p = exact_text_probability(memo, source, host, candidate, budget, cancel); !p) {
      return std::unexpected(p.error());
    }
  }
  auto scores = compute_exact_candidate_scores(text, memo, candidates, budget, cancel);
  if (!scores) return scores;
  // Reached only on success, so a cancelled or failed attempt is worked out again next time.
  memo.scores.insert_or_assign(std::string(text), *scores);
  return scores;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
