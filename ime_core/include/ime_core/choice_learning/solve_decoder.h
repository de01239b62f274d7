// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the weight solve reaches the realtime decoder: one decode of a query on the engine as its
// weights now stand, and the replay of a target's record with its path scored word by word. In
// production it is the realtime query and the frozen replay (choice_commit's
// realtime_solve_decoder); tests hand it products they made themselves.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/retained_path.h"

namespace tavn {

// What the solve reads of one realtime product.
struct DecodedQuery {
  std::vector<RetainedPath> rows;  // in the decoder's order
  std::uint64_t consumed_key_bytes = 0;
  std::vector<std::optional<NativeChoice>> records;  // the published candidates' records, page order
  std::vector<PublishedCandidate> actions;           // the published candidates themselves
};

struct ChoiceDecoder {
  std::function<Result<DecodedQuery>(const EngineHandle& view, const RealtimeQuery& query)> decode;
  // The record replayed on a graph of the query, with the transitions of its path retained and the
  // path scored from them: the replayed record, its score parts, complete; the identity is left
  // to the caller.
  std::function<Result<RetainedPath>(const EngineHandle& view, const RealtimeQuery& query, const NativeChoice& record)>
      replay;
};

}  // namespace tavn
