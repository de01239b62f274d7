// SPDX-License-Identifier: Apache-2.0
#pragma once
// Before an owner may adopt a job's changed view: the writer transaction must belong to the model
// the query view shows, and the candidate view may differ from the query view in its model only.
// Then the model text is committed to the store and checked.
#include <expected>
#include <string>
#include <variant>

#include "ime_core/engine_owner/writer_work.h"

namespace tavn {

struct MemoryTransaction {
  std::string authority;
};
using WriterTransaction = std::variant<MemoryTransaction, WriterLease>;

struct WriterContext {
  WriterTransaction transaction;
  EngineHandle query;
  EngineHandle candidate;  // the view the job changes
};

// The context of a lease, its candidate view on the lease's model; the lease is released when
// the check fails.
std::expected<WriterContext, OwnerError> check_writer_transaction(const EngineHandle& query, WriterLease lease);

std::expected<PreparedModelPublication, OwnerError> prepare_model_publication(WriterContext context,
                                                                              TransactionPurpose intent);

// Same file (or both in memory) and the same learning policy.
bool attachment_eq(const UserModel& a, const UserModel& b);
// The same view: shared parts by identity, settings by value (the interpolation bit for bit).
bool engine_handle_eq(const EngineHandle& a, const EngineHandle& b);

}  // namespace tavn
