// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/realtime_driver.h"

#include <utility>
#include <variant>

#include "ime_core/realtime_product/composition_memo.h"
#include "ime_core/realtime_product/explanation_records.h"
#include "ime_core/realtime_product/lead_assembly.h"
#include "ime_core/realtime_product/lm_query.h"
#include "ime_core/realtime_product/published_candidates.h"
#include "ime_core/realtime_product/realtime_preview.h"
#include "ime_core/realtime_product/retained_pool.h"
#include "ime_core/realtime_product/single_character_leads.h"
#include "ime_core/pinyin/key_position.h"
#include "ime_core/zh_personal_evidence/personal_evidence_query.h"
#include "ime_core/zh_realtime/first_word_scores.h"
#include "ime_core/zh_realtime/swap_gate.h"

namespace tavn {
namespace {

// Null evidence adds nothing. Evidence reachable from more than one of these places is counted
// once for each place.
std::uint64_t skipped_personal_counts(const PersonalEvidenceStore& store) {
  std::uint64_t skipped = 0;
  auto add = [&skipped](const std::shared_ptr<const PersonalEvidence>& evidence) {
    if (evidence != nullptr) skipped += evidence->skipped_counts;
  };
  add(store.sentence_start);
  add(store.query);
  for (const auto& [word, evidence] : store.context_cache) add(evidence);
  return skipped;
}

// The parse, graph and state the query reads after the cut back to its longest accepted prefix.
struct AcceptedInput {
  std::optional<KeyParse> secondary;  // the parse of the reduced prefix, once there is one
  std::size_t length = 0;             // bytes of the keys the current graph reads
  // A position in the current graph, not a byte offset. Zero means that no prefix is accepted and
  // position_count that the whole graph is; a value between them calls for another cut.
  std::size_t accepted_end = 0;
};

// Lets the state's forward search resume from the composition's memo and refresh it. A query that
// explains only refreshes it, as its trace lines count the work the memo would save; so does one
// that keeps a retained pool, which reads the transitions of every history the search scored.
void attach_memo(RealtimeState& state, const RealtimeQuery& query, const RealtimeQueryOptions& options) {
  if (options.composition == nullptr) return;
  // The state only borrows the memo, so the composition must outlive every search made through
  // this state.
  state.forward_memo = &options.composition->forward;
  state.read_forward_memo = !query.explain && options.retained_pool == nullptr;
}

// Rebuilds lattice, state and scores on ever shorter prefixes while the accepted end lies inside
// the current graph. The transition state and the trace lines carry over.
Result<void> cut_back_to_accepted_prefix(const EngineHandle& view, const RealtimeQuery& query, const KeyParse& primary,
                                         RealtimeState& state, AcceptedInput& input,
                                         const RealtimeQueryOptions& options) {
  const CancelFlag* cancel = options.cancel;
  // Each pass must shorten the keys, which the test of cut against input.length enforces, so the
  // loop ends. It stops at zero, where nothing is accepted, or when the accepted end reaches the
  // last position.
  while (input.accepted_end > 0 && input.accepted_end < state.graph->position_count) {
    // After the first pass this refers into input.secondary, which is overwritten further down, so
    // the cut must be worked out from it before that assignment.
    const KeyParse& current = input.secondary ? *input.secondary : primary;
    const std::string_view current_keys = query.keys.substr(0, input.length);
    // Turns the accepted end from a graph position into a length in bytes of the raw keys, which
    // becomes the next prefix.
    const std::size_t cut = skip_apostrophes(current, input.accepted_end, current_keys);
    if (cut >= input.length) return fail("longest-prefix query did not reduce the raw input");

    auto parsed = reparse_prefix(view, query.keys.substr(0, cut), query.layout, query.fuzzy_mask, cancel);
    if (!parsed) return fail(std::move(parsed.error()));
    // An empty result is normal for fresh input but an error here, as this prefix was just
    // accepted by a lattice.
    if (!*parsed) return fail("longest accepted prefix has no input graph");
    input.secondary = std::move(**parsed);
    input.length = cut;
    const KeyParse& reduced = *input.secondary;

    auto lattice = build_lattice_parallel(view, reduced, query.layout, cancel);
    if (!lattice) return fail(std::move(lattice.error()));
    const AcceptedPosition accepted = longest_accepted_position(lattice->span_rows, reduced, cancel);
    if (accepted.cancelled) return fail("cancelled");
    input.accepted_end = accepted.position;

    // Both are taken out before the state is replaced, or the assignment below would discard them.
    // The transitions feed the rebuild, and the trace lines wait until it is done.
    std::vector<std::string> trace_lines = std::move(state.trace_lines);
    TransitionState transitions = std::move(state.transitions);
    // Drops the state's hold on the old graph before the next one is built. The loop condition has
    // already read its position count.
    state.graph.reset();
    // No first_non_exact is passed, since the frame's value was found in the parse of the whole
    // keys and not in this shorter one.
    auto rebuilt = build_realtime_state(view, query, reduced, query.keys.substr(0, cut), std::move(*lattice),
                                        std::move(transitions), std::nullopt, cancel);
    if (!rebuilt) return fail(std::move(rebuilt.error()));
    state = std::move(*rebuilt);
    // The rebuilt state is a new object without the memo pointers, so they are attached again.
    attach_memo(state, query, options);
    // Earlier lines go in front so the trace follows the order of the work: old lines A, B and a
    // new line C read A, B, C.
    state.trace_lines.insert(state.trace_lines.begin(), std::make_move_iterator(trace_lines.begin()),
                             std::make_move_iterator(trace_lines.end()));
    if (query.explain) state.trace_lines.push_back(format_admitted_arcs_record(state));
  }
  return {};
}

// Step 14: the lead items in page order, cut at the limit by the collectors.
Result<std::vector<LeadItem>> gather_leads(const EngineHandle& view, const RealtimeQuery& query, const KeyParse& primary,
                                           const KeyParse& current, std::size_t length, RealtimeState& state,
                                           std::optional<GateOutcome> gate, const CancelFlag* cancel) {
  // Asks for one lead more than wanted, so that realtime_query can see whether more exist. With
  // five wanted the limit is six, and a sixth lead sets has_more before it is cut off. The sum
  // cannot wrap, as start_realtime_query refuses the largest value.
  const std::uint64_t limit = query.desired_count + 1;
  // The gate is set only when the input has an accepted prefix with arcs. With it, leads come from
  // the graph, or from single characters in character mode. Without it, plain letters with no
  // apostrophe fall back to the code table, and other input hands an empty list to assemble_leads.
  if (gate && !query.character_mode) {
    return build_leads(state, current, query.keys.substr(0, length), primary, query, std::move(*gate), limit, cancel);
  }
  std::vector<LeadItem> given;
  if (gate) {
    auto singles = single_character_leads(state, view, cancel);
    if (!singles) return fail(std::move(singles.error()));
    given = std::move(*singles);
  } else if (query.layout == ChineseInputLayout::letters && current.apostrophe_positions().empty()) {
    auto codes = code_table_candidates(view, current.keys, length, state.traditional, cancel);
    if (!codes) return fail(std::move(codes.error()));
    // There is no gate here to draw single characters from, so character mode filters the
    // code-table words instead.
    if (query.character_mode) *codes = keep_single_characters(std::move(*codes));
    given = wrap_code_candidates(std::move(*codes));
  }
  return assemble_leads(view, primary, query, std::move(given), limit, state.traditional, cancel);
}

// The query's transition state, reading and refreshing the composition's kept scores: the last
// query's state when the composition kept one, else a fresh one. A query that explains itself
// leaves them alone: its trace counts the work they save.
TransitionState query_transition_state(const EngineHandle& view, const RealtimeQuery& query,
                                       const RealtimeQueryOptions& options, QueryPersonalEvidence evidence) {
  CompositionMemo* composition = options.composition;
  if (composition == nullptr || query.explain) return transition_state_for(std::move(evidence));
  // The kept state leaves the composition at once and returns only at the end of a successful
  // query, so a query that fails midway leaves no partly used state behind.
  std::optional<TransitionState> kept = std::exchange(composition->state, std::nullopt);
  // The kept state's contexts are numbered in the memo's scores.
  if (!composition->transitions.hold_for(view, query.context)) kept.reset();
  // A kept state brings its own evidence, and the evidence passed in is then not used.
  TransitionState transitions = kept ? std::move(*kept) : transition_state_for(std::move(evidence));
  // A kept state still carries the counts of the previous query, so they start again from zero.
  transitions.counters = {};
  transitions.memo = &composition->transitions;
  return transitions;
}

}  // namespace

// Builds the word graph and then scores it in place, so a returned state always has both. parse
// and raw_keys must describe the same prefix. The lattice and the transitions are consumed, also
// when the build fails.
Result<RealtimeState> build_realtime_state(const EngineHandle& view, const RealtimeQuery& query, const KeyParse& parse,
                                           std::string_view raw_keys, Lattice lattice, TransitionState transitions,
                                           std::optional<std::uint64_t> first_non_exact, const CancelFlag* cancel,
                                           WordGraphMemo* memo) {
  WordGraphRequest request;
  request.parse = &parse;
  request.raw_keys = raw_keys;
  request.layout = query.layout;
  request.traditional = query.traditional;
  request.span_rows = lattice.span_rows;
  request.first_word_rows = lattice.first_word_rows;
  // The storage moves into a shared owner so that it can outlive the lattice, which is emptied
  // after the graph is built.
  request.storage = std::make_shared<const RowStorages>(std::move(lattice.storage));
  request.first_non_exact = first_non_exact;
  request.explain = query.explain;
  request.cancel = cancel;
  request.memo = memo;
  auto state = forward_word_graph(view, request, std::move(transitions));
  // The arcs hold what they need of the rows.
  lattice = Lattice();
  if (!state) return fail(std::move(state.error()));

  if (auto scored = realtime_scores(*state, parse.key_count(), cancel); !scored) return fail(std::move(scored.error()));
  return state;
}

// Builds the state of the whole keys with a fresh transition state and no graph memo, so nothing
// is taken from a composition.
Result<RealtimeState> realtime_state_of_frame(const EngineHandle& view, const RealtimeQuery& query,
                                              RealtimeFrame frame, const CancelFlag* cancel) {
  return build_realtime_state(view, query, frame.primary, query.keys, std::move(frame.lattice),
                              transition_state_for(std::move(frame.evidence)), frame.first_non_exact, cancel);
}

// Parses and builds the state of the whole keys, takes the LM results, then cuts back to the
// accepted prefix. The gate runs on what remains and feeds the preview, the retained pool and the
// leads, which are published one by one. An error at any step returns no product.
Result<RealtimeProduct> realtime_query(const EngineHandle& view, const RealtimeQuery& query,
                                       const RealtimeQueryOptions& options) {
  const CancelFlag* cancel = options.cancel;
  // Has to come first, as start_realtime_query already uses the composition's lattice memo.
  if (options.composition != nullptr) continue_composition(*options.composition, view, query, options.strict);
  auto start = start_realtime_query(view, query, options);
  if (!start) return fail(std::move(start.error()));
  // The start may have finished the query by itself, for example for empty keys, and its product
  // is then the answer.
  if (auto* early = std::get_if<RealtimeProduct>(&*start)) return std::move(*early);
  RealtimeFrame& frame = std::get<RealtimeFrame>(*start);
  // Refers into start, which therefore has to stay alive to the end. The lattice and evidence are
  // moved out of the frame below, but the parse is read until the leads are gathered.
  const KeyParse& primary = frame.primary;

  // The cut back below builds without the memo: it keeps the graph of the whole keys, which the
  // next key extends.
  WordGraphMemo* graph_memo = options.composition != nullptr ? &options.composition->graph : nullptr;
  auto state = build_realtime_state(view, query, primary, query.keys, std::move(frame.lattice),
                                    query_transition_state(view, query, options, std::move(frame.evidence)),
                                    frame.first_non_exact, cancel, graph_memo);
  if (!state) return fail(std::move(state.error()));
  attach_memo(*state, query, options);

  // The LM results come from the full key string only, before any cut.
  auto lm_results = lm_query(*state, primary, query.keys, query.lm_limit, cancel);
  if (!lm_results) return fail(std::move(lm_results.error()));
  if (query.explain) state->trace_lines.push_back(format_admitted_arcs_record(*state));

  AcceptedInput input;
  input.length = query.keys.size();
  input.accepted_end = frame.accepted_end;
  if (auto cut = cut_back_to_accepted_prefix(view, query, primary, *state, input, options); !cut)
    return fail(std::move(cut.error()));
  const KeyParse& current = input.secondary ? *input.secondary : primary;

  RealtimeProduct product;
  // Counts the bytes left after the cuts: ten bytes of keys cut back to seven give 7.
  product.consumed_key_bytes = input.length;
  std::optional<GateOutcome> gate;
  std::optional<RetainedPool> pool;
  Result<InputPreview> preview = InputPreview();
  // With nothing accepted there is nothing to gate. The preview is made without segments, and the
  // unset gate steers gather_leads away from the graph.
  if (input.accepted_end == 0 || state->graph->arcs.empty()) {
    preview = check_input_progress(query.keys, std::span<const InputSegment>(), cancel);
  } else {
    auto outcome = apply_swap_gate(*state, current.keys, cancel);
    if (!outcome) return fail(std::move(outcome.error()));
    gate = std::move(*outcome);
    preview = gate_preview(*state, query.keys, *gate, cancel);
  }
  if (!preview) return fail(std::move(preview.error()));
  auto refined = refine_preview_raw_spans(view, std::move(*preview), query.layout, query.fuzzy_mask, cancel);
  if (!refined) return fail(std::move(refined.error()));
  product.preview = std::move(*refined);
  if (gate && options.retained_pool != nullptr) {
    auto built = build_retained_pool(*state, query, *gate, cancel);
    if (!built) return fail(std::move(built.error()));
    pool = std::move(*built);
  }

  // The gate is moved away here, so the preview and the retained pool, which read it, have to be
  // made before.
  auto leads = gather_leads(view, query, primary, current, input.length, *state, std::move(gate), cancel);
  if (!leads) return fail(std::move(leads.error()));
  // Read before the resize, which drops the extra lead that proves there are more.
  product.has_more = leads->size() > query.desired_count;
  if (product.has_more) leads->resize(query.desired_count);

  // The three lists grow together, so index i names the same lead in each. A lead without a native
  // choice still adds an unset entry, which keeps them aligned.
  for (LeadItem& lead : *leads) {
    auto published = publish_partial(*state, std::move(lead), query, cancel);
    if (!published) return fail(std::move(published.error()));
    product.candidates.push_back(std::move(published->candidate));
    product.candidate_flags.push_back(published->flags);
    product.native_choices.push_back(std::move(published->choice));
  }

  if (query.explain) {
    for (std::string& line : explain_candidates(*state, product.candidates)) state->trace_lines.push_back(std::move(line));
    state->trace_lines.push_back(format_query_lm_record(state->transitions, product.has_more));
  }
  // The last check for cancellation stands before the caller's retained pool is written, so a
  // cancelled query leaves that pool as it was.
  if (auto status = cancelled_status(cancel); !status) return fail(status.error());
  product.lm_results = std::move(*lm_results);
  product.trace_lines = std::move(state->trace_lines);
  // Must read the evidence before the transitions are moved into the composition below.
  product.skipped_personal_counts = skipped_personal_counts(state->transitions.evidence);
  if (pool) *options.retained_pool = std::move(*pool);
  // Hands the transition state back for the next query_transition_state. A query that explains
  // itself never took the kept one, so it leaves it in place.
  if (options.composition != nullptr && !query.explain) options.composition->state = std::move(state->transitions);
  return product;
}

}  // namespace tavn
