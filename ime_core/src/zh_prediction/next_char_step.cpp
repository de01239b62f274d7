#include "ime_core/zh_prediction/next_char_step.h"

#include <new>

#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/evidence_fractions.h"
#include "ime_core/zh_prediction/exact_char_masses.h"
#include "ime_core/zh_prediction/exact_projection.h"
#include "ime_core/zh_prediction/source_model.h"
#include "observed_words.h"

namespace tavn {

PredictionResult<std::optional<HistoryToken>> segment_token(PredictionSource& source, std::string_view segment,
                                                            const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  source.stats.segment_lookups.add();
  const LexiconFile& lexicon = source.engine->lexicon;
  if (const auto span = observed_words::word_search_span(source, segment)) {
    const auto at = search_word_range(source, segment, span->lo, span->hi, cancel);
    if (!at) return std::unexpected(at.error());
    if (*at < span->hi) {
      source.stats.word_text_reads.add();
      const auto text = word_text(lexicon, *at);
      if (!text) return prediction_fail(describe_lexicon_damage(text.error()));
      if (*text == segment) return HistoryToken{HistoryTokenKind::LexiconWord, *at};
    }
  }
  if (const auto it = source.external_word_index.find(segment); it != source.external_word_index.end()) {
    return HistoryToken{HistoryTokenKind::ExternalWord, it->second};
  }
  return std::nullopt;
}

PredictionResult<NextCharacterMap::const_iterator> next_nonzero_interval(NextCharacterMap::const_iterator at,
                                                                         NextCharacterMap::const_iterator end) {
  for (; at != end; ++at) {
    if (at->second.hi.is_zero() && at->second.lo.is_zero()) continue;
    if (auto checked = check_scaled_interval(at->second); !checked) return std::unexpected(checked.error());
    return at;
  }
  return end;
}

namespace {

// sum += a x b.
PredictionResult<void> add_product(ExactFraction& sum, const ExactFraction& a, const ExactFraction& b,
                                   ExactBitBudget& budget, const CancelFlag* cancel) {
  auto product = exact_fraction_mul(a, b, budget, cancel);
  if (!product) return std::unexpected(product.error());
  return exact_fraction_add_to(sum, *product, budget, cancel);
}

// A prefix range's remaining count over the vocabulary's total.
PredictionResult<ExactFraction> range_share(const PredictionSource& source, const PrefixRange& range,
                                            ExactBitBudget& budget, const CancelFlag* cancel) {
  return exact_fraction_from_u64(range.remaining, source.engine->lexicon.total_count, budget, cancel);
}

struct StepSums {
  ExactCharMasses acc;
  ExactFraction final_weight;  // A
  ExactFraction final_mass;    // V
  ExactFraction open_mass;     // O
  PrefixRangeRef final_range;
};

PredictionResult<void> add_final_position(PredictionSource& source, std::string_view run, std::uint64_t evidence,
                                          const ForwardMap& map, std::uint32_t requested, StepSums& sums,
                                          ExactBitBudget& budget, const CancelFlag* cancel) {
  for (const auto& [state, m] : map) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto proj = project_state_characters_exact(source, evidence, state, "", run, requested, budget, cancel);
    if (!proj) return std::unexpected(proj.error());
    if (auto added = add_product(sums.final_weight, m, proj->base_weight, budget, cancel); !added) return added;
    if (auto added = add_product(sums.final_mass, m, proj->observed_mass, budget, cancel); !added) return added;
    if (auto added = scatter_projection_exact(sums.acc, std::move(proj->coefficients), m, budget, cancel); !added) {
      return added;
    }
    sums.final_range = proj->range;
  }
  return {};
}

PredictionResult<void> add_open_position(PredictionSource& source, std::string_view run, std::string_view pending,
                                         std::uint64_t evidence, const ForwardMap& map, std::uint32_t requested,
                                         StepSums& sums, ExactBitBudget& budget, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  ExactFraction weight;  // W_i
  PrefixRangeRef range;
  for (const auto& [state, m] : map) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto proj = project_state_characters_exact(source, evidence, state, pending, run, requested, budget, cancel);
    if (!proj) return std::unexpected(proj.error());
    auto share = range_share(source, *proj->range, budget, cancel);
    if (!share) return std::unexpected(share.error());
    ExactFraction u = proj->observed_mass;
    if (auto added = add_product(u, proj->base_weight, *share, budget, cancel); !added) return added;
    if (auto added = add_product(sums.open_mass, m, u, budget, cancel); !added) return added;
    if (sgn(proj->base_weight.numerator) != 0) {
      if (auto added = add_product(weight, m, proj->base_weight, budget, cancel); !added) return added;
    }
    if (auto added = scatter_projection_exact(sums.acc, std::move(proj->coefficients), m, budget, cancel); !added) {
      return added;
    }
    range = proj->range;
  }
  if (sgn(weight.numerator) == 0) return {};
  return add_base_character_masses_exact(source.view, sums.acc, *range, weight, false, budget, cancel);
}

}  // namespace

PredictionResult<NextCharStep> exact_next_char_step(PredictionSource& source, std::string_view run,
                                                    const std::vector<std::size_t>& positions,
                                                    const std::vector<std::uint64_t>& evidence,
                                                    const std::vector<ForwardMap>& maps, std::size_t barrier,
                                                    std::uint32_t requested, ExactBitBudget& budget,
                                                    const CancelFlag* cancel) try {
  const std::size_t last = positions.size() - 1;
  StepSums sums{ExactCharMasses::requested(requested), {}, {}, {}, nullptr};
  if (auto added = add_final_position(source, run, evidence[last], maps[last], requested, sums, budget, cancel);
      !added) {
    return std::unexpected(added.error());
  }
  for (std::size_t i = barrier; i < last; ++i) {
    const std::string_view pending = run.substr(positions[i]);
    if (auto added = add_open_position(source, run, pending, evidence[i], maps[i], requested, sums, budget, cancel);
        !added) {
      return std::unexpected(added.error());
    }
  }
  auto root = exact_fraction_add(sums.final_mass, sums.open_mass, budget, cancel);
  if (!root) return std::unexpected(root.error());
  if (sums.final_range) {
    auto share = range_share(source, *sums.final_range, budget, cancel);
    if (!share) return std::unexpected(share.error());
    if (auto added = add_product(*root, sums.final_weight, *share, budget, cancel); !added) {
      return std::unexpected(added.error());
    }
    if (auto added = add_base_character_masses_exact(source.view, sums.acc, *sums.final_range, sums.final_weight, true,
                                                     budget, cancel);
        !added) {
      return std::unexpected(added.error());
    }
  }
  NextCharStep step;
  step.mass = std::move(std::get<RequestedExactCharMass>(sums.acc.value).mass);
  step.root = std::move(*root);
  step.barrier = barrier;
  step.open_positions_remain = barrier < last && !maps[last].empty();
  return step;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
