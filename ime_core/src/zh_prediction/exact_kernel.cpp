// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_kernel.h"

#include <new>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/next_char_step.h"
#include "ime_core/zh_prediction/source_projection.h"

namespace tavn {

namespace {

// Computes the exact probability that a text follows a host context, as a product of one
// conditional probability per character. For each character, step_probability runs a forward pass
// over the ways to cut the trailing Han run into words, with maps[j] holding the mass of each
// state that ends at position j, and then divides the mass of the next character by the root mass.
// exact_text_probability stores the product for each prefix it finishes, so texts with a common
// beginning share that work. The stored keys hold the text alone, so one memo must serve a single
// host and source state.
constexpr HistoryToken kSentenceStart{HistoryTokenKind::SentenceStart, 0};
constexpr HistoryToken kOpenContext{HistoryTokenKind::OtherToken, 0};

ExactFraction one() { return {mpz_class(1), mpz_class(1)}; }

// Carries every state of map m across the word of run[pm, pl] into map l.
PredictionResult<void> carry_word(PredictionSource& source, ExactPrefixMemo& memo, HistoryToken token,
                                  std::uint64_t evidence, const ForwardMap& from, ForwardMap& to,
                                  ExactBitBudget& budget, const CancelFlag* cancel) {
  for (const auto& [state, mass] : from) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto p = mixed_token_probability(source, evidence, state, token, memo.transitions, budget, cancel);
    if (!p) return std::unexpected(p.error());
    // States without mass are never stored, because step_probability reads an empty map as a
    // position that nothing reaches.
    if (sgn(p->numerator) == 0) continue;
    auto t = exact_fraction_mul(mass, *p, budget, cancel);
    if (!t) return std::unexpected(t.error());
    if (sgn(t->numerator) == 0) continue;
    // A state remembers two words, so the older one drops out here and paths that differ only
    // further back fall together.
    const LatticeState next{state.last, token};
    // Paths that meet add up: masses 1/8 and 1/4 arriving in the same state become 3/8.
    if (const auto it = to.find(next); it != to.end()) {
      if (auto added = exact_fraction_add_to(it->second, *t, budget, cancel); !added) return added;
    } else {
      to.emplace(next, std::move(*t));
    }
  }
  return {};
}

// Whether a word that started at or after the barrier can still run on through position l.
PredictionResult<bool> can_cross(PredictionSource& source, std::string_view run,
                                 const std::vector<std::size_t>& positions, const std::vector<std::uint64_t>& evidence,
                                 const std::vector<ForwardMap>& maps, std::size_t barrier, std::size_t l,
                                 const CancelFlag* cancel) {
  // Maps before the barrier were cleared at the restart, so no live path starts there.
  for (std::size_t m = barrier; m < l; ++m) {
    // The segment is the part of a possible longer word that lies before l; the projection tells
    // whether some word goes on from it.
    const std::string_view segment = run.substr(positions[m], positions[l] - positions[m]);
    for (const auto& [state, mass] : maps[m]) {
      if (sgn(mass.numerator) == 0) continue;
      const auto probe = project_prefix_characters(source, evidence[m], state, segment, cancel);
      if (!probe) return std::unexpected(probe.error());
      const auto found = next_nonzero_interval(probe->begin(), probe->end());
      if (!found) return std::unexpected(found.error());
      // One continuation is proof enough, so the search stops at the first.
      if (*found != probe->end()) return true;
    }
  }
  return false;
}

// P(ch | host followed by prefix).
PredictionResult<ExactFraction> step_probability(ExactPrefixMemo& memo, PredictionSource& source,
                                                 const PredictionContext& host, std::string_view prefix, char32_t ch,
                                                 ExactBitBudget& budget, const CancelFlag* cancel) {
  const auto context = extend_prediction_context(host, prefix);
  if (!context) return std::unexpected(context.error());
  count_saturating(budget.exact_prefix_evaluations);
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const std::string_view run = trailing_han_run(*context).text;
  const bool sentence = han_run_starts_sentence(*context);
  const bool digit = han_run_after_digit(context->text);
  const std::vector<std::size_t> positions = char_end_offsets(run);
  // Relies on at least one offset, even for an empty run; with just one, last is 0 and the forward
  // pass is skipped.
  const std::size_t last = positions.size() - 1;

  std::vector<std::uint64_t> evidence;
  evidence.reserve(positions.size());
  for (std::size_t j = 0; j < positions.size(); ++j) {
    // Entry j is built from the run before position j, so a word that starts there is scored on
    // the text ahead of it and not on itself. The digit flag goes with the first entry only.
    auto id = intern_context_evidence(source, run.substr(0, positions[j]), j == 0 && digit, budget, cancel);
    if (!id) return std::unexpected(id.error());
    evidence.push_back(*id);
  }

  std::vector<ForwardMap> maps(positions.size());
  // The pass starts with the whole mass in one state, which differs only in whether the run opens
  // a sentence.
  maps[0].emplace(LatticeState{{}, sentence ? kSentenceStart : kOpenContext}, one());
  std::size_t barrier = 0;
  for (std::size_t l = 1; l <= last; ++l) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    // Tries each start for a word that ends at l: with barrier 0 and l = 3 these are words of
    // three, two and one characters. Since l rises, maps[m] is complete by the time it is read.
    for (std::size_t m = barrier; m < l; ++m) {
      if (maps[m].empty()) continue;
      const auto token = segment_token(source, run.substr(positions[m], positions[l] - positions[m]), cancel);
      if (!token) return std::unexpected(token.error());
      // A segment that is no token just adds no path.
      if (!*token) continue;
      if (auto carried = carry_word(source, memo, **token, evidence[m], maps[m], maps[l], budget, cancel); !carried) {
        return std::unexpected(carried.error());
      }
    }
    if (!maps[l].empty()) continue;
    const auto crossing = can_cross(source, run, positions, evidence, maps, barrier, l, cancel);
    if (!crossing) return std::unexpected(crossing.error());
    // A longer word may pass over l and leave its map empty, as in the middle of a three-character
    // word whose parts are no words. A restart here would throw its mass away.
    if (*crossing) continue;
    // Nothing reaches or crosses l: the pass starts over there.
    for (std::size_t m = 0; m < l; ++m) maps[m].clear();
    maps[l].emplace(LatticeState{{}, kOpenContext}, one());
    barrier = l;
  }

  const auto step = exact_next_char_step(source, run, positions, evidence, maps, barrier, static_cast<std::uint32_t>(ch),
                                         budget, cancel);
  if (!step) return std::unexpected(step.error());
  // The root becomes a denominator below, so zero has to be refused first.
  if (sgn(step->root.numerator) == 0) return prediction_fail("exact_requested_character_has_zero_root_mass");
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  // Swaps the root's parts to divide by it: mass 1/6 with root 2/3 gives 1/6 * 3/2 = 1/4.
  auto numerator = exact_clone(step->root.denominator, budget, cancel);
  if (!numerator) return std::unexpected(numerator.error());
  auto denominator = exact_clone(step->root.numerator, budget, cancel);
  if (!denominator) return std::unexpected(denominator.error());
  // The root is reduced, so its reciprocal is too.
  return exact_fraction_mul(step->mass, ExactFraction{std::move(*numerator), std::move(*denominator)}, budget, cancel);
}

}  // namespace

// An empty text has probability one unless the memo says otherwise. Prefixes finished before a
// failure stay in the memo, so a repeated call resumes after them.
PredictionResult<ExactFraction> exact_text_probability(ExactPrefixMemo& memo, PredictionSource& source,
                                                       const PredictionContext& host, std::string_view text,
                                                       ExactBitBudget& budget, const CancelFlag* cancel) try {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (!memo.prefixes.empty()) {
    if (const auto hit = memo.prefixes.find(text); hit != memo.prefixes.end()) {
      count_saturating(budget.memo_hits);
      return hit->second;
    }
  }
  ExactFraction running = one();
  std::string prefix;
  std::string_view rest = text;
  while (!rest.empty()) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const std::size_t before = rest.size();
    const char32_t ch = next_code_point(rest);
    std::string next = prefix;
    // The bytes of the character are those next_code_point took off rest: for two three-byte
    // characters, before is 6 and then 3, which selects bytes 0 to 2 and then 3 to 5.
    next.append(text.substr(text.size() - before, before - rest.size()));
    if (const auto hit = memo.prefixes.find(next); hit != memo.prefixes.end()) {
      count_saturating(budget.memo_hits);
      // The memo holds the product for the whole prefix, so a hit replaces running and is not
      // multiplied in.
      running = hit->second;
      prefix = std::move(next);
      continue;
    }
    auto step = step_probability(memo, source, host, prefix, ch, budget, cancel);
    if (!step) return std::unexpected(step.error());
    auto product = exact_fraction_mul(running, *step, budget, cancel);
    if (!product) return std::unexpected(product.error());
    running = std::move(*product);
    // With 1/2 for the first character and 1/3 for the second after it, the entries are 1/2 and
    // 1/6.
    memo.prefixes.insert_or_assign(next, running);
    budget.memo_entries = memo.prefixes.size();
    prefix = std::move(next);
  }
  return running;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
