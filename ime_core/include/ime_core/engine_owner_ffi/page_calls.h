// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate-page calls of the call surface: a query handle taken of an owner under its mutex,
// then, outside every owner lock, the page built from it and read out. Each answers a status code
// and leaves a failure's text in the calling thread's last error.
#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/engine_owner/candidate_page.h"
#include "ime_core/engine_owner/engine_owner.h"

namespace tavn {

struct CompositionMemo;

// Made under the owner's mutex, which the caller holds.
std::int32_t create_query(const EngineOwner* owner, QueryHandle** out_slot) noexcept;
// A null slot or an empty one is ignored.
void free_query_handle(QueryHandle** slot) noexcept;

// The context is its texts joined by U+001F (an empty text is no context). Once the arguments
// pass, the query leaves its slot whatever the outcome; 2 when the build was cancelled. The memo,
// if any, is the one of the composition the keys continue; the caller holds it alone during the call.
std::int32_t query_page_call(QueryHandle** query_slot, const char* keys, std::uint32_t layout, std::int32_t fuzzy_mask,
                             std::uint32_t flags, const char* context, std::uint32_t desired_count,
                             std::uint32_t extra_count, const CancelFlag* cancel, CompositionMemo* composition,
                             CandidatePage** out_page) noexcept;

// The keys likely to follow keys under the layout, most likely first, written to out without a
// terminator; the count written (at most capacity), or -1 with the last error for bad arguments.
std::int32_t next_keys_call(const QueryHandle* query, const char* keys, std::uint32_t layout, char* out,
                            std::uint32_t capacity) noexcept;

std::int32_t page_info_call(const CandidatePage* page, PageInfo* info) noexcept;
// A null slot or an empty one is ignored.
void free_candidate_page(CandidatePage** slot) noexcept;

}  // namespace tavn
