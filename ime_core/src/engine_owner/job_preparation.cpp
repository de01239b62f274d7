// SPDX-License-Identifier: Apache-2.0
// Preparing one taken job outside the owner's mutex, on copies of the owner's view. The order of
// the checks decides which error a job's waiter gets, so it is kept step by step.
#include <cmath>
#include <limits>

#include "ime_core/choice_learning/choice_table.h"
#include "ime_core/engine/model_ops.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/user_model/learning.h"
#include "ime_core/user_model/model_import.h"
#include "job_preparation_steps.h"

namespace tavn {
namespace {

bool is_learning_kind(OwnerJobKind kind) {
  return kind == OwnerJobKind::ChoiceAcceptance || kind == OwnerJobKind::CommitTokenAcceptance ||
         kind == OwnerJobKind::WordImport;
}

TransactionPurpose write_intent(OwnerJobKind kind) {
  switch (kind) {
    case OwnerJobKind::ChoiceAcceptance:
    case OwnerJobKind::CommitTokenAcceptance:
    case OwnerJobKind::WordImport: return TransactionPurpose::AutomaticLearning;
    case OwnerJobKind::Clear: return TransactionPurpose::Reset;
    case OwnerJobKind::Import: return TransactionPurpose::Import;
    case OwnerJobKind::RejectCandidate:
    case OwnerJobKind::LearningBatch: return TransactionPurpose::ExplicitFeedback;
    default: return TransactionPurpose::ReadOnly;
  }
}

JobFailed plain_failure(OwnerErrorKind kind) { return JobFailed{OwnerError::plain(kind)}; }

NothingToDo nothing(NothingReason reason, std::uint64_t model_revision = 0) {
  NothingToDo done;
  done.reason = reason;
  done.model_revision = model_revision;
  return done;
}

// The attachment is current when the records still describe the files as they are.
struct CurrentCheck {
  std::optional<UniqueFd> lock;          // current: the writer lock, held
  std::optional<ModelError> lock_error;  // the lock could not be taken
};
CurrentCheck check_attachment_current(const WriterWork& work) {
  const UserModel* model = work.engine.user_model.get();
  if (!work.attachment || model == nullptr || !work.records) return {};
  const WriterSnapshot& records = *work.records;
  if (records.writer != work.authority || !model->attachment) return {};
  auto destination = resolve_model_destination(model->attachment->destination);
  if (!destination || *destination != records.model_path) return {};
  auto lock = lock_writer_file(model_dir_join(*destination, ".ownership.lock"));
  if (!lock) return {std::nullopt, std::move(lock.error())};
  auto model_file = read_writer_data(*destination);
  auto record_file = read_writer_data(records.record_path);
  if (!model_file || !record_file || *model_file != records.model_file || *record_file != records.record_file) {
    return {};  // the lock is let go here, before the lease takes it again
  }
  return {std::move(*lock), std::nullopt};
}

struct OpenedTransaction {
  WriterContext context;
  std::optional<std::string> lease_writer;  // set for a lease
};

std::expected<OpenedTransaction, JobFailed> open_transaction(const WriterWork& work, OwnerJobKind kind) {
  const UserModel* model = work.engine.user_model.get();
  const bool memory_only = !work.attachment || (model != nullptr && model->incognito && is_learning_kind(kind));
  if (memory_only) {
    if (model != nullptr && model->attachment && !model->incognito) {
      return std::unexpected(storage_input_failure("persistent models require a locked writer transaction"));
    }
    if (work.authority.empty() || work.authority.find('\0') != std::string::npos) {
      return std::unexpected(storage_input_failure("invalid volatile writer identity"));
    }
    return OpenedTransaction{WriterContext{MemoryTransaction{work.authority}, work.engine, work.engine}, std::nullopt};
  }
  if (model == nullptr) return std::unexpected(storage_input_failure("persistent writer needs an attachment"));
  auto lease = acquire_writer_ownership(work.attachment->installation, work.engine.user_model, write_intent(kind),
                                        expected_state(work.records));
  if (!lease) return std::unexpected(storage_failure(std::move(lease.error())));
  std::string writer = lease->writer;
  auto context = check_writer_transaction(work.engine, std::move(*lease));
  if (!context) return std::unexpected(JobFailed{std::move(context.error())});
  return OpenedTransaction{std::move(*context), std::move(writer)};
}

std::optional<std::uint64_t> next_view_revision(const WriterWork& work, const EngineHandle* changed) {
  if (changed == nullptr || engine_handle_eq(*changed, work.engine)) return work.view_revision;
  if (work.view_revision == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  return work.view_revision + 1;
}

PreparedOutcome publication_outcome(std::expected<PreparedModelPublication, OwnerError> prepared,
                                    PreparedWork& out, std::uint64_t reported) {
  if (!prepared) return JobFailed{std::move(prepared.error())};
  adopt_publication_writer(*prepared, out);
  return ModelPublicationPrepared{std::move(*prepared), reported};
}

PreparedOutcome run_commit_token(const CommitTokenJob& job, const WriterWork& work, double decay,
                                 WriterContext context, PreparedWork& out) {
  if (job.words.empty()) return nothing(NothingReason::NothingToLearn);
  if (!std::isfinite(decay) || decay < 0.0 || decay > 1.0) {
    return JobFailed{OwnerError::choice({ModelRevisionKind::InvalidDecay, std::monostate{}})};
  }
  EngineHandle& view = context.candidate;
  const ChoiceModel& table = view_choice_table(view);
  if (table.last_commit && table.last_commit->owner == work.stamp.text) {
    if (table.last_commit->sequence == work.ticket->sequence) {
      return nothing(NothingReason::AlreadyCommitted, table.model_revision);
    }
    if (work.ticket->sequence < table.last_commit->sequence) return plain_failure(OwnerErrorKind::WrongOrder);
  }
  if (table.model_revision == std::numeric_limits<std::uint64_t>::max()) {
    return plain_failure(OwnerErrorKind::Overflow);
  }
  const std::uint64_t revision = table.model_revision + 1;
  apply_words_to_user_layer(view, job.words, job.context, decay);
  ChoiceModel& changed = user_layer_table(view);
  changed.model_revision = revision;
  changed.last_commit = ChoiceCommit{work.stamp.text, work.ticket->sequence};
  return publication_outcome(prepare_model_publication(std::move(context), TransactionPurpose::AutomaticLearning),
                             out, revision);
}

PreparedOutcome run_clear(WriterContext context, PreparedWork& out) {
  EngineHandle& view = context.candidate;
  if (view.user_model) {
    auto cleared = reset_user_model(view.user_model);
    if (!cleared) return storage_failure(std::move(cleared.error()));
    view.user_model = std::move(*cleared);
    view.layer = new_lexicon_maps();
  } else {
    const ChoiceModel& old = view_choice_table(view);
    if (old.model_revision == std::numeric_limits<std::uint64_t>::max()) {
      return plain_failure(OwnerErrorKind::Overflow);
    }
    auto layer = std::make_shared<UserLayer>();
    layer->choice.last_commit = old.last_commit;
    layer->choice.model_revision = old.model_revision + 1;
    view.layer = std::move(layer);
    // Pages, tokens and choices made before the clear must no longer match.
    auto identity = random_owner_identity();
    if (!identity) return storage_failure(std::move(identity.error()));
    out.authority = "volatile:" + *identity;
  }
  const std::uint64_t revision = view_choice_table(view).model_revision;
  return publication_outcome(prepare_model_publication(std::move(context), TransactionPurpose::Reset), out, revision);
}

constexpr const char* kNeedsModel = "model mutation requires an attached user model";

PreparedOutcome run_model_change(const OwnerJob& job, WriterContext context, PreparedWork& out) {
  EngineHandle& view = context.candidate;
  if (!view.user_model) return storage_input_failure(kNeedsModel);
  TransactionPurpose intent = TransactionPurpose::ExplicitFeedback;
  if (const auto* import = std::get_if<ImportJob>(&job.payload)) {
    auto imported = import_user_model_json(view.user_model, import->model_text, import->merge != 0);
    if (!imported) return storage_failure(std::move(imported.error()));
    view.user_model = std::move(*imported);
    view.layer = new_lexicon_maps();
    intent = TransactionPurpose::Import;
  } else if (const auto* reject = std::get_if<RejectCandidateJob>(&job.payload)) {
    auto rejected = reject_candidate(view.user_model, reject->text);
    if (!rejected) return storage_failure(std::move(rejected.error()));
    view.user_model = std::move(*rejected);
  } else {
    const auto& batch = std::get<LearningBatchJob>(job.payload);
    if (view.user_model->choice.model_revision == std::numeric_limits<std::uint64_t>::max()) {
      return plain_failure(OwnerErrorKind::Overflow);
    }
    UserModel& model = user_model_make_mut(view.user_model);
    unlearn_word_sequence(model, batch.texts);
    model.choice.model_revision += 1;
  }
  const std::uint64_t revision = view.user_model->choice.model_revision;
  return publication_outcome(prepare_model_publication(std::move(context), intent), out, revision);
}

// Refresh and flush under the lease: the view follows the file as the lease read it.
PreparedOutcome run_reload(OwnerJobKind kind, WriterContext context, PreparedWork& out) {
  auto& lease = std::get<WriterLease>(context.transaction);
  ViewUpdated updated;
  if (kind == OwnerJobKind::Flush) {
    auto text = check_model_unchanged(lease);
    if (!text) return storage_failure(std::move(text.error()));
    updated.text = std::move(*text);
  }
  auto records = read_writer_records(lease);
  if (!records) return storage_failure(std::move(records.error()));
  out.records = std::move(*records);
  updated.kind = kind == OwnerJobKind::Flush ? ViewUpdateKind::Flush : ViewUpdateKind::Reload;
  updated.handle = std::move(context.candidate);
  return updated;
}

PreparedOutcome prepare_outcome(const WriterWork& work, double decay, ProjectionBudget& budget, PreparedWork& out) {
  const OwnerJob& job = *work.job;
  const OwnerJobKind kind = job.kind();
  if (kind == OwnerJobKind::Close) return nothing(NothingReason::Closing);
  if (const auto* settings = std::get_if<SettingsJob>(&job.payload)) return prepare_settings_job(*settings, work, out);

  if (kind == OwnerJobKind::ChoiceAcceptance || kind == OwnerJobKind::CommitTokenAcceptance) {
    const std::string& accepted_on = kind == OwnerJobKind::ChoiceAcceptance
                                         ? std::get<ChoiceAcceptanceJob>(job.payload).authority
                                         : std::get<CommitTokenJob>(job.payload).authority;
    if (accepted_on != work.authority) return plain_failure(OwnerErrorKind::StaleAuthority);
    if (work.privacy != 0) {
      out.records = work.records;
      return nothing(NothingReason::NothingToLearn);
    }
  }
  if (!work.attachment && (kind == OwnerJobKind::AttachmentRefresh || kind == OwnerJobKind::Flush)) {
    if (kind == OwnerJobKind::AttachmentRefresh) return nothing(NothingReason::VolatileRefresh);
    NothingToDo flushed = nothing(NothingReason::VolatileFlush);
    if (work.engine.user_model) flushed.model_text = write_user_model(*work.engine.user_model);
    return flushed;
  }
  if (kind == OwnerJobKind::AttachmentRefresh) {
    CurrentCheck current = check_attachment_current(work);
    if (current.lock_error) return storage_failure(std::move(*current.lock_error));
    if (current.lock) {
      out.records = work.records;
      return AttachmentRefreshed{std::move(*current.lock)};
    }
  }

  auto opened = open_transaction(work, kind);
  if (!opened) return std::move(opened.error());
  WriterContext& context = opened->context;
  if (opened->lease_writer && *opened->lease_writer != work.authority) {
    // Another writer committed since this owner last wrote: its model is the one to show.
    context.candidate.layer = new_lexicon_maps();
    out.authority = *opened->lease_writer;
    if (kind == OwnerJobKind::ChoiceAcceptance || kind == OwnerJobKind::CommitTokenAcceptance) {
      auto records = read_writer_records(std::get<WriterLease>(context.transaction));
      if (records) out.records = std::move(*records);
      ViewUpdated changed;
      changed.handle = context.candidate;
      changed.status = OwnerError::plain(OwnerErrorKind::WriterChanged);
      return changed;
    }
  }
  budget.started = budget.clock();

  switch (kind) {
    case OwnerJobKind::CommitTokenAcceptance:
      return run_commit_token(std::get<CommitTokenJob>(job.payload), work, decay, std::move(context), out);
    case OwnerJobKind::Clear: return run_clear(std::move(context), out);
    case OwnerJobKind::Import:
    case OwnerJobKind::RejectCandidate:
    case OwnerJobKind::LearningBatch: return run_model_change(job, std::move(context), out);
    case OwnerJobKind::AttachmentRefresh:
    case OwnerJobKind::Flush: return run_reload(kind, std::move(context), out);
    case OwnerJobKind::ChoiceAcceptance:
      return choice_commit_job(std::get<ChoiceAcceptanceJob>(job.payload), work, decay, budget, std::move(context),
                               out);
    case OwnerJobKind::WordImport:
      return run_word_import(std::get<WordImportJob>(job.payload), work, decay, budget, std::move(context), out);
    default: return JobFailed{OwnerError::query("job kind is not learned by this writer")};
  }
}

// The handle an outcome would install, for its view revision.
const EngineHandle* outcome_handle(const PreparedOutcome& outcome) {
  if (const auto* view = std::get_if<ViewUpdated>(&outcome)) return &view->handle;
  if (const auto* model = std::get_if<ModelPublicationPrepared>(&outcome)) return &model->publication.candidate;
  if (const auto* choice = std::get_if<ChoicePublicationPrepared>(&outcome)) return &choice->publication.candidate;
  if (const auto* words = std::get_if<WordImportPrepared>(&outcome)) return &words->publication.candidate;
  return nullptr;
}

}  // namespace

std::optional<ExpectedModelState> expected_state(const std::optional<WriterSnapshot>& records) {
  if (!records) return std::nullopt;
  return ExpectedModelState{records->model_path, records->image};
}

PreparedWork prepare_owner_job(WriterWork work, double decay, ProjectionBudget& budget) {
  PreparedWork out;
  out.authority = work.authority;
  out.privacy = work.privacy;
  out.outcome = prepare_outcome(work, decay, budget, out);
  out.view_revision = next_view_revision(work, outcome_handle(out.outcome));
  out.work = std::move(work);
  return out;
}

}  // namespace tavn
