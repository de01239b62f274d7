// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_commit/realtime_solve_decoder.h"

#include <utility>

#include "ime_core/choice_commit/frozen_replay.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/realtime_product/retained_pool.h"
#include "ime_core/zh_realtime/path_terms.h"

namespace tavn {
namespace {

// Supplies the two operations that the weight solver needs from the realtime engine: decoding a
// query into its retained paths, and replaying one frozen choice into a scored path. Both return
// the first error they meet. They are bundled into one shared ChoiceDecoder, which
// learn_from_correction uses when its caller passes none.
Result<DecodedQuery> decode_for_solve(const EngineHandle& view, const RealtimeQuery& query) {
  RealtimeQuery asked = query;
  asked.desired_count = 1;
  RetainedPool pool;
  RealtimeQueryOptions options;
  // The options hold a pointer to the local pool, so the pool must outlive the query call. Its
  // paths are moved out only after the query has succeeded.
  options.retained_pool = &pool;
  auto product = realtime_query(view, asked, options);
  if (!product) return std::unexpected(std::move(product.error()));
  DecodedQuery decoded;
  decoded.rows = std::move(pool.paths);
  decoded.consumed_key_bytes = product->consumed_key_bytes;
  decoded.records = std::move(product->native_choices);
  decoded.actions = std::move(product->candidates);
  return decoded;
}

Result<RetainedPath> replay_for_solve(const EngineHandle& view, const RealtimeQuery& query,
                                      const NativeChoice& record) {
  // The record's own faults come before any fault of the graph.
  if (auto checked = check_frozen_record(query, record); !checked) return std::unexpected(std::move(checked.error()));
  auto graph = build_replay_graph(view, query);
  if (!graph) return std::unexpected(std::move(graph.error()));
  auto replayed = replay_frozen_choice(view, query, record, *graph);
  if (!replayed) return std::unexpected(std::move(replayed.error()));
  // The replayed choice must first have its transitions retained in this graph, because the scores
  // below are read from the same graph's state.
  if (auto retained = retain_path_transitions(*graph, *replayed); !retained) {
    return std::unexpected(std::move(retained.error()));
  }
  auto scores = retained_transition_scores(graph->state, static_cast<std::uint32_t>(query.layout), *replayed, nullptr);
  if (!scores) return std::unexpected(std::move(scores.error()));
  RetainedPath path;
  path.scores = std::move(*scores);
  path.choice = std::move(*replayed);
  path.complete = true;
  return path;
}

}  // namespace

const ChoiceDecoder& realtime_solve_decoder() {
  // One static instance serves every call, so the returned reference stays valid after the call
  // and callers need not own it.
  static const ChoiceDecoder decoder{decode_for_solve, replay_for_solve};
  return decoder;
}

}  // namespace tavn
