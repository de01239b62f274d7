// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/publication_prep.h"

#include <bit>
#include <utility>

#include "ime_core/engine/user_layer.h"
#include "ime_core/platform/fd_io.h"

namespace tavn {
namespace {

std::unexpected<OwnerError> storage_input(std::string message) {
  return std::unexpected(OwnerError::storage({ModelErrorKind::InvalidInput, std::move(message)}));
}

std::unexpected<OwnerError> storage(ModelError error) { return std::unexpected(OwnerError::storage(std::move(error))); }

// Two spellings of one file are one attachment.
std::filesystem::path normal_path(const std::filesystem::path& path) {
  if (auto canonical = canonical_model_destination(path)) return *canonical;
  return path.lexically_normal();
}

bool same_configuration(const EngineHandle& a, const EngineHandle& b) {
  return a.engine == b.engine && a.overlays == b.overlays && a.options == b.options &&
         std::bit_cast<std::uint64_t>(a.cache_weight) == std::bit_cast<std::uint64_t>(b.cache_weight) &&
         a.phrase_in_complete == b.phrase_in_complete;
}

}  // namespace

bool attachment_eq(const UserModel& a, const UserModel& b) {
  if (a.attachment.has_value() != b.attachment.has_value()) return false;
  if (a.attachment && (a.attachment->flag != b.attachment->flag ||
                       normal_path(a.attachment->destination) != normal_path(b.attachment->destination))) {
    return false;
  }
  return a.language == b.language && a.incognito == b.incognito && a.case_fold == b.case_fold &&
         a.read_only == b.read_only && a.blocked_words == b.blocked_words &&
         a.blocked_associations == b.blocked_associations &&
         a.blocked_association_pairs == b.blocked_association_pairs;
}

bool engine_handle_eq(const EngineHandle& a, const EngineHandle& b) {
  return same_configuration(a, b) && a.layer == b.layer && a.user_model == b.user_model;
}

std::expected<WriterContext, OwnerError> check_writer_transaction(const EngineHandle& query, WriterLease lease) {
  if (!query.user_model) {
    release_writer_lease(std::move(lease));
    return storage_input("persistent writer needs an attachment");
  }
  const UserModel& viewed = *query.user_model;
  if (!attachment_eq(viewed, *lease.model) || !viewed.attachment ||
      (viewed.incognito && lease.purpose == TransactionPurpose::AutomaticLearning)) {
    release_writer_lease(std::move(lease));
    return storage_input("writer transaction differs from the query attachment");
  }
  EngineHandle candidate = query;
  candidate.user_model = lease.model;
  return WriterContext{std::move(lease), query, std::move(candidate)};
}

std::expected<PreparedModelPublication, OwnerError> prepare_model_publication(WriterContext context,
                                                                              TransactionPurpose intent) {
  const EngineHandle& query = context.query;
  EngineHandle& candidate = context.candidate;
  // Dropping the context releases a lease it still holds.
  if (!same_configuration(query, candidate)) return storage_input("model candidate changed query configuration");
  if (!query.user_model) {
    if (candidate.user_model) return storage_input("model candidate changed its attachment or policy");
    return PreparedModelPublication{std::monostate{}, std::nullopt, nullptr, query, candidate};
  }
  if (!candidate.user_model || !attachment_eq(*query.user_model, *candidate.user_model)) {
    return storage_input("model candidate changed its attachment or policy");
  }

  if (std::holds_alternative<MemoryTransaction>(context.transaction)) {
    auto commit = commit_model_text(candidate.user_model, TransactionPurpose::AutomaticLearning);
    if (!commit) return storage(std::move(commit.error()));
    if (commit->staged) {
      discard_staging_file(*commit->staged);
      return storage_input("volatile writer cannot prepare a persistent model");
    }
    candidate.user_model = commit->model;
    std::shared_ptr<const UserModel> committed = commit->model;
    return PreparedModelPublication{std::move(*commit), std::nullopt, std::move(committed), query, candidate};
  }

  WriterLease& lease = std::get<WriterLease>(context.transaction);
  std::optional<UniqueFd> replaced_file;
  if (auto opened = open_file(lease.destination, FileOpen{.follow_links = false})) replaced_file = std::move(*opened);
  auto commit = commit_model_text(candidate.user_model, intent);
  if (!commit) return storage(std::move(commit.error()));
  std::shared_ptr<const UserModel> committed = commit->model;
  auto checked = check_model_publication(std::move(lease), std::move(*commit), intent);
  if (!checked) return storage(std::move(checked.error()));
  candidate.user_model = committed;
  return PreparedModelPublication{std::move(*checked), std::move(replaced_file), std::move(committed), query,
                                  candidate};
}

}  // namespace tavn
