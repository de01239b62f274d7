// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/owner_calls.h"

#include <optional>
#include <utility>

#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/call_arguments.h"
#include "ime_core/platform/os_random.h"

namespace tavn {
namespace {

std::int32_t invalid(std::string text) {
  set_engine_last_error(std::move(text));
  return kCallInvalidArgument;
}

}  // namespace

// Success trades the engine handle for an owner. On failure the engine slot is left as it was, so
// the caller still has that handle to free.
std::int32_t create_owner(EngineHandle** engine_slot, const char* installation_path, EngineOwner** out_slot) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  if (engine_slot == nullptr || *engine_slot == nullptr) return invalid("null engine");
  // A null path is allowed and goes on as an empty optional. An empty text is refused, so it
  // cannot pass for either a path or its absence.
  std::optional<std::filesystem::path> path;
  if (installation_path != nullptr) {
    std::optional<std::string> text = read_c_string_arg(installation_path);
    if (!text) return kCallInvalidArgument;
    if (text->empty()) return invalid("empty installation path");
    path = std::filesystem::path(*text);
  }

  auto owner = open_owner_attachment(**engine_slot, path,
                                     [](std::span<std::uint8_t> out) { return fill_random_bytes(out); });
  if (!owner) return report_owner_error(owner.error());
  *out_slot = owner->release();
  delete *engine_slot;
  *engine_slot = nullptr;
  return kCallOk;
}

std::int32_t close_owner_call(EngineOwner* owner, std::uint64_t* out_sequence) noexcept {
  if (owner == nullptr || out_sequence == nullptr) return invalid("null owner or sequence");
  // Closing is a queued job like the others. Success here means that it was accepted, not that the
  // owner may already be freed; close_owner_final tests that.
  auto sequence = enqueue_owner_job(*owner, std::make_shared<const OwnerJob>(OwnerJob{CloseJob{}}), true);
  if (!sequence) return report_owner_error(sequence.error());
  *out_sequence = *sequence;
  return kCallOk;
}

std::int32_t close_owner_final(EngineOwner** owner_slot) noexcept {
  if (owner_slot == nullptr) return invalid("null owner slot");
  // An already cleared slot counts as success, so the call can be repeated. A refused free leaves
  // the owner in its slot, and the caller can try again after the last acknowledgement.
  if (*owner_slot == nullptr) return kCallOk;
  if (!owner_may_be_freed(**owner_slot)) {
    set_engine_last_error("owner must complete close and all writer acknowledgements before free");
    return kCallFreedTooEarly;
  }
  delete *owner_slot;
  *owner_slot = nullptr;
  return kCallOk;
}

std::int32_t owner_view_revision_call(const EngineOwner* owner, std::uint64_t* out_revision) noexcept {
  if (owner == nullptr || out_revision == nullptr) return invalid("null owner or revision");
  if (owner->retired()) return report_owner_error(OwnerError::plain(OwnerErrorKind::Closed));
  *out_revision = owner->view_revision;
  return kCallOk;
}

// Looks at the flight as well as the queue: take_front_job removes the job from the queue, yet its
// changes stay pending until acknowledge_work sets Idle.
std::int32_t owner_changes_pending_call(const EngineOwner* owner, std::uint32_t* out_pending) noexcept {
  if (owner == nullptr || out_pending == nullptr) return invalid("null owner or pending flag");
  if (owner->retired()) return report_owner_error(OwnerError::plain(OwnerErrorKind::Closed));
  *out_pending = !owner->queue.empty() || owner->flight != WriterFlight::Idle ? 1 : 0;
  return kCallOk;
}

}  // namespace tavn
