// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/engine_owner.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "ime_core/engine/user_layer.h"
#include "ime_core/platform/os_random.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {
namespace {

std::unexpected<OwnerError> owner_fails(OwnerErrorKind kind) { return std::unexpected(OwnerError::plain(kind)); }

std::unexpected<OwnerError> storage_fails(ModelError error) {
  return std::unexpected(OwnerError::storage(std::move(error)));
}

std::uint64_t view_choice_revision(const EngineHandle& view) {
  return view_choice_table(view).model_revision;
}

// Takes the lease once, without intent, for what it knows of the model file; keeps none of it.
std::expected<void, OwnerError> attach_persistent(EngineOwner& owner,
                                                  const std::optional<std::filesystem::path>& installation_path) {
  if (!installation_path) {
    return storage_fails({ModelErrorKind::InvalidInput, "persistent owner requires a local installation identity"});
  }
  ModelResult<InstallationIdentity> installation = load_installation_identity(*installation_path);
  if (!installation) return storage_fails(std::move(installation.error()));
  ModelResult<WriterLease> lease =
      acquire_writer_ownership(*installation, owner.engine.user_model, TransactionPurpose::ReadOnly, std::nullopt);
  if (!lease) return storage_fails(std::move(lease.error()));

  owner.authority = lease->writer;
  // Records that cannot be read are as none: the next writing job starts without them.
  if (ModelResult<WriterSnapshot> records = read_writer_records(*lease)) owner.writer_records = std::move(*records);
  owner.engine.user_model = lease->model;
  owner.attachment = PersistentAttachment{lease->destination, *installation};
  release_writer_lease(std::move(*lease));
  owner.privacy = owner.engine.user_model && owner.engine.user_model->incognito ? 1 : 0;
  return {};
}

}  // namespace

ModelResult<std::string> random_owner_identity(const RandomSource& random) {
  std::array<std::uint8_t, 16> bytes{};
  if (auto filled = random(bytes); !filled) {
    return std::unexpected(ModelError{ModelErrorKind::Platform, fmt::format("OS Error: {}", filled.error())});
  }
  return hex_lower(bytes);
}

ModelResult<std::string> random_owner_identity() {
  return random_owner_identity([](std::span<std::uint8_t> out) { return fill_random_bytes(out); });
}

std::expected<std::unique_ptr<EngineOwner>, OwnerError> open_owner_attachment(
    const EngineHandle& handle, const std::optional<std::filesystem::path>& installation_path,
    const RandomSource& random) {
  ModelResult<std::string> identity = random_owner_identity(random);
  if (!identity) return storage_fails(std::move(identity.error()));

  auto owner = std::make_unique<EngineOwner>();
  owner->identity = std::make_shared<const OwnerIdentity>(OwnerIdentity{std::move(*identity)});
  owner->engine = handle;
  const bool in_memory = !handle.user_model || !handle.user_model->attachment;
  if (in_memory) {
    owner->authority = "volatile:" + owner->identity->text;
    owner->privacy = handle.user_model && handle.user_model->incognito ? 1 : 0;
  } else if (auto attached = attach_persistent(*owner, installation_path); !attached) {
    return std::unexpected(std::move(attached.error()));
  }
  return owner;
}

std::expected<std::uint64_t, OwnerError> enqueue_owner_job(EngineOwner& owner, std::shared_ptr<const OwnerJob> job,
                                                           bool raise_revision) {
  if (owner.closing != 0) return owner_fails(OwnerErrorKind::Closed);
  const std::uint64_t sequence = owner.next_sequence;
  if (sequence == 0 || sequence == kCounterLimit) return owner_fails(OwnerErrorKind::Overflow);
  std::uint64_t revision = owner.job_revision;
  if (raise_revision) {
    if (revision == kCounterLimit) return owner_fails(OwnerErrorKind::Overflow);
    ++revision;
  }
  const bool closes = job->kind() == OwnerJobKind::Close;
  owner.queue.push_back(QueuedJob{sequence, std::move(job), revision});
  owner.next_sequence = sequence + 1;
  owner.job_revision = revision;
  if (closes) owner.closing = 1;
  return sequence;
}

std::expected<AuthorityStamp, OwnerError> owner_flags_record(const EngineOwner& owner, std::uint64_t revision) {
  if (owner.retired()) return owner_fails(OwnerErrorKind::Closed);
  AuthorityStamp stamp;
  stamp.text = owner.identity->text + ":" + owner.authority;
  stamp.choice_revision = view_choice_revision(owner.engine);
  stamp.revision = revision;
  stamp.option_bits = pack_engine_option_bits(owner.engine);
  return stamp;
}

bool owner_may_be_freed(const EngineOwner& owner) {
  return owner.retired() && owner.queue.empty() && owner.flight == WriterFlight::Idle;
}

}  // namespace tavn
