#include "ime_core/realtime_product/realtime_driver.h"

#include <utility>
#include <variant>

#include "ime_core/zh_personal_evidence/personal_evidence_query.h"
#include "ime_core/zh_realtime/first_word_scores.h"

namespace tavn {

Result<RealtimeState> realtime_state_of_frame(const EngineHandle& view, const RealtimeQuery& query,
                                              RealtimeFrame frame, const CancelFlag* cancel) {
  WordGraphRequest request;
  request.parse = &frame.primary;
  request.raw_keys = query.keys;
  request.layout = static_cast<ChineseInputLayout>(query.layout);
  request.traditional = query.traditional;
  request.span_rows = frame.lattice.span_rows;
  request.first_word_rows = frame.lattice.first_word_rows;
  request.first_non_exact = frame.first_non_exact;
  request.explain = query.explain;
  request.cancel = cancel;
  auto state = forward_word_graph(view, request, transition_state_for(std::move(frame.evidence)));
  // The arcs hold what they need of the rows.
  frame.lattice = Lattice();
  if (!state) return fail(std::move(state.error()));

  if (auto scored = realtime_scores(*state, frame.primary.key_count(), cancel); !scored)
    return fail(std::move(scored.error()));
  return state;
}

Result<RealtimeProduct> realtime_query(const EngineHandle& view, const RealtimeQuery& query, const CancelFlag* cancel,
                                       bool strict) {
  auto start = start_realtime_query(view, query, cancel, strict);
  if (!start) return fail(std::move(start.error()));
  if (auto* early = std::get_if<RealtimeProduct>(&*start)) return std::move(*early);
  RealtimeFrame& frame = std::get<RealtimeFrame>(*start);

  auto state = realtime_state_of_frame(view, query, std::move(frame), cancel);
  if (!state) return fail(std::move(state.error()));

  // Still to come here, in this order:
  // - the LM query over the first open key run on the full key string, its entries kept as the
  //   product's LM results, and the admitted-arcs trace line when explaining;
  // - the cut back to the longest accepted prefix, rebuilding lattice, state and scores while the
  //   accepted end lies inside the input;
  // - the preview of the gate's first anchor and the swap gate, with the retained pool for choice
  //   learning; the raw spans of the preview refined;
  // - the lead items (code table, lead builder or single-character list), the candidate limit and
  //   has-more;
  // - publication with native choices bound to the query;
  // - the choice-candidate explanation lines and the query_lm line.
  // Until then the preview is the keys' unsegmented one and nothing is published.
  auto product = empty_realtime_product(query.keys, cancel);
  if (!product) return fail(std::move(product.error()));

  if (auto status = cancelled_status(cancel); !status) return fail(status.error());
  product->trace_lines = std::move(state->trace_lines);
  return product;
}

}  // namespace tavn
