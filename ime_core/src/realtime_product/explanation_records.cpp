// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/explanation_records.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ime_core/base/f64_text.h"
#include "ime_core/engine/query_arcs_json.h"
#include "ime_core/zh_realtime/json_quote.h"
#include "ime_core/zh_realtime/trace_json.h"

namespace tavn {
namespace {

// One way the state scored a candidate with this display.
struct Match {
  ChoiceOrigin origin = ChoiceOrigin::sentence;
  double raw_score = 0.0;
  double rank_score = 0.0;
  // Views only: the text they point to has to outlive the match.
  std::vector<std::string_view> tokens;
};

// Either scored is set and reason is empty, or origin is "unscored" and reason says why.
struct Explanation {
  std::string_view origin;
  std::optional<Match> scored;  // absent when unscored
  std::string_view reason;      // empty when scored
};

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to one with the same bits.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The origin is not compared: a sentence and a whole match with equal scores and tokens agree, and
// decide then reports the origin of the first.
bool agrees(const Match& a, const Match& b) {
  return same_bits(a.raw_score, b.raw_score) && same_bits(a.rank_score, b.rank_score) && a.tokens == b.tokens;
}

Match match_of(const RealtimeState& state, const RealtimeCandidate& q) {
  Match m{ChoiceOrigin::sentence, q.raw_score, q.rank_score, {}};
  if (const auto* sentence = std::get_if<SentenceOrigin>(&q.origin)) {
    m.tokens.reserve(sentence->arc_path.size());
    for (const std::uint64_t arc : sentence->arc_path) {
      // An arc number beyond the graph, or a state without a graph, adds no token. If none is
      // left, decide answers "missing_canonical_tokens".
      if (state.graph && arc < state.graph->arcs.size()) m.tokens.push_back(state.graph->arcs[arc].text);
    }
    return m;
  }
  m.origin = ChoiceOrigin::whole;
  // The first word behind a whole candidate: the explanation with its display and raw score.
  for (const ExplanationRecord& record : state.explanations) {
    if (same_display(record.display, q.display) && same_bits(record.raw_score, q.raw_score)) {
      m.tokens.push_back(record.word_text);
      break;
    }
  }
  return m;
}

// Explanation records count only when neither candidate list has this display. Sentence candidates
// are collected first, so they give the origin when a whole candidate agrees with them.
std::vector<Match> collect_matches(const RealtimeState& state, const PublishedCandidate& candidate) {
  std::vector<Match> matches;
  for (const auto* list : {&state.sentence_candidates, &state.whole_candidates}) {
    for (const RealtimeCandidate& q : *list) {
      if (same_display(q.display, candidate)) matches.push_back(match_of(state, q));
    }
  }
  if (!matches.empty()) return matches;
  for (const ExplanationRecord& record : state.explanations) {
    if (same_display(record.display, candidate)) {
      // A record brings no rank score of its own here, so the raw score fills both fields.
      matches.push_back(Match{ChoiceOrigin::partial, record.raw_score, record.raw_score, {record.word_text}});
    }
  }
  return matches;
}

// Gives a score only when all matches tell the same story. Raw scores of -2.5, -2.5 and -3.0 for
// one display end as "ambiguous_matching_explanations" rather than as a pick among them.
Explanation decide(std::vector<Match> matches) {
  if (matches.empty()) return {"unscored", std::nullopt, "no_scored_explanation"};
  // Comparing with the first is enough, since equal bits and equal tokens carry over from one
  // match to the next.
  for (std::size_t i = 1; i < matches.size(); ++i) {
    if (!agrees(matches[0], matches[i])) return {"unscored", std::nullopt, "ambiguous_matching_explanations"};
  }
  if (matches[0].tokens.empty()) return {"unscored", std::nullopt, "missing_canonical_tokens"};
  const std::string_view origin = choice_origin_name(matches[0].origin);
  return {origin, std::move(matches[0]), {}};
}

// Writes one JSON object by hand, with its keys in a fixed order. All keys are present in both
// cases: an unscored candidate has null scores, an empty token list and a reason, a scored one has
// a null reason.
std::string choice_candidate_line(std::size_t page_index, const PublishedCandidate& candidate,
                                  const Explanation& explanation, const std::optional<std::string>& context_tail) {
  std::string line = "{\"kind\":\"choice_candidate\",\"page_index\":";
  line += std::to_string(page_index);
  line += ",\"text\":";
  append_json_quoted(line, candidate.text);
  line += ",\"consumed\":";
  line += std::to_string(candidate.key_count);
  line += ",\"origin\":";
  append_json_quoted(line, explanation.origin);
  const Match* scored = explanation.scored ? &*explanation.scored : nullptr;
  // The pointer to member picks the score, so one lambda serves both raw_score and rank_score.
  const auto number = [&](double Match::*score) {
    if (scored) {
      append_f64_text(line, scored->*score, false);
    } else {
      line += "null";
    }
  };
  const auto bits = [&](double Match::*score) {
    if (scored) {
      append_f64_bits_json(line, scored->*score);
    } else {
      line += "null";
    }
  };
  line += ",\"raw_score\":";
  number(&Match::raw_score);
  line += ",\"rank_score\":";
  number(&Match::rank_score);
  line += ",\"raw_score_bits\":";
  bits(&Match::raw_score);
  line += ",\"rank_score_bits\":";
  bits(&Match::rank_score);
  line += ",\"tokens\":[";
  if (scored) {
    for (std::size_t i = 0; i < scored->tokens.size(); ++i) {
      if (i > 0) line += ',';
      append_json_quoted(line, scored->tokens[i]);
    }
  }
  line += "],\"canonical_context_tail\":";
  // An absent tail becomes null, which keeps it apart from an empty one.
  if (context_tail) {
    append_json_quoted(line, *context_tail);
  } else {
    line += "null";
  }
  line += ",\"action_score_bits\":";
  // This score and the action below come from the published candidate itself, so they are written
  // for unscored ones too.
  append_f64_bits_json(line, candidate.ui_score);
  line += ",\"reason\":";
  if (scored) {
    line += "null";
  } else {
    append_json_quoted(line, explanation.reason);
  }
  line += ",\"action\":";
  append_query_arcs_json(line, candidate.text, candidate.readings, candidate.tokens, candidate.ui_score);
  line += '}';
  return line;
}

}  // namespace

// Gives one line per published candidate in the same order, with page_index counted from 0.
// Candidates that cannot be explained keep their line, so line i belongs to published[i].
std::vector<std::string> explain_candidates(const RealtimeState& state, std::span<const PublishedCandidate> published) {
  std::vector<std::string> lines;
  lines.reserve(published.size());
  for (std::size_t i = 0; i < published.size(); ++i) {
    const Explanation explanation = decide(collect_matches(state, published[i]));
    lines.push_back(choice_candidate_line(i, published[i], explanation, state.transitions.left_context_text));
  }
  return lines;
}

}  // namespace tavn
