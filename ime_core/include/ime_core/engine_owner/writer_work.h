// SPDX-License-Identifier: Apache-2.0
#pragma once
// One owner job on its way through the language's model-writer thread: taken under the owner's
// mutex, prepared outside it, published under it, made durable outside it and acknowledged under
// it. Each step hands the next a record of its own; a job's failure travels inside them to the
// result its waiter receives, it never fails the steps.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "ime_core/choice_projection/projection_budget.h"
#include "ime_core/engine_owner/engine_owner.h"
#include "ime_core/model_storage/model_file_store.h"
#include "ime_core/platform/unique_fd.h"

namespace tavn {

struct WriterTicket {
  OwnerIdentityRef identity;
  std::uint64_t sequence = 0;
  std::uint64_t published_revision = 0;  // the owner's when the job was taken
  std::uint64_t job_revision = 0;        // of the queue entry
};

// What the owner was when its front job was taken.
struct WriterWork {
  std::optional<WriterSnapshot> records;
  AuthorityStamp stamp;
  std::string authority;
  std::optional<PersistentAttachment> attachment;
  EngineHandle engine;
  std::shared_ptr<const WriterTicket> ticket;
  std::shared_ptr<const OwnerJob> job;
  std::uint64_t view_revision = 0;
  std::uint8_t privacy = 0;
  bool consumed = false;
};

// ---- preparation ----

// The write a publication makes: nothing for a view without a user model, a memory-only commit,
// or a staged file checked under the writer lease.
using PreparedCommit = std::variant<std::monostate, PreparedModelWrite, PublishedModel>;

struct PreparedModelPublication {
  PreparedCommit commit;
  // The model file the commit replaces, held open so that the rename under the owner's mutex only
  // unlinks its name: freeing a large file's blocks waits for the durable step.
  std::optional<UniqueFd> replaced_file;
  std::shared_ptr<const UserModel> committed;
  EngineHandle query;
  EngineHandle candidate;
};

struct ChoicePublicationPrepared {
  PreparedModelPublication publication;
  std::uint64_t sequence = 0;
  std::uint64_t model_revision = 0;
  std::uint64_t words_applied = 0;
  std::uint8_t native_status = 0;
  std::uint8_t reading_status = 0;
};
struct ModelPublicationPrepared {
  PreparedModelPublication publication;
  std::uint64_t reported = 0;  // the model revision after the change
};
struct WordImportPrepared {
  PreparedModelPublication publication;
  std::uint64_t imported = 0;
  std::uint64_t second = 0;
};

enum class ViewUpdateKind : std::uint8_t { Settings, Overlay, WordPack, Reload, Flush };
struct ViewUpdated {
  EngineHandle handle;
  ViewUpdateKind kind = ViewUpdateKind::Settings;
  std::array<std::uint64_t, 3> words{};
  std::optional<std::string> text;      // a flush: the model file's text
  std::optional<OwnerError> status;     // the waiter's error, although the view is installed
};
struct AttachmentRefreshed {
  UniqueFd lock;  // the writer lock file, held until the work is released
};
enum class NothingReason : std::uint8_t { Closing, AlreadyCommitted, NothingToLearn, VolatileRefresh, VolatileFlush };
struct NothingToDo {
  NothingReason reason = NothingReason::Closing;
  std::uint64_t model_revision = 0;      // already committed
  std::optional<std::string> model_text;  // a volatile flush with a model
};
struct JobFailed {
  OwnerError error;
};
using PreparedOutcome = std::variant<ChoicePublicationPrepared, ModelPublicationPrepared, WordImportPrepared,
                                     ViewUpdated, AttachmentRefreshed, NothingToDo, JobFailed>;

struct PreparedWork {
  PreparedOutcome outcome;
  WriterWork work;
  std::optional<WriterSnapshot> records;
  std::string authority;
  std::uint8_t privacy = 0;
  std::optional<std::uint64_t> view_revision;  // nothing when it would overflow
  bool consumed = false;
};

// Never fails: a job's failure is its outcome.
PreparedWork prepare_owner_job(WriterWork work, double decay, ProjectionBudget& budget);

// ---- publication ----

enum class PublishedResult : std::uint8_t {
  ChoiceInstalled,
  ModelInstalled,
  WordImportInstalled,
  PublicationFailed,
  ViewInstalled,
  AttachmentRefresh,
  Retired,
  Nothing,
  NotInstalled,
  Failed,
};

// What a job's acknowledgement reports when it did not fail.
struct OutcomeReport {
  std::uint32_t code = 0;
  std::array<std::uint64_t, 3> words{};
  std::optional<std::string> detail;
};

struct PublishedWork {
  PublishedResult result = PublishedResult::Nothing;
  std::optional<OwnerError> error;
  std::optional<EngineHandle> replaced;
  std::optional<CommittedModel> store_commit;  // an installed publication under the writer lease
  bool memory_commit = false;                  // an installed publication without one
  std::optional<PublishedModel> uncommitted;   // a lease transaction that was not installed
  std::optional<FailedCommit> failed_commit;   // its move failed: the journal is rolled back later
  std::optional<UniqueFd> refresh_lock;
  std::optional<UniqueFd> replaced_file;
  OutcomeReport report;
  std::shared_ptr<const WriterTicket> ticket;
  std::optional<WriterSnapshot> records;
  std::string authority;
  std::uint8_t privacy = 0;
  bool consumed = false;
};

// ---- durable step and acknowledgement ----

struct WriterResultFields {
  std::uint64_t sequence = 0;
  std::array<std::uint64_t, 3> words{};
  std::uint32_t durability = 0;
  std::uint32_t outcome = 0;
  std::int32_t status = 0;
  std::uint32_t flags = 0;
  std::optional<std::string> detail;
  std::optional<std::string> message;
};

struct FinalizedWork {
  WriterResultFields fields;
  std::shared_ptr<const WriterTicket> ticket;
  std::optional<WriterSnapshot> records;
};

inline constexpr std::uint32_t kResultPublication = 1u << 0;
inline constexpr std::uint32_t kResultConfirmed = 1u << 1;
inline constexpr std::uint32_t kResultLateError = 1u << 2;
inline constexpr std::uint32_t kResultDetail = 1u << 3;

// The result in the caller's slot; texts are NUL-terminated and escaped, owned by the result.
struct WriterResult {
  std::uint64_t sequence = 0;
  std::uint64_t words[3] = {0, 0, 0};
  std::uint32_t durability = 0;
  std::uint32_t outcome = 0;
  std::int32_t status = 0;
  std::uint32_t flags = 0;
  char* detail = nullptr;
  char* message = nullptr;
};

// The steps as the calls run them, after their argument checks. Taking needs an idle owner with
// a queued job; publishing and acknowledging need the owner's own flight.
WriterWork take_front_job(EngineOwner& owner);
PublishedWork publish_work(EngineOwner& owner, PreparedWork prepared);
FinalizedWork finalize_work(PublishedWork published);
WriterResultFields acknowledge_work(EngineOwner& owner, FinalizedWork finalized);

// Whether the work is of the owner's flight in the given state.
bool belongs_to_flight(const EngineOwner& owner, const std::shared_ptr<const WriterTicket>& ticket,
                       WriterFlight state);

}  // namespace tavn
