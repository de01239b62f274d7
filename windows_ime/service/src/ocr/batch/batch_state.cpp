// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/batch_state.h"

#include <chrono>
#include <utility>

#include "ocr/batch/job_file.h"
#include "offline/runtime.h"
#include "store/account_state.h"
#include "store/settings_store.h"

namespace tavn {

BatchHandle::BatchHandle(std::shared_ptr<SettingsStore> service)
    : context(std::move(service)), state(std::make_shared<PoisonMutex<BatchState>>()) {}

BatchIdentity current_batch_identity(const SettingsStore& store) {
  return {current_settings(store)->api_base_url, current_account_identity(store)};
}

unsigned __int128 batch_wall_nanos(const BatchHandle& handle) {
  if (handle.wall_clock) return handle.wall_clock();
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return since_epoch > 0 ? static_cast<unsigned __int128>(since_epoch) : 0;
}

std::shared_ptr<OfflineRuntime> batch_offline_runtime(const BatchHandle& handle) {
  return handle.offline ? handle.offline : published_offline_runtime();
}

std::filesystem::path batch_data_root(const SettingsStore& store) { return store.account_path.parent_path(); }

bool load_job_list(BatchHandle& handle) {
  // Read before the lock: the settings and the account have locks of their own.
  BatchIdentity current = current_batch_identity(*handle.context);
  auto guard = handle.state->lock();
  if (!guard) return false;
  BatchState& state = **guard;
  if (state.loaded == current) return false;
  // Read under the lock, so that two callers never load twice for one change of identity.
  std::optional<Job> job;
  if (current.account) {
    job = read_job_file(batch_data_root(*handle.context), current.account->user_id, current.api_base);
  }
  state.job = std::move(job);
  state.language = state.job ? state.job->language : std::string(kBatchDefaultLanguage);
  state.message.clear();
  state.loaded = std::move(current);
  if (state.busy) handle.stop.store(true);
  return true;
}

bool operation_still_current(const BatchHandle& handle, const BatchIdentity& identity) {
  return identity.account && current_batch_identity(*handle.context) == identity;
}

Result<BatchIdentity> start_batch_operation(BatchHandle& handle) {
  BatchIdentity identity = current_batch_identity(*handle.context);
  auto guard = handle.state->lock();
  if (!guard) return std::unexpected(std::string(kBatchFailed));
  BatchState& state = **guard;
  if (state.busy) return std::unexpected(std::string(kBatchRecognizing));
  state.busy = true;
  state.pending = identity;
  state.message.clear();
  handle.stop.store(false);
  return identity;
}

void finish_batch_operation(BatchState& state, const BatchIdentity& identity, BatchOutcome outcome) {
  // Another operation's registration: it still runs and holds the gate.
  if (state.pending != identity) return;
  state.busy = false;
  state.pending.reset();
  // Loaded for another account or server since: the outcome is not theirs.
  if (state.loaded != identity) return;
  if (auto* error = std::get_if<std::string>(&outcome)) {
    state.message = std::move(*error);
  } else if (auto* job = std::get_if<Job>(&outcome)) {
    state.job = std::move(*job);
  }
}

}  // namespace tavn
