// SPDX-License-Identifier: Apache-2.0
#pragma once
// The single owner of one loaded engine and its user model: whether learning reaches a file or
// stays in memory, who writes the model, and the numbered queue of changes that the language's
// model-writer thread applies one at a time. Not synchronised: every call that takes an owner is
// made under the owner's mutex, which its holder keeps.
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine_owner/owner_error.h"
#include "ime_core/model_publication/model_publication.h"
#include "ime_core/writer_ownership/writer_ownership.h"

namespace tavn {

// Compared by the identity of the shared record, never by its text: it proves which owner a
// query, page, token or trace came from.
struct OwnerIdentity {
  std::string text;  // 32 lower-case hex digits
};
using OwnerIdentityRef = std::shared_ptr<const OwnerIdentity>;

struct ProspectiveRecord;
struct WriterTicket;

// The jobs of the queue, in the order of their kind numbers (the variant index is the kind).
struct ChoiceAcceptanceJob {
  std::string authority;
  std::shared_ptr<const ProspectiveRecord> record;
  std::uint64_t sequence = 0;
  std::uint64_t choice_revision = 0;
};
struct CommitTokenJob {
  std::vector<std::string> words;
  std::vector<std::string> context;
  std::string authority;
};
struct ClearJob {};
struct ImportJob {
  std::string model_text;
  std::uint8_t merge = 0;
};
struct WordImportJob {
  std::vector<std::string> texts;
};
struct RejectCandidateJob {
  std::string text;
};
// Kind 6 forgets its texts.
struct LearningBatchJob {
  std::vector<std::string> texts;
};

// The changes of a settings job, in the order of their numbers.
struct SwitchAChange {
  std::uint8_t value = 0;
};
struct OptionMaskChange {
  std::uint32_t mask = 0;
};
struct SwitchBChange {
  std::uint8_t value = 0;
};
struct CacheGammaChange {
  double value = 0.0;
};
struct OverlayTextChange {
  std::string first;
  std::string second;
};
struct WordPackChange {
  std::string text;
};
using SettingsChange =
    std::variant<SwitchAChange, OptionMaskChange, SwitchBChange, CacheGammaChange, OverlayTextChange, WordPackChange>;
struct SettingsJob {
  SettingsChange change;
};

struct AttachmentRefreshJob {};
struct FlushJob {};
struct CloseJob {};

enum class OwnerJobKind : std::uint8_t {
  ChoiceAcceptance = 0,
  CommitTokenAcceptance = 1,
  Clear = 2,
  Import = 3,
  WordImport = 4,
  RejectCandidate = 5,
  LearningBatch = 6,
  Settings = 7,
  AttachmentRefresh = 8,
  Flush = 9,
  Close = 10,
};

struct OwnerJob {
  std::variant<ChoiceAcceptanceJob, CommitTokenJob, ClearJob, ImportJob, WordImportJob, RejectCandidateJob,
               LearningBatchJob, SettingsJob, AttachmentRefreshJob, FlushJob, CloseJob>
      payload;
  OwnerJobKind kind() const { return static_cast<OwnerJobKind>(payload.index()); }
};

struct QueuedJob {
  std::uint64_t sequence = 0;
  std::shared_ptr<const OwnerJob> job;
  std::uint64_t revision = 0;  // the job revision after this job was counted
};

// Proves which state of an owner something was made from.
struct AuthorityStamp {
  std::string text;  // identity text, ':', authority
  std::uint64_t constant = 1;
  std::uint64_t choice_revision = 0;
  std::uint64_t revision = 0;
  std::uint32_t option_bits = 0;
  friend bool operator==(const AuthorityStamp&, const AuthorityStamp&) = default;
};

// A persistent owner's model lives in the folder of a local installation.
struct PersistentAttachment {
  std::filesystem::path destination;
  InstallationIdentity installation;
};

enum class WriterFlight : std::uint8_t { Idle, Taken, Published };

// Switch B of a handle whose owner's close has been published.
inline constexpr std::uint8_t kRetiredSwitchB = 2;

inline constexpr std::uint64_t kCounterLimit = UINT64_MAX;

struct EngineOwner {
  OwnerIdentityRef identity;
  std::optional<PersistentAttachment> attachment;  // nothing for a volatile owner
  std::string authority;
  std::optional<WriterSnapshot> writer_records;
  EngineHandle engine;
  std::deque<QueuedJob> queue;
  WriterFlight flight = WriterFlight::Idle;
  std::shared_ptr<const WriterTicket> ticket;
  std::uint64_t next_sequence = 1;
  std::uint64_t job_revision = 1;
  std::uint64_t published_revision = 1;
  std::uint64_t view_revision = 1;
  std::uint8_t privacy = 0;
  std::uint8_t closing = 0;

  bool retired() const { return engine.phrase_in_complete == kRetiredSwitchB; }
};

// 16 random bytes as 32 lower-case hex digits; "OS Error: <code>" when no generator answers.
ModelResult<std::string> random_owner_identity(const RandomSource& random);
ModelResult<std::string> random_owner_identity();

// Builds an owner over copies of the handle's references. A handle whose user model has a file
// makes a persistent owner, which needs the installation identity path: it takes the writer lease
// once for its authority, records and current model, then lets it go.
std::expected<std::unique_ptr<EngineOwner>, OwnerError> open_owner_attachment(
    const EngineHandle& handle, const std::optional<std::filesystem::path>& installation_path,
    const RandomSource& random);

// Appends the job and answers its sequence; on failure nothing changes.
std::expected<std::uint64_t, OwnerError> enqueue_owner_job(EngineOwner& owner, std::shared_ptr<const OwnerJob> job,
                                                           bool raise_revision);

// The stamp of the owner's state for the given revision; Closed once the owner is retired.
std::expected<AuthorityStamp, OwnerError> owner_flags_record(const EngineOwner& owner, std::uint64_t revision);

// Whether close_owner_final may free the owner: retired, nothing queued, nothing in flight.
bool owner_may_be_freed(const EngineOwner& owner);

}  // namespace tavn
