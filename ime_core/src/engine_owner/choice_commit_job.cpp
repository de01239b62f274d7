// SPDX-License-Identifier: Apache-2.0
// An accepted Chinese choice on the model-writer thread: whether it may still be learned under
// the owner state it was made in, then its reading registered, its words learned and its choice
// weights fitted, all on the candidate view, which a failure discards.
#include <cmath>
#include <limits>

#include "ime_core/base/utf8.h"
#include "ime_core/choice_commit/native_choice_commit.h"
#include "ime_core/choice_event/prepared_choice.h"
#include "ime_core/choice_learning/choice_table.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/engine_owner/choice_commit_job.h"
#include "ime_core/engine_owner/choice_reading.h"
#include "ime_core/format/lexicon_access.h"
#include "job_preparation_steps.h"

namespace tavn {
namespace {

// Texts of nine characters or more are learned as words but get no reading.
constexpr std::size_t kReadingCharacterLimit = 9;
constexpr std::uint8_t kNoNativeCommit = 3;
constexpr std::uint8_t kExactFirstRow = 0;
constexpr std::uint8_t kNoReading = 255;

JobFailed choice_failure(ModelRevisionKind kind) { return JobFailed{OwnerError::choice({kind, std::monostate{}})}; }
JobFailed invalid_evidence(std::string text) {
  return JobFailed{OwnerError::choice({ModelRevisionKind::InvalidEvidence, std::move(text)})};
}

const std::string& transaction_authority(const WriterTransaction& transaction) {
  if (const auto* memory = std::get_if<MemoryTransaction>(&transaction)) return memory->authority;
  return std::get<WriterLease>(transaction).writer;
}

// The record of the native row a selection names, when it has one.
const NativeChoice* selected_record(const TraceSelection& selection) {
  if (!selection.publication || selection.row >= selection.publication->rows.size()) return nullptr;
  const auto* native = std::get_if<NativeRowSource>(&selection.publication->rows[selection.row]);
  if (native == nullptr || !native->page || native->row >= native->page->rows.size()) return nullptr;
  const auto& choice = native->page->rows[native->row].choice;
  return choice ? &*choice : nullptr;
}

// A single-row pick of several words that the lexicon does not know as one word registers no
// reading: the words were shown apart.
bool registers_reading(const ProspectiveRecord& record, const Engine& engine) {
  const std::string& text = record.native_commit->native_text;
  if (record.exact_first_row != 0 && record.selections.size() == 1 && record.chosen_words.size() >= 2) {
    const auto found = find_word_id(engine.lexicon, text);
    if (!(found && found->found)) return false;
  }
  return count_char_starts(text) < kReadingCharacterLimit;
}

JobFailed native_failure(const NativeCommitFailure& failure) {
  if (failure.kind == NativeCommitFailure::Kind::InvalidEvidence) return invalid_evidence(failure.text);
  return JobFailed{OwnerError::choice({ModelRevisionKind::Correction, CorrectionFailure{failure.text}})};
}

}  // namespace

NativeChoiceInput native_choice_input(const ProspectiveRecord& record) {
  NativeChoiceInput input;
  input.query = &record.committed_query;
  input.key_map = &record.key_map;
  input.native_text = record.native_commit->native_text;
  input.reading = record.native_commit->reading;
  for (const TraceSelection& selection : record.selections) {
    input.selections.push_back(NativeSelection{selected_record(selection), selection.consumed});
  }
  return input;
}

PreparedOutcome choice_commit_job(const ChoiceAcceptanceJob& job, const WriterWork& work, double decay,
                                  ProjectionBudget& budget, WriterContext context, PreparedWork& out) {
  const ProspectiveRecord& record = *job.record;
  const AuthorityStamp& stamp = work.stamp;
  if (stamp.text.empty() || transaction_authority(context.transaction) != work.authority) {
    return choice_failure(ModelRevisionKind::WrongAuthority);
  }
  if (record.stamp.text != stamp.text || record.stamp.constant != stamp.constant ||
      record.stamp.revision != stamp.revision || record.stamp.option_bits != stamp.option_bits ||
      pack_engine_option_bits(context.query) != record.stamp.option_bits) {
    return choice_failure(ModelRevisionKind::WrongAuthority);
  }
  if (job.sequence != work.ticket->sequence) return choice_failure(ModelRevisionKind::WrongSequence);

  EngineHandle& view = context.candidate;
  const std::uint64_t shown = view_choice_table(context.query).model_revision;
  const std::uint64_t current = view_choice_table(view).model_revision;
  if (stamp.choice_revision != shown || stamp.choice_revision > current ||
      record.stamp.choice_revision > job.choice_revision || job.choice_revision > current) {
    return choice_failure(ModelRevisionKind::FutureModel);
  }
  if (const auto& last = view_choice_table(view).last_commit; last && last->owner == stamp.text) {
    if (last->sequence == job.sequence) {
      NothingToDo done;
      done.reason = NothingReason::AlreadyCommitted;
      done.model_revision = current;
      return done;
    }
    if (last->sequence > job.sequence) return choice_failure(ModelRevisionKind::StaleSequence);
  }
  if (!std::isfinite(decay) || decay < 0.0 || decay > 1.0) return choice_failure(ModelRevisionKind::InvalidDecay);
  const NothingToDo nothing_to_learn{NothingReason::NothingToLearn, 0, std::nullopt};
  if (context.query.user_model && context.query.user_model->incognito) return nothing_to_learn;
  if (!record.native_commit && record.chosen_words.empty()) return nothing_to_learn;
  if (current == std::numeric_limits<std::uint64_t>::max()) return choice_failure(ModelRevisionKind::RevisionOverflow);
  if (record.native_commit && !learnable_text(view.user_model.get(), *view.engine, record.native_commit->native_text)) {
    return nothing_to_learn;
  }

  std::uint8_t reading_status = kNoReading;
  if (record.native_commit && registers_reading(record, *view.engine)) {
    auto registered = register_choice_reading(view, record.native_commit->native_text, record.native_commit->reading);
    if (!registered) return invalid_evidence(std::move(registered.error()));
    reading_status = *registered;
  }
  apply_words_to_user_layer(view, record.chosen_words, record.recent_texts, decay);

  std::uint8_t native_status = kNoNativeCommit;
  if (record.native_commit && record.exact_first_row != 0) {
    native_status = kExactFirstRow;
  } else if (record.native_commit) {
    auto committed =
        commit_native_choice(view, native_choice_input(record), work.authority, reading_status != kNoReading, budget);
    if (!committed) return native_failure(committed.error());
    native_status = *committed;
  }

  ChoiceModel& table = user_layer_table(view);
  table.model_revision = current + 1;
  table.last_commit = ChoiceCommit{stamp.text, job.sequence};
  auto prepared = prepare_model_publication(std::move(context), TransactionPurpose::AutomaticLearning);
  if (!prepared) {
    if (auto* storage = std::get_if<ModelError>(&prepared.error().payload)) {
      return JobFailed{OwnerError::choice({ModelRevisionKind::Storage, std::move(*storage)})};
    }
    return JobFailed{std::move(prepared.error())};
  }
  adopt_publication_writer(*prepared, out);
  return ChoicePublicationPrepared{std::move(*prepared), job.sequence, current + 1, record.chosen_words.size(),
                                   native_status, reading_status};
}

}  // namespace tavn
