// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/swap_gate.h"

#include <cmath>
#include <string>
#include <utility>

#include "ime_core/engine/query_arcs_json.h"
#include "ime_core/zh_realtime/forward_search.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/trace_json.h"

namespace tavn {
namespace {

constexpr char kAnchorWithoutCandidate[] = "ordered full anchor has no admitted explanation";

// Margins a challenger must clear: none against a leader with flag bit 2, less for a challenger
// with flag bit 1, else the full margin. Only challengers within the window below the leader count.
constexpr double kMarginFlaggedChallenger = 1.5;
constexpr double kMarginPlain = 3.0;
constexpr double kChallengerWindow = 1.0;

void append_score_record(std::string& out, const RealtimeCandidate& c) {
  out += "{\"rank_score_bits\":";
  append_f64_bits_json(out, c.rank_score);
  out += ",\"raw_score_bits\":";
  append_f64_bits_json(out, c.raw_score);
  out += ",\"ui_score_bits\":";
  append_f64_bits_json(out, c.display.ui_score);
  const unsigned flags = unsigned{c.flag_bits[0]} | unsigned{c.flag_bits[1]} << 1 | unsigned{c.flag_bits[2]} << 2 |
                         unsigned{c.flag_bits[3]} << 3;
  out += ",\"flags\":";
  out += std::to_string(flags);
  out += ",\"mode\":";
  out += std::to_string(unsigned{c.mode});
  out += ",\"origin\":";
  if (const auto* sentence = std::get_if<SentenceOrigin>(&c.origin)) {
    out += "{\"kind\":\"sentence\",\"class\":";
    out += std::to_string(unsigned{sentence->sentence_class});
    out += ",\"path\":[";
    for (std::size_t i = 0; i < sentence->arc_path.size(); ++i) {
      if (i > 0) out += ", ";
      out += std::to_string(sentence->arc_path[i]);
    }
    out += "]}";
  } else {
    out += "{\"kind\":\"whole\",\"first_index\":";
    out += std::to_string(std::get<WholeOrigin>(c.origin).first_index);
    out += '}';
  }
  out += ",\"action\":";
  append_query_arcs_json(out, c.display.text, c.display.readings, c.display.tokens, c.display.ui_score);
  out += '}';
}

std::string swap_gate_line(const RealtimeCandidate& literal, const RealtimeCandidate& swapped, double margin) {
  std::string line = "{\"kind\":\"swap_gate\",\"literal\":";
  append_score_record(line, literal);
  line += ",\"swapped\":";
  append_score_record(line, swapped);
  line += ",\"margin_bits\":";
  append_f64_bits_json(line, margin);
  line += '}';
  return line;
}

std::string swap_gate_rejected_line(const RealtimeCandidate& literal, double floor) {
  std::string line = "{\"kind\":\"swap_gate_rejected\",\"literal\":";
  append_score_record(line, literal);
  line += ",\"admission_floor_bits\":";
  append_f64_bits_json(line, floor);
  line += ",\"swapped_at_or_above_floor\":false}";
  return line;
}

CandidateFilter flag_filter(std::uint8_t required_flag_bit0) {
  CandidateFilter filter;
  filter.required_flag_bit0 = required_flag_bit0;
  return filter;
}

// Decides chosen, second and whether the gate opened; writes the decision's trace line.
Result<void> decide(RealtimeState& state, GateOutcome& out, const CancelFlag* cancel) {
  auto leader = find_best_candidate(state, flag_filter(kFlagBit0Clear), cancel);
  if (!leader) return std::unexpected(std::move(leader.error()));

  CandidateFilter challenger_filter = flag_filter(kFlagBit0Set);
  double floor = 0.0;
  if (*leader) {
    floor = (*leader)->rank_score - kChallengerWindow;
    if (!std::isfinite(floor)) return fail(kNonfiniteText);
    challenger_filter.rank_floor = floor;
    challenger_filter.admission_set = std::make_shared<const OrderedTexts>();
  }
  auto challenger = find_best_candidate(state, challenger_filter, cancel);
  if (!challenger) return std::unexpected(std::move(challenger.error()));

  if (!*leader) {
    if (*challenger) {
      out.chosen = std::move(*challenger);
      out.required_flag_bit0 = kFlagBit0Either;
    }
    return {};
  }
  if (!*challenger) {
    if (state.explain) state.trace_lines.push_back(swap_gate_rejected_line(**leader, floor));
    out.chosen = std::move(*leader);
    return {};
  }

  const RealtimeCandidate& literal = **leader;
  const RealtimeCandidate& swapped = **challenger;
  const double margin = literal.flag_bits[2] ? 0.0 : swapped.flag_bits[1] ? kMarginFlaggedChallenger : kMarginPlain;
  if (state.explain) state.trace_lines.push_back(swap_gate_line(literal, swapped, margin));
  if (swapped.rank_score >= literal.rank_score + margin) {
    out.required_flag_bit0 = kFlagBit0Either;
    out.chosen = candidate_before(swapped, literal) ? std::move(*challenger) : std::move(*leader);
  } else {
    out.chosen = std::move(*leader);
    out.second = std::move(*challenger);
  }
  return {};
}

// For a single typed key: the candidate whose reading is that key, if any.
Result<std::optional<RealtimeCandidate>> one_key_pick(RealtimeState& state, const GateOutcome& out,
                                                      std::string_view key, const CancelFlag* cancel) {
  CandidateFilter filter = flag_filter(kFlagBit0Either);
  filter.keys = std::string(key);
  if (out.chosen && candidate_matches_filter(*out.chosen, filter, state.layout)) return out.chosen;
  if (out.second && candidate_matches_filter(*out.second, filter, state.layout)) return out.second;
  filter.required_flag_bit0 = out.required_flag_bit0;
  return find_best_candidate(state, filter, cancel);
}

Result<RealtimeCandidate> anchor_for_text(RealtimeState& state, const GateOutcome& out, const std::string& text,
                                          const CancelFlag* cancel) {
  const bool second_has_text = out.second && out.second->display.text == text;
  if (out.chosen && out.chosen->display.text == text) {
    return second_has_text && candidate_before(*out.second, *out.chosen) ? *out.second : *out.chosen;
  }
  CandidateFilter filter = flag_filter(out.required_flag_bit0);
  filter.text = text;
  auto found = find_best_candidate(state, filter, cancel);
  if (!found) return std::unexpected(std::move(found.error()));
  if (second_has_text && (!*found || candidate_before(*out.second, **found))) return *out.second;
  if (!*found) return fail(kAnchorWithoutCandidate);
  return std::move(**found);
}

}  // namespace

Result<std::optional<RealtimeCandidate>> find_best_candidate(RealtimeState& state, const CandidateFilter& filter,
                                                             const CancelFlag* cancel) {
  if (auto searched = run_forward_search(state, cancel); !searched) return std::unexpected(std::move(searched.error()));
  if (is_cancelled(cancel)) return fail("cancelled");
  const RealtimeCandidate* best = nullptr;
  // Sentences are looked at first, so of two equal candidates the sentence stays.
  for (const auto* list : {&state.sentence_candidates, &state.whole_candidates}) {
    for (const RealtimeCandidate& candidate : *list) {
      if (best != nullptr && !candidate_before(candidate, *best)) continue;
      if (candidate_matches_filter(candidate, filter, state.layout)) best = &candidate;
    }
  }
  if (best == nullptr) return std::optional<RealtimeCandidate>();
  return std::optional<RealtimeCandidate>(clone_realtime_candidate(*best));
}

Result<GateOutcome> apply_swap_gate(RealtimeState& state, std::string_view key_bytes, const CancelFlag* cancel) {
  GateOutcome out;
  if (auto decided = decide(state, out, cancel); !decided) return std::unexpected(std::move(decided.error()));

  std::optional<RealtimeCandidate> pick;
  if (key_bytes.size() == 1) {
    auto picked = one_key_pick(state, out, key_bytes, cancel);
    if (!picked) return std::unexpected(std::move(picked.error()));
    pick = std::move(*picked);
  }

  std::vector<const std::string*> texts;
  for (const auto* source : {&pick, &out.chosen, &out.second}) {
    if (!*source) continue;
    const std::string& text = (*source)->display.text;
    const auto [at, added] = out.anchor_texts.insert(text);
    if (added) texts.push_back(&*at);
  }
  out.anchors.reserve(texts.size());
  for (const std::string* text : texts) {
    if (is_cancelled(cancel)) return fail("cancelled");
    auto anchor = anchor_for_text(state, out, *text, cancel);
    if (!anchor) return std::unexpected(std::move(anchor.error()));
    out.anchors.push_back(std::move(*anchor));
  }
  return out;
}

std::string format_score_record(const RealtimeCandidate& candidate) {
  std::string out;
  append_score_record(out, candidate);
  return out;
}

}  // namespace tavn
