// SPDX-License-Identifier: Apache-2.0
// Publishing prepared work under the owner's mutex: only comparisons, the one move of a staged
// model file and the exchange of the view happen here; releasing and flushing is the durable
// step's, outside the mutex.
#include <utility>

#include "ime_core/engine_owner/publication_prep.h"
#include "ime_core/engine_owner/writer_work.h"

namespace tavn {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

struct Installed {
  EngineHandle replaced;
  std::optional<CommittedModel> store_commit;
  std::optional<UniqueFd> replaced_file;
};

// The error text of an installation that failed: nothing of it was installed.
struct InstallFailure {
  std::string rendering;  // "StaleView" or "Storage(...)"
  std::optional<PublishedModel> uncommitted;
  std::optional<FailedCommit> failed_commit;
};

std::expected<Installed, InstallFailure> install_model_publication(PreparedModelPublication publication,
                                                                   EngineHandle& owner_view) {
  if (!engine_handle_eq(owner_view, publication.query)) {
    InstallFailure stale{"StaleView", std::nullopt, std::nullopt};
    if (auto* checked = std::get_if<PublishedModel>(&publication.commit)) stale.uncommitted = std::move(*checked);
    return std::unexpected(std::move(stale));
  }
  EngineHandle candidate = std::move(publication.candidate);
  std::optional<CommittedModel> store_commit;
  if (auto* checked = std::get_if<PublishedModel>(&publication.commit)) {
    auto committed = store_commit_target(std::move(*checked), candidate.user_model);
    if (!committed) {
      const std::string rendering = "Storage(" + render_model_error(committed.error().error) + ")";
      return std::unexpected(InstallFailure{rendering, std::nullopt, std::move(committed.error())});
    }
    store_commit = std::move(*committed);
  } else if (auto* memory = std::get_if<PreparedModelWrite>(&publication.commit); memory && memory->staged) {
    auto moved = require_committed_path(std::move(*memory->staged));
    memory->staged.reset();
    if (!moved) return std::unexpected(InstallFailure{"Storage(" + render_model_error(moved.error()) + ")", {}, {}});
  }
  EngineHandle replaced = std::exchange(owner_view, std::move(candidate));
  return Installed{std::move(replaced), std::move(store_commit), std::move(publication.replaced_file)};
}

OutcomeReport report_of(const PreparedOutcome& outcome) {
  return std::visit(
      Overloaded{[](const ChoicePublicationPrepared& choice) { return OutcomeReport{1, {choice.model_revision, 0, 0}, {}}; },
                 [](const ModelPublicationPrepared& model) { return OutcomeReport{3, {model.reported, 0, 0}, {}}; },
                 [](const WordImportPrepared& words) { return OutcomeReport{9, {words.imported, words.second, 0}, {}}; },
                 [](const ViewUpdated& view) {
                   switch (view.kind) {
                     case ViewUpdateKind::Settings: return OutcomeReport{6, {}, {}};
                     case ViewUpdateKind::Overlay: return OutcomeReport{7, view.words, {}};
                     case ViewUpdateKind::WordPack: return OutcomeReport{8, view.words, {}};
                     case ViewUpdateKind::Reload: return OutcomeReport{10, {}, {}};
                     case ViewUpdateKind::Flush: return OutcomeReport{4, {}, {}};
                   }
                   return OutcomeReport{};
                 },
                 [](const AttachmentRefreshed&) { return OutcomeReport{10, {}, {}}; },
                 [](const NothingToDo& nothing) {
                   switch (nothing.reason) {
                     case NothingReason::Closing: return OutcomeReport{5, {}, {}};
                     case NothingReason::AlreadyCommitted: return OutcomeReport{2, {nothing.model_revision, 0, 0}, {}};
                     case NothingReason::NothingToLearn: return OutcomeReport{0, {}, {}};
                     case NothingReason::VolatileRefresh: return OutcomeReport{10, {}, {}};
                     case NothingReason::VolatileFlush: return OutcomeReport{4, {}, nothing.model_text};
                   }
                   return OutcomeReport{};
                 },
                 [](const JobFailed&) { return OutcomeReport{}; }},
      outcome);
}

// A work that is not installed keeps only what must be released outside the mutex.
void publish_without_install(PublishedWork& published, PreparedOutcome& outcome, OwnerError error) {
  published.result = PublishedResult::NotInstalled;
  published.error = std::move(error);
  auto keep_lease = [&](PreparedModelPublication& publication) {
    if (auto* checked = std::get_if<PublishedModel>(&publication.commit)) published.uncommitted = std::move(*checked);
  };
  if (auto* model = std::get_if<ModelPublicationPrepared>(&outcome)) keep_lease(model->publication);
  if (auto* choice = std::get_if<ChoicePublicationPrepared>(&outcome)) keep_lease(choice->publication);
  if (auto* words = std::get_if<WordImportPrepared>(&outcome)) keep_lease(words->publication);
}

const char* publication_prefix(const PreparedOutcome& outcome) {
  if (std::holds_alternative<ChoicePublicationPrepared>(outcome)) return "choice publication failed: ";
  if (std::holds_alternative<WordImportPrepared>(outcome)) return "word import publication failed: ";
  return "model publication failed: ";
}

PreparedModelPublication* publication_of(PreparedOutcome& outcome) {
  if (auto* model = std::get_if<ModelPublicationPrepared>(&outcome)) return &model->publication;
  if (auto* choice = std::get_if<ChoicePublicationPrepared>(&outcome)) return &choice->publication;
  if (auto* words = std::get_if<WordImportPrepared>(&outcome)) return &words->publication;
  return nullptr;
}

PublishedResult installed_result(const PreparedOutcome& outcome) {
  if (std::holds_alternative<ChoicePublicationPrepared>(outcome)) return PublishedResult::ChoiceInstalled;
  if (std::holds_alternative<WordImportPrepared>(outcome)) return PublishedResult::WordImportInstalled;
  return PublishedResult::ModelInstalled;
}

// Installs by outcome; answers whether the owner now shows the prepared view.
bool install(EngineOwner& owner, PreparedOutcome& outcome, PublishedWork& published) {
  if (PreparedModelPublication* publication = publication_of(outcome)) {
    const bool memory = !std::holds_alternative<PublishedModel>(publication->commit);
    auto installed = install_model_publication(std::move(*publication), owner.engine);
    if (!installed) {
      published.result = PublishedResult::PublicationFailed;
      published.error = OwnerError::query(publication_prefix(outcome) + installed.error().rendering);
      published.uncommitted = std::move(installed.error().uncommitted);
      published.failed_commit = std::move(installed.error().failed_commit);
      return false;
    }
    published.result = installed_result(outcome);
    published.replaced = std::move(installed->replaced);
    published.store_commit = std::move(installed->store_commit);
    published.replaced_file = std::move(installed->replaced_file);
    published.memory_commit = memory;
    return true;
  }
  if (auto* view = std::get_if<ViewUpdated>(&outcome)) {
    published.result = PublishedResult::ViewInstalled;
    published.replaced = std::exchange(owner.engine, std::move(view->handle));
    if (view->status) published.error = std::move(*view->status);
    return true;
  }
  if (auto* refresh = std::get_if<AttachmentRefreshed>(&outcome)) {
    published.result = PublishedResult::AttachmentRefresh;
    published.refresh_lock = std::move(refresh->lock);
    return false;
  }
  if (auto* nothing = std::get_if<NothingToDo>(&outcome); nothing && nothing->reason == NothingReason::Closing) {
    published.result = PublishedResult::Retired;
    published.replaced = std::exchange(owner.engine, EngineHandle{});
    owner.engine.phrase_in_complete = kRetiredSwitchB;
    return false;
  }
  if (auto* failed = std::get_if<JobFailed>(&outcome)) {
    published.result = PublishedResult::Failed;
    published.error = std::move(failed->error);
    return false;
  }
  published.result = PublishedResult::Nothing;
  return false;
}

}  // namespace

PublishedWork publish_work(EngineOwner& owner, PreparedWork prepared) {
  PublishedWork published;
  published.ticket = prepared.work.ticket;
  published.records = std::move(prepared.records);
  published.authority = std::move(prepared.authority);
  published.privacy = prepared.privacy;
  published.report = report_of(prepared.outcome);
  const WriterWork& work = prepared.work;

  const bool stale = owner.published_revision != work.ticket->published_revision ||
                     owner.view_revision != work.view_revision || owner.retired() ||
                     !engine_handle_eq(owner.engine, work.engine);
  if (stale) {
    publish_without_install(published, prepared.outcome, OwnerError::plain(OwnerErrorKind::StaleAuthority));
  } else if (!prepared.view_revision) {
    publish_without_install(published, prepared.outcome, OwnerError::plain(OwnerErrorKind::Overflow));
  } else if (install(owner, prepared.outcome, published)) {
    owner.authority = published.authority;
    owner.privacy = published.privacy;
    owner.view_revision = *prepared.view_revision;
  }
  owner.published_revision = work.ticket->job_revision;
  owner.flight = WriterFlight::Published;
  return published;
}

}  // namespace tavn
