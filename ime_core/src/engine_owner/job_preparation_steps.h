// SPDX-License-Identifier: Apache-2.0
#pragma once
// Pieces that the preparation of the different job kinds shares.
#include <memory>
#include <optional>
#include <string>

#include "ime_core/engine_owner/publication_prep.h"
#include "ime_core/engine_owner/writer_work.h"

namespace tavn {

inline std::shared_ptr<const UserLayer> new_lexicon_maps() { return std::make_shared<const UserLayer>(); }

inline JobFailed storage_failure(ModelError error) { return JobFailed{OwnerError::storage(std::move(error))}; }
inline JobFailed storage_input_failure(std::string message) {
  return storage_failure({ModelErrorKind::InvalidInput, std::move(message)});
}

// The expected state of an acquisition: the model the owner last knew under its records.
std::optional<ExpectedModelState> expected_state(const std::optional<WriterSnapshot>& records);

// A publication that signs the file under a new writer makes that writer the owner's authority.
inline void adopt_publication_writer(const PreparedModelPublication& publication, PreparedWork& out) {
  if (const auto* checked = std::get_if<PublishedModel>(&publication.commit)) out.authority = checked->after_writer;
}

// An accepted choice (job kind 0) on the candidate view of its writer transaction.
PreparedOutcome choice_commit_job(const ChoiceAcceptanceJob& job, const WriterWork& work, double decay,
                                  ProjectionBudget& budget, WriterContext context, PreparedWork& out);

// A word import (job kind 4) on the candidate view of its writer transaction.
PreparedOutcome run_word_import(const WordImportJob& job, const WriterWork& work, double decay,
                                ProjectionBudget& budget, WriterContext context, PreparedWork& out);

// The settings job on a copy of the view; a persistent owner turning privacy mode off reads the
// model and its writer records again under a fresh lease.
PreparedOutcome prepare_settings_job(const SettingsJob& job, const WriterWork& work, PreparedWork& out);

}  // namespace tavn
