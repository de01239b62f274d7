#pragma once
// The realtime query from start to product: the opening steps, then the word graph of the full key
// string with its realtime state and the scores of its first words.
#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/realtime_product/realtime_product.h"
#include "ime_core/realtime_product/realtime_query.h"
#include "ime_core/realtime_product/realtime_query_record.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

// The word graph of the frame's full key string wrapped with a fresh transition state made of the
// frame's personal evidence, and the scores of its first words. The frame's lattice is released
// here.
Result<RealtimeState> realtime_state_of_frame(const EngineHandle& view, const RealtimeQuery& query,
                                              RealtimeFrame frame, const CancelFlag* cancel);

// One key string to its product. An input that cannot be read as Chinese keys gives the empty
// product; failures of the steps pass through with their texts.
Result<RealtimeProduct> realtime_query(const EngineHandle& view, const RealtimeQuery& query, const CancelFlag* cancel,
                                       bool strict);

}  // namespace tavn
