// SPDX-License-Identifier: Apache-2.0
#include <limits>
#include <utility>

#include "ime_core/model_publication/model_publication.h"
#include "ime_core/user_model/learning.h"
#include "publication_steps.h"

namespace tavn {
namespace {

using ActorRows = std::map<std::string, ChoiceActor, std::less<>>;

const ChoiceActor* find_row(const ActorRows& rows, std::string_view key) {
  auto found = rows.find(key);
  return found == rows.end() ? nullptr : &found->second;
}

bool same_row(const ChoiceActor* a, const ChoiceActor* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

// Learning writes only under its own identity, and moves its own row by at most one revision.
ModelResult<void> check_automatic_learning(const ActorRows& old_rows, const ActorRows& new_rows, std::string_view own) {
  for (const auto& [key, row] : old_rows) {
    if (key == own) continue;
    if (!same_row(&row, find_row(new_rows, key))) return invalid_data("local update changed a read-only actor");
  }
  for (const auto& [key, row] : new_rows) {
    if (key != own && !old_rows.contains(key)) return invalid_data("local update changed a read-only actor");
  }
  const ChoiceActor* old_own = find_row(old_rows, own);
  const ChoiceActor* new_own = find_row(new_rows, own);
  if (same_row(old_own, new_own)) return {};
  if (old_own == nullptr) {
    if (new_own->revision == 1) return {};
  } else if (old_own->revision == std::numeric_limits<std::uint64_t>::max()) {
    return invalid_data("local writer revision exhausted");
  } else if (new_own != nullptr && new_own->revision == old_own->revision + 1) {
    return {};
  }
  return invalid_data("local actor must retain its row or advance exactly once");
}

// An import must advance the model revision exactly once; a changed own row means the rows no
// longer are what this writer signed, so it continues under a new identity.
ModelResult<std::string> import_writer(const WriterLease& lease, const UserModel& prepared) {
  auto next = next_model_revision(*lease.model);
  if (!next) return std::unexpected(next.error());
  if (prepared.choice.model_revision != *next) return invalid_data("import must advance the model revision once");
  if (same_row(find_row(lease.model->choice.actors, lease.writer), find_row(prepared.choice.actors, lease.writer))) {
    return lease.writer;
  }
  return new_writer_identity(lease.identity, prepared);
}

// The writer identity the published file is signed under.
ModelResult<std::string> after_writer(const WriterLease& lease, const UserModel& prepared) {
  const ActorRows& old_rows = lease.model->choice.actors;
  const ActorRows& new_rows = prepared.choice.actors;
  switch (lease.purpose) {
    case TransactionPurpose::AutomaticLearning:
      if (auto ok = check_automatic_learning(old_rows, new_rows, lease.writer); !ok) return std::unexpected(ok.error());
      return lease.writer;
    case TransactionPurpose::ExplicitFeedback:
      if (old_rows != new_rows) return invalid_data("explicit feedback must preserve every signed actor row");
      return lease.writer;
    case TransactionPurpose::Import:
      return import_writer(lease, prepared);
    case TransactionPurpose::Reset:
      if (!new_rows.empty()) return invalid_data("reset must clear signed actor state");
      return new_writer_identity(lease.identity, prepared);
    case TransactionPurpose::ReadOnly:
      break;
  }
  return invalid_data("model publication differs from its acquired transaction purpose");
}

ModelResult<std::string> check_publication(const WriterLease& lease, const PreparedModelWrite& prepared,
                                           TransactionPurpose purpose) {
  if (purpose == TransactionPurpose::ReadOnly || purpose != lease.purpose) {
    return invalid_data("model publication differs from its acquired transaction purpose");
  }
  if (!prepared.staged) return invalid_data("memory-only preparation cannot acquire a writer permit");
  auto destination = resolve_model_destination(prepared.staged->destination());
  if (!destination) return std::unexpected(destination.error());
  if (*destination != lease.destination) return invalid_data("prepared model destination differs from writer lease");
  const UserModel& leased = *lease.model;
  const UserModel& next = *prepared.model;
  if (next.language != leased.language || next.incognito != leased.incognito || next.case_fold != leased.case_fold) {
    return invalid_data("prepared model changed its attachment policy");
  }
  if (auto same = verify_model_image(lease.destination, lease.image); !same) return std::unexpected(same.error());
  return after_writer(lease, next);
}

}  // namespace

ModelResult<PublishedModel> check_model_publication(WriterLease lease, PreparedModelWrite prepared,
                                                    TransactionPurpose purpose) {
  auto after = check_publication(lease, prepared, purpose);
  if (after) {
    const Sha256Digest staged_digest = prepared.staged->content_digest();
    OwnershipRecord pending{lease.identity.id, lease.scope,
                            PendingPhase{{lease.writer, lease.image}, {*after, staged_digest}}};
    auto written = write_writer_witness(lease.record_path, ownership_record_json(pending));
    if (written) {
      reach_publication_step("pending-written");
      return PublishedModel{std::move(prepared), staged_digest, std::move(lease), std::move(*after)};
    }
    after = std::unexpected(std::move(written.error()));
  }
  release_model_transaction(std::move(prepared), std::move(lease));
  return std::unexpected(std::move(after.error()));
}

}  // namespace tavn
