// SPDX-License-Identifier: Apache-2.0
#pragma once
// The state the batch window shares with its background threads: the job of the account and API
// base it was loaded for, the window's message, and the gate that lets one operation run at a
// time and drops an outcome that arrives for another account or server.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "account/account_token.h"
#include "ime_core/base/poison_lock.h"
#include "ime_core/base/result.h"
#include "ocr/batch/batch_job.h"
#include "ocr/batch/decoder_process.h"

namespace tavn {

class SettingsStore;
struct OfflineRuntime;

inline constexpr std::string_view kBatchFailed = "batch_ocr.failed";
inline constexpr std::string_view kBatchRecognizing = "batch_ocr.recognizing";
inline constexpr std::string_view kBatchFileChanged = "batch_ocr.file_changed";
inline constexpr std::string_view kBatchCancelled = "batch_ocr.cancelled";
inline constexpr std::string_view kBatchDefaultLanguage = "mvf";

// The server and the signed-in account (none when signed out) a job or an operation belongs to.
struct BatchIdentity {
  std::string api_base;
  std::optional<AccountIdentity> account;
  friend bool operator==(const BatchIdentity&, const BatchIdentity&) = default;
};

struct BatchState {
  std::string language{kBatchDefaultLanguage};  // the job's, "mvf" while none is loaded
  std::string message;                          // for the last operation; empty for none
  std::optional<BatchIdentity> loaded;          // the job below was loaded for it
  std::optional<BatchIdentity> pending;         // of the running operation
  std::optional<Job> job;
  bool busy = false;
};

// Nanoseconds since 1970-01-01 00:00:00 UTC; 0 for a clock that reads earlier.
using BatchWallClock = std::function<unsigned __int128()>;

// Shared by the window and its background threads.
struct BatchHandle {
  explicit BatchHandle(std::shared_ptr<SettingsStore> context);
  BatchHandle(const BatchHandle&) = delete;
  BatchHandle& operator=(const BatchHandle&) = delete;

  const std::shared_ptr<SettingsStore> context;
  const std::shared_ptr<PoisonMutex<BatchState>> state;
  // The decoder the operations start: by default the one beside the service, a stand-in in tests.
  DecoderContext decoder;
  // The runtime whose package and kit recognise pages: empty for the one start-up published.
  std::shared_ptr<OfflineRuntime> offline;
  // Page times and request ids: empty for the system clock.
  BatchWallClock wall_clock;
  // Read and written without the state's mutex: set asks the running operation to stop.
  std::atomic<bool> stop{false};
};

// What an operation hands back: nothing, an error text for the message, or the job it built.
using BatchOutcome = std::variant<std::monostate, std::string, Job>;

// The current settings' API base and the signed-in account.
BatchIdentity current_batch_identity(const SettingsStore& store);

// The handle's wall clock, or the system's.
unsigned __int128 batch_wall_nanos(const BatchHandle& handle);

// The handle's offline runtime, or the published one; none before start-up published it.
std::shared_ptr<OfflineRuntime> batch_offline_runtime(const BatchHandle& handle);

// The folder of the job files: the one that holds the account file.
std::filesystem::path batch_data_root(const SettingsStore& store);

// Brings the state's job in step with the current identity: true when it (re)loaded, false when
// the loaded identity is still current (message and job untouched) or the state's lock is broken.
// A reload replaces job, language, message and the loaded identity, and asks a running operation
// to stop, since it belongs to the previous account or server.
bool load_job_list(BatchHandle& handle);

// Whether somebody is signed in and the settings' API base and the signed-in account still are
// those of identity; never for an identity without an account.
bool operation_still_current(const BatchHandle& handle, const BatchIdentity& identity);

// Registers an operation for the current identity and answers that identity for its thread:
// "batch_ocr.recognizing" while another runs, "batch_ocr.failed" when the state's lock is broken.
// The message is cleared and a stop asked of an earlier operation is forgotten.
Result<BatchIdentity> start_batch_operation(BatchHandle& handle);

// An operation's last step, under the state's lock: releases the gate when the operation still
// holds it, and applies the outcome only when the job list is still loaded for its identity.
void finish_batch_operation(BatchState& state, const BatchIdentity& identity, BatchOutcome outcome);

}  // namespace tavn
