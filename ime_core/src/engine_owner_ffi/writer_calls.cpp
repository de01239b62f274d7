// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/writer_calls.h"

#include <cmath>
#include <memory>
#include <utility>

#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/call_arguments.h"

namespace tavn {
namespace {

// Carries one writer job through take, prepare, publish, finalize and acknowledge. Each step after
// the first takes the heap record of the step before out of a pointer slot, moves its contents
// into a new record and clears the slot, so a record serves once. Only take, publish and
// acknowledge use the EngineOwner, whose flight state and the record's ticket decide whether the
// call comes in order.
std::int32_t invalid(std::string text) {
  set_engine_last_error(std::move(text));
  return kCallInvalidArgument;
}

// The tests run slot, record, flag in this order, so short-circuiting keeps a null pointer from
// being followed.
template <class T>
bool holds_unconsumed(T** slot) {
  return slot != nullptr && *slot != nullptr && !(*slot)->consumed;
}

// Absent text becomes nullptr, which keeps it apart from present but empty text.
char* optional_text(const std::optional<std::string>& text) {
  return text ? to_c_text_escaped(*text) : nullptr;
}

}  // namespace

std::int32_t take_writer_work(EngineOwner* owner, WriterWork** out_slot) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (owner == nullptr) return invalid("null owner");
  // A job is handed out only while no other is in flight. A busy owner and an empty queue share
  // one code, and neither sets an error text here.
  if (owner->flight != WriterFlight::Idle || owner->queue.empty()) return kCallNothingToTake;
  *out_slot = new WriterWork(take_front_job(*owner));
  return kCallOk;
}

std::int32_t prepare_writer_work(WriterWork** work_slot, double decay, std::uint64_t time_limit_ms,
                                 std::uint64_t step_limit, PreparedWork** out_slot) noexcept {
  return prepare_writer_work(work_slot, decay, time_limit_ms, step_limit, out_slot, steady_monotonic_clock());
}

std::int32_t prepare_writer_work(WriterWork** work_slot, double decay, std::uint64_t time_limit_ms,
                                 std::uint64_t step_limit, PreparedWork** out_slot, const MonotonicClock& clock) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (!holds_unconsumed(work_slot)) return invalid("null or consumed work");
  // NaN compares false with both bounds, so the finite test is what rejects it. Exactly 0.0 and
  // 1.0 pass.
  if (!std::isfinite(decay) || decay < 0.0 || decay > 1.0) return invalid("invalid decay");
  // Ownership passes from the caller here. The checks above return earlier, so a rejected call
  // leaves the record in its slot for another try.
  std::unique_ptr<WriterWork> record(*work_slot);
  record->consumed = true;
  WriterWork work = std::move(*record);
  ProjectionBudget budget = make_projection_budget(time_limit_ms, step_limit, clock);
  *out_slot = new PreparedWork(prepare_owner_job(std::move(work), decay, budget));
  *work_slot = nullptr;
  return kCallOk;
}

std::int32_t publish_prepared_work(EngineOwner* owner, PreparedWork** prepared_slot, PublishedWork** out_slot) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (owner == nullptr || !holds_unconsumed(prepared_slot)) return invalid("null owner or prepared work");
  // Tested before ownership is taken, so prepared work offered to the wrong owner stays in the
  // caller's slot.
  if (!belongs_to_flight(*owner, (*prepared_slot)->work.ticket, WriterFlight::Taken)) {
    set_engine_last_error("prepared work belongs to another owner or flight");
    return kCallWrongOwner;
  }
  std::unique_ptr<PreparedWork> record(*prepared_slot);
  record->consumed = true;
  *out_slot = new PublishedWork(publish_work(*owner, std::move(*record)));
  *prepared_slot = nullptr;
  return kCallOk;
}

std::int32_t finalize_writer_work(PublishedWork** published_slot, FinalizedWork** out_slot) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (!holds_unconsumed(published_slot)) return invalid("null or consumed finalization");
  std::unique_ptr<PublishedWork> record(*published_slot);
  record->consumed = true;
  *out_slot = new FinalizedWork(finalize_work(std::move(*record)));
  *published_slot = nullptr;
  return kCallOk;
}

std::int32_t acknowledge_writer_work(EngineOwner* owner, FinalizedWork** finalized_slot, WriterResult** out_slot) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (owner == nullptr || finalized_slot == nullptr || *finalized_slot == nullptr) {
    return invalid("null owner or finished work");
  }
  // The ticket must match a flight that has reached Published, so acknowledging before publishing
  // is reported as WrongOrder.
  if (!belongs_to_flight(*owner, (*finalized_slot)->ticket, WriterFlight::Published)) {
    return report_owner_error(OwnerError::plain(OwnerErrorKind::WrongOrder));
  }
  std::unique_ptr<FinalizedWork> record(*finalized_slot);
  *finalized_slot = nullptr;
  const WriterResultFields fields = acknowledge_work(*owner, std::move(*record));
  auto* result = new WriterResult;
  result->sequence = fields.sequence;
  for (std::size_t i = 0; i < 3; ++i) result->words[i] = fields.words[i];
  result->durability = fields.durability;
  result->outcome = fields.outcome;
  result->status = fields.status;
  result->flags = fields.flags;
  result->detail = optional_text(fields.detail);
  result->message = optional_text(fields.message);
  *out_slot = result;
  return kCallOk;
}

// Releases both strings before the struct that holds their pointers, then clears the slot, so a
// second call on the same slot does nothing.
void free_writer_result(WriterResult** slot) noexcept {
  if (slot == nullptr || *slot == nullptr) return;
  free_extern_string((*slot)->detail);
  free_extern_string((*slot)->message);
  delete *slot;
  *slot = nullptr;
}

}  // namespace tavn
