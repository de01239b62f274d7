// SPDX-License-Identifier: Apache-2.0
#pragma once
// The model-writer thread's calls: one job at a time is taken, prepared, published, made durable
// and acknowledged, each step handing its record to the next through a handle slot. Taking,
// publishing and acknowledging take the owner and run under its mutex; preparing and finalizing
// do not.
#include <cstdint>

#include "ime_core/engine_owner/writer_work.h"

namespace tavn {

// 1 when a job is in flight or nothing is queued.
std::int32_t take_writer_work(EngineOwner* owner, WriterWork** out_slot) noexcept;
std::int32_t prepare_writer_work(WriterWork** work_slot, double decay, std::uint64_t time_limit_ms,
                                 std::uint64_t step_limit, PreparedWork** out_slot) noexcept;
// The same with the clock the budget reads.
std::int32_t prepare_writer_work(WriterWork** work_slot, double decay, std::uint64_t time_limit_ms,
                                 std::uint64_t step_limit, PreparedWork** out_slot, const MonotonicClock& clock) noexcept;
std::int32_t publish_prepared_work(EngineOwner* owner, PreparedWork** prepared_slot, PublishedWork** out_slot) noexcept;
std::int32_t finalize_writer_work(PublishedWork** published_slot, FinalizedWork** out_slot) noexcept;
std::int32_t acknowledge_writer_work(EngineOwner* owner, FinalizedWork** finalized_slot, WriterResult** out_slot) noexcept;
void free_writer_result(WriterResult** slot) noexcept;

}  // namespace tavn
