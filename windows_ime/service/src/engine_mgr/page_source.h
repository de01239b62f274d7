// SPDX-License-Identifier: Apache-2.0
#pragma once
// The call-surface calls that make and read candidate pages, kept together so that a test can put
// a scripted page in place of the engine's to see the page contract refuse it. Engines use the
// native calls.
#include <cstdint>
#include <functional>
#include <memory>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/engine_owner/candidate_page.h"
#include "ime_core/engine_owner_ffi/prediction_calls.h"

namespace tavn {

struct PageSource {
  std::function<std::int32_t(QueryHandle** query_slot, const char* keys, std::uint32_t layout, std::int32_t fuzzy_mask,
                             std::uint32_t switches, const char* context, std::uint32_t desired_count,
                             std::uint32_t mode, const CancelFlag* cancel, CompositionMemo* composition,
                             CandidatePage** out_page)>
      query_page;
  std::function<std::int32_t(const CandidatePage* page, PageInfo* info)> page_info;
  std::function<void(CandidatePage** slot)> free_page;
  std::function<std::uint32_t(const EngineHandle* engine, const char16_t* text, std::uint64_t units,
                              std::uint32_t document_start, std::uint32_t prediction, std::uint32_t desired_count,
                              const CancelFlag* cancel, PredictionCallResult* out)>
      predict_json;
};

using PageSourceRef = std::shared_ptr<const PageSource>;

// query_page_call, page_info_call, free_candidate_page and predict_json_call.
const PageSourceRef& native_page_source();

}  // namespace tavn
