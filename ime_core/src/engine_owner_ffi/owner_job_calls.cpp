// SPDX-License-Identifier: Apache-2.0
// The job calls share one shape: range checks, then the texts read into owned copies, then the
// owner and sequence pointers, so with several bad arguments the first in that order decides the
// text; only then is the job built and queued.
#include <cmath>
#include <optional>
#include <utility>

#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/call_arguments.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"

namespace tavn {
namespace {

std::int32_t invalid(std::string text) {
  set_engine_last_error(std::move(text));
  return kCallInvalidArgument;
}

// The last step of every job call in these functions. The payload is wrapped in a shared constant
// job, and the sequence is written only when the queue has accepted it, so after an error the
// caller's value is unchanged.
template <class Payload>
std::int32_t enqueue(EngineOwner* owner, std::uint64_t* out_sequence, Payload payload, bool raise_revision) {
  if (owner == nullptr || out_sequence == nullptr) return invalid("null owner or sequence");
  auto sequence = enqueue_owner_job(*owner, std::make_shared<const OwnerJob>(OwnerJob{std::move(payload)}),
                                    raise_revision);
  if (!sequence) return report_owner_error(sequence.error());
  *out_sequence = *sequence;
  return kCallOk;
}

// The settings calls share one job type and differ only in the change they put into it, so a new
// setting needs a new alternative of SettingsChange and no new path to the queue.
std::int32_t enqueue_settings(EngineOwner* owner, std::uint64_t* out_sequence, SettingsChange change) {
  return enqueue(owner, out_sequence, SettingsJob{std::move(change)}, true);
}

bool is_switch_value(std::uint32_t value) { return value <= 1; }

}  // namespace

std::int32_t clear_owner_call(EngineOwner* owner, std::uint64_t* out_sequence) noexcept {
  return enqueue(owner, out_sequence, ClearJob{}, true);
}

std::int32_t import_user_model_call(EngineOwner* owner, const char* model_text, std::uint32_t merge,
                                    std::uint64_t* out_sequence) noexcept {
  // The range test also protects the cast to one byte below: without it, 256 would become 0 and be
  // queued as a valid value.
  if (merge > 1) return invalid("merge must be 0 or 1");
  std::optional<std::string> text = read_c_string_arg(model_text);
  if (!text) return kCallInvalidArgument;
  return enqueue(owner, out_sequence, ImportJob{std::move(*text), static_cast<std::uint8_t>(merge)}, true);
}

std::int32_t text_list_call(EngineOwner* owner, const char* const* texts, std::uint64_t count,
                            std::uint64_t* out_sequence) noexcept {
  // A count of 0 is not refused here. It gives an empty list, which goes on to the queue as a
  // batch without texts.
  std::optional<std::vector<std::string>> list = read_text_arg(texts, count);
  if (!list) return kCallInvalidArgument;
  return enqueue(owner, out_sequence, LearningBatchJob{std::move(*list)}, true);
}

std::int32_t set_owner_switch_a(EngineOwner* owner, std::uint32_t value, std::uint64_t* out_sequence) noexcept {
  // Tested at full width, before the value is narrowed to eight bits; 257 would otherwise arrive
  // in the job as 1.
  if (!is_switch_value(value)) return invalid("enabled must be 0 or 1");
  return enqueue_settings(owner, out_sequence, SwitchAChange{static_cast<std::uint8_t>(value)});
}

// The mask goes into the change as given, with no range test, so the null check in enqueue is the
// first that can stop this call.
std::int32_t set_owner_integer(EngineOwner* owner, std::uint32_t mask, std::uint64_t* out_sequence) noexcept {
  return enqueue_settings(owner, out_sequence, OptionMaskChange{mask});
}

// Follows the same range rule and error text as set_owner_switch_a. In the queued job only the
// type of the change tells the two switches apart.
std::int32_t set_owner_switch_b(EngineOwner* owner, std::uint32_t value, std::uint64_t* out_sequence) noexcept {
  if (!is_switch_value(value)) return invalid("enabled must be 0 or 1");
  return enqueue_settings(owner, out_sequence, SwitchBChange{static_cast<std::uint8_t>(value)});
}

// Both ends of the range are accepted: 0.0 and 1.0 are queued, while 1.5 and infinity are refused
// before the owner pointer is looked at.
std::int32_t set_cache_gamma(EngineOwner* owner, double value, std::uint64_t* out_sequence) noexcept {
  // NaN fails both comparisons; -0.0 compares equal to 0.
  if (!std::isfinite(value) || !(value >= 0.0 && value <= 1.0)) return invalid("invalid cache gamma");
  return enqueue_settings(owner, out_sequence, CacheGammaChange{value});
}

std::int32_t put_overlay_text(EngineOwner* owner, const char* first, const char* second,
                              std::uint64_t* out_sequence) noexcept {
  // The first text is read before the second, so when both are bad its error is the one that
  // remains. Both are owned copies by the time the job is built, since the job may run after the
  // caller's buffers are gone.
  std::optional<std::string> first_text = read_c_string_arg(first);
  if (!first_text) return kCallInvalidArgument;
  std::optional<std::string> second_text = read_c_string_arg(second);
  if (!second_text) return kCallInvalidArgument;
  return enqueue_settings(owner, out_sequence, OverlayTextChange{std::move(*first_text), std::move(*second_text)});
}

std::int32_t put_word_pack(EngineOwner* owner, const char* text, std::uint64_t* out_sequence) noexcept {
  std::optional<std::string> pack = read_c_string_arg(text);
  if (!pack) return kCallInvalidArgument;
  return enqueue_settings(owner, out_sequence, WordPackChange{std::move(*pack)});
}

std::int32_t flush_owner_call(EngineOwner* owner, std::uint64_t* out_sequence) noexcept {
  // The one call here that passes false for raise_revision; clear, import, the text batch and the
  // settings pass true. It still returns a sequence like them.
  return enqueue(owner, out_sequence, FlushJob{}, false);
}

// Queues nothing. The two lists become a token stamped with the owner's authority, identity and
// published revision as they are at this moment, and the caller owns it through the slot.
std::int32_t word_lists_call(EngineOwner* owner, const char* const* words, std::uint64_t word_count,
                             const char* const* context, std::uint64_t context_count, CommitToken** out_slot) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  // The owner is checked ahead of the lists here, whereas the job calls leave that check to
  // enqueue, after their texts have been read.
  if (owner == nullptr) return invalid("null owner");
  std::optional<std::vector<std::string>> word_list = read_text_arg(words, word_count);
  if (!word_list) return kCallInvalidArgument;
  std::optional<std::vector<std::string>> context_list = read_text_arg(context, context_count);
  if (!context_list) return kCallInvalidArgument;
  // Tested after the arguments, so a bad list is reported as such even when the owner is closing.
  // No token is made once closing has begun.
  if (owner->closing != 0) return report_owner_error(OwnerError::plain(OwnerErrorKind::Closed));

  *out_slot = new CommitToken{owner->authority,     std::move(*word_list), std::move(*context_list),
                              owner->identity,      owner->published_revision, 0};
  return kCallOk;
}

}  // namespace tavn
