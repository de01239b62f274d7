// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_commit/frozen_replay.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/choice_joined/reading_binding.h"
#include "ime_core/proof_display/display_text.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/realtime_product/realtime_query.h"
#include "ime_core/terminal_score/terminal_score.h"
#include "ime_core/zh_composition/input_progress.h"
#include "ime_core/zh_input_assets/input_assets_install.h"
#include "ime_core/zh_lattice/lattice_memo.h"
#include "ime_core/zh_lattice/syllable_lattice.h"
#include "ime_core/zh_personal_evidence/personal_evidence_query.h"
#include "ime_core/zh_realtime/first_word_scores.h"
#include "ime_core/zh_realtime/path_terms.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {
namespace {

// Replays a frozen choice against the present engine and query, and returns a copy with new scores
// only if its path, texts and digest still agree. The record is checked on its own first; then a
// graph is built from the query's keys, or the caller's is used, and the path is rebound to its
// words, compared and scored on it. Transition scores are asked through the graph's state, which
// therefore changes during a replay. A mismatch at any step ends in an error, not in a partly
// replayed choice.
constexpr char kUnitSeparator = '\x1f';

// The texts a published candidate must carry for its path. Arcs "ab" read x and "c" read y give
// canonical "abc" and reading "x'y"; a sentence also gets the word key "ab", separator, "c", while
// a whole word has no key.
struct PathTexts {
  std::string canonical;
  std::string reading;
  std::optional<std::string> word_key;
};

PathTexts path_texts(const std::vector<SegmentText>& arcs, bool sentence) {
  PathTexts texts;
  if (sentence) texts.word_key.emplace();
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    texts.canonical += arcs[i].text;
    if (i > 0) texts.reading.push_back('\'');
    texts.reading += arcs[i].reading;
    if (sentence) {
      if (i > 0) texts.word_key->push_back(kUnitSeparator);
      *texts.word_key += arcs[i].text;
    }
  }
  return texts;
}

// A whole choice has exactly one segment, and with characters_only that segment is one character,
// counted by lead bytes so that a three-byte character counts once. Any other origin needs two or
// more segments and no characters_only; check_frozen_record has already turned partial choices
// away.
Result<void> check_origin(const NativeChoice& frozen) {
  constexpr char kOriginMismatch[] = "choice replay origin does not match its native path";
  if (frozen.origin == ChoiceOrigin::whole) {
    if (frozen.segments.size() != 1) return fail(kOriginMismatch);
    if (frozen.characters_only && count_char_starts(frozen.segments.front().text) != 1) return fail(kOriginMismatch);
    return {};
  }
  if (frozen.segments.size() <= 1 || frozen.characters_only) return fail(kOriginMismatch);
  return {};
}

// Each arc's transition score after the words before it, as the decoder walks a path: the first
// from the graph's left context at sentence start, every later one after the two words before it.
// Asking leaves the transitions retained in the graph's state.
template <class Visit>
Result<void> walk_path_transitions(TransitionState& transitions, const std::vector<SegmentText>& arcs, Visit visit) {
  WordHistory history = transitions.left_context;
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    auto step = choice_transition_score(transitions, history, arcs[i].word, i == 0, nullptr);
    if (!step) return std::unexpected(std::move(step.error()));
    if (auto visited = visit(arcs[i], *step); !visited) return visited;
    // The older word drops out: after words A and B, the third arc is scored against A, B. The
    // shift follows the visit, so an arc never sees itself as history.
    history = {history.last, arcs[i].word};
  }
  return {};
}

// The word-by-word score: each arc's transition score, then its bonus.
Result<double> path_score(ReplayGraph& graph, const std::vector<SegmentText>& arcs, bool whole) {
  double score = 0.0;
  auto add_arc = [&](const SegmentText& arc, double step) -> Result<void> {
    // A whole word's score is its own arc's alone.
    auto sum = finite_or_domain_error(whole ? step : score + step);
    if (!sum) return std::unexpected(std::move(sum.error()));
    // The sum is checked before and after the bonus, so the arc that spoils it ends the walk.
    // Steps -2 and -3 with bonuses 0.5 and 0 give -1.5, then -4.5.
    sum = finite_or_domain_error(*sum + arc.bonus);
    if (!sum) return std::unexpected(std::move(sum.error()));
    score = *sum;
    return {};
  };
  auto walked = walk_path_transitions(graph.state.transitions, arcs, add_arc);
  if (!walked) return std::unexpected(std::move(walked.error()));
  return score;
}

}  // namespace

// The caller supplies the texts for two failures, so each entry point reports in its own terms. A
// missing engine, missing Chinese data and a failed install all give no_assets, and the install's
// own error is dropped.
Result<KeyParse> parse_replay_keys(const EngineHandle& view, const RealtimeQuery& query, std::string_view no_assets,
                                   std::string_view no_reading) {
  if (!view.engine || !view.engine->chinese) return fail(std::string(no_assets));
  auto assets = install_chinese_input_assets(*view.engine, nullptr);
  if (!assets) return fail(std::string(no_assets));
  KeyParseRequest request;
  request.layout = query.layout;
  request.fuzzy_mask = query.fuzzy_mask;
  request.several_keys = has_several_keys(query.keys);
  request.correction = realtime_parse_mode(view);
  auto parsed = parse_chinese_keys(*(*assets)->inventory, query.keys, request);
  if (!parsed) {
    if (parsed.error() == KeyParseFailure::cancelled) return fail("cancelled");
    if (parsed.error() == KeyParseFailure::not_keys) return fail(std::string(no_reading));
    return fail(std::string(key_parse_failure_text(parsed.error())));
  }
  return std::move(*parsed);
}

Result<ReplayGraph> build_replay_graph(const EngineHandle& view, const RealtimeQuery& query,
                                       LatticeMemo* lattice_memo) {
  if (!view.engine || !view.engine->chinese || query.keys.empty()) {
    return fail("choice replay requires nonempty Chinese input");
  }
  auto parsed = parse_replay_keys(view, query, "choice replay requires nonempty Chinese input",
                                  "choice replay has no legal input graph");
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  if (parsed->position_count() == 0) return fail("choice replay has no input terminal");

  ReplayGraph graph;
  // The parse moves into the graph before anything is built from it, so the lattice and the state
  // are made from the parse that the graph keeps.
  graph.parse = std::move(*parsed);
  auto lattice = build_lattice_parallel(view, graph.parse, query.layout, nullptr, {lattice_memo, true});
  if (!lattice) return fail(std::move(lattice.error()));
  std::vector<std::string> kept_context;
  auto evidence = personal_evidence_query(view, well_formed_context(query.context, kept_context), nullptr);
  if (!evidence) return fail(std::move(evidence.error()));
  auto state = build_realtime_state(view, query, graph.parse, query.keys, std::move(*lattice),
                                    transition_state_for(std::move(*evidence)), std::nullopt, nullptr);
  if (!state) return fail(std::move(state.error()));
  graph.state = std::move(*state);
  // The state's own graph decides the end position when there is one; the parse's count is the
  // fallback. The last arc of a replayed path must end exactly here.
  graph.terminal = graph.state.graph ? graph.state.graph->position_count : graph.parse.position_count();
  return graph;
}

Result<void> check_frozen_record(const RealtimeQuery& query, const NativeChoice& frozen) {
  if (!native_choice_digest_matches(frozen)) return fail("frozen choice path identity was changed");
  if (!bound_query_equals(frozen, query)) return fail("frozen choice path belongs to a different query");
  // replay_on_graph relies on these tests: it takes arcs.back(), which needs a segment, and it
  // expects the path to use up all the query's keys.
  if (frozen.origin == ChoiceOrigin::partial || frozen.display.key_count != query.keys.size() ||
      frozen.segments.empty() || frozen.segments.size() != frozen.input_traces.size()) {
    return fail("choice replay requires a frozen full-consumption path");
  }
  return check_origin(frozen);
}

// The visitor ignores the scores; the walk is made for the transitions it leaves in the graph's
// state. It asks with the word ids stored in the record and does not look them up again as a
// replay does.
Result<void> retain_path_transitions(ReplayGraph& graph, const NativeChoice& record) {
  return walk_path_transitions(graph.state.transitions, record.segments,
                               [](const SegmentText&, double) -> Result<void> { return {}; });
}

namespace {

Result<NativeChoice> replay_on_graph(const EngineHandle& view, const RealtimeQuery& query, const NativeChoice& frozen,
                                     ReplayGraph* graph) {
  std::vector<SegmentText> arcs;
  arcs.reserve(frozen.segments.size());
  std::uint64_t expected = 0;
  for (const SegmentText& arc : frozen.segments) {
    auto word = frozen_choice_lookup(view, arc);
    if (!word) return std::unexpected(std::move(word.error()));
    // The looked-up id may differ from the frozen one, but a word may not change between having
    // the user-word bit and lacking it.
    if ((*word & kUserWordBit) != (arc.word & kUserWordBit)) return fail("rebound choice changed its semantic payload");
    // Arcs must be nonempty and touch: 0-2 then 2-5 passes with terminal 5, while 0-2 then 3-5
    // fails because 2 was expected.
    if (arc.start != expected || arc.end <= arc.start || arc.end > graph->terminal) {
      return fail("frozen choice path is disconnected");
    }
    SegmentText rebound = arc;
    rebound.word = *word;
    arcs.push_back(std::move(rebound));
    expected = arc.end;
  }
  const SegmentText& last = arcs.back();
  // The path must end both at the graph's terminal and at the last raw key. The sign test comes
  // before the cast, which would turn a negative raw_end into a huge number.
  if (last.end != graph->terminal || last.end_pending || last.raw_end < 0 ||
      static_cast<std::uint64_t>(last.raw_end) != frozen.display.key_count) {
    return fail("frozen choice path does not consume the original query");
  }

  const bool sentence = frozen.origin == ChoiceOrigin::sentence;
  const PathTexts texts = path_texts(arcs, sentence);
  auto shown = resolve_candidate_text(graph->state.traditional, texts.canonical, nullptr);
  if (!shown) return std::unexpected(std::move(shown.error()));
  const PublishedCandidate& action = frozen.display;
  // Text, reading and word key are rebuilt from the arcs, with the text converted by this graph's
  // table, so a stored action that shows something else is refused.
  if (action.text != *shown || action.readings != texts.reading || action.tokens != texts.word_key) {
    return fail("frozen action does not bind its native path");
  }

  // These pointers lead into the frozen record's traces, which must stay in place until the
  // progress check is done. An arc without a trace adds nothing.
  std::vector<const InputSegment*> pieces;
  for (const SharedInputTraces& list : frozen.input_traces) {
    if (!list) continue;
    for (const InputTrace& piece : *list) pieces.push_back(&piece);
  }
  auto progress = check_input_progress(query.keys.substr(0, action.key_count),
                                       std::span<const InputSegment* const>(pieces), nullptr);
  if (!progress) return std::unexpected(std::move(progress.error()));

  auto score = path_score(*graph, arcs, !sentence);
  if (!score) return std::unexpected(std::move(score.error()));

  NativeChoice copy = query_record_clone(frozen);
  // The terms are computed from the copy, so its segments and raw score are set first; path_score
  // has finished with arcs by then.
  copy.segments = std::move(arcs);
  copy.raw_score = *score;
  auto terms = native_choice_terms(graph->state, static_cast<std::uint32_t>(query.layout), copy, nullptr);
  if (!terms) return std::unexpected(std::move(terms.error()));
  auto ranking = apply_terminal_score(*terms, *score);
  if (!ranking) return std::unexpected(std::move(ranking.error()));
  copy.ranking_score = *ranking;
  copy.context_tail = graph->state.transitions.left_context_text;
  // The digest is tested again after the fields are refreshed, so a replay cannot hand out a
  // record whose identity no longer matches.
  if (!native_choice_digest_matches(copy)) return fail("choice replay changed its frozen identity");
  return copy;
}

}  // namespace

Result<NativeChoice> replay_frozen_choice(const EngineHandle& view, const RealtimeQuery& query,
                                          const NativeChoice& frozen) {
  if (auto checked = check_frozen_record(query, frozen); !checked) return std::unexpected(std::move(checked.error()));
  auto graph = build_replay_graph(view, query);
  if (!graph) return std::unexpected(std::move(graph.error()));
  return replay_on_graph(view, query, frozen, &*graph);
}

// Lets one graph serve many records. The graph must have been built for the same view and query,
// which is not tested here, and it keeps the transitions of earlier replays.
Result<NativeChoice> replay_frozen_choice(const EngineHandle& view, const RealtimeQuery& query,
                                          const NativeChoice& frozen, ReplayGraph& graph) {
  if (auto checked = check_frozen_record(query, frozen); !checked) return std::unexpected(std::move(checked.error()));
  return replay_on_graph(view, query, frozen, &graph);
}

}  // namespace tavn
