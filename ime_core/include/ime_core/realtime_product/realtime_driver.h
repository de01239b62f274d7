// SPDX-License-Identifier: Apache-2.0
#pragma once
// The realtime query from start to product: the opening steps; the word graph of the full key
// string with its first-word scores and LM query; the cut back to the longest accepted prefix;
// the swap gate with its preview and, for choice learning, the retained pool; the lead items,
// their limit and publication; the trace lines when explaining.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/realtime_product/realtime_product.h"
#include "ime_core/realtime_product/realtime_query.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

// The word graph of a parse of raw_keys with its first-word scores; the lattice is released once
// the graph holds what it needs of it. The memo, when given, lends the graph what the last one
// read and keeps this one's.
Result<RealtimeState> build_realtime_state(const EngineHandle& view, const RealtimeQuery& query, const KeyParse& parse,
                                           std::string_view raw_keys, Lattice lattice, TransitionState transitions,
                                           std::optional<std::uint64_t> first_non_exact, const CancelFlag* cancel,
                                           WordGraphMemo* memo = nullptr);

// The state of the frame's full key string with a fresh transition state made of the frame's
// personal evidence.
Result<RealtimeState> realtime_state_of_frame(const EngineHandle& view, const RealtimeQuery& query,
                                              RealtimeFrame frame, const CancelFlag* cancel);

// One key string to its product. An input that cannot be read as Chinese keys gives the empty
// product; failures of the steps pass through with their texts.
Result<RealtimeProduct> realtime_query(const EngineHandle& view, const RealtimeQuery& query,
                                       const RealtimeQueryOptions& options = {});

}  // namespace tavn
