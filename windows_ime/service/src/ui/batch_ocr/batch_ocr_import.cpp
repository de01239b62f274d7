// SPDX-License-Identifier: Apache-2.0
// Importing documents: into the loaded job of the signed-in account, or as a new job.
#include <string>
#include <utility>

#include "ocr/batch/job_edits.h"
#include "ui/batch_ocr/batch_account_check.h"
#include "ui/batch_ocr/batch_ocr_job_operations.h"
#include "ui/batch_ocr/batch_ocr_preparation.h"
#include "ui/batch_ocr/batch_recognition_languages.h"

namespace tavn {
namespace {

// Decides under the state lock whether the paths extend the loaded job or start a new one, then
// hands them to page or input preparation. Both ways load the job list, require an account and
// pass start_batch_operation before the request is made, and the request carries the identity
// which that gate answered. The lock is released before either helper runs, so the way to a new
// job checks the state a second time.
inline constexpr std::string_view kAccountChanged = "batch_ocr.account_changed";

Result<void> add_to_job(const std::shared_ptr<BatchHandle>& handle, Job job, std::vector<std::filesystem::path> paths,
                        const AccountIdentity& account) {
  Result<BatchIdentity> gate = start_batch_operation(*handle);
  if (!gate) return std::unexpected(std::move(gate.error()));
  if (!start_page_preparation(AppendFilesRequest{std::move(job), std::move(paths), account, *gate, handle})) {
    return std::unexpected(std::string(kBatchFailed));
  }
  return {};
}

Result<void> make_new_job(const std::shared_ptr<BatchHandle>& handle, std::vector<std::filesystem::path> paths,
                          std::string language) {
  // The account may have changed while the state was unlocked: take it afresh.
  (void)load_job_list(*handle);
  Result<AccountIdentity> account = require_batch_account(*handle);
  if (!account) return std::unexpected(std::move(account.error()));
  const BatchIdentity current{current_batch_identity(*handle->context).api_base, *account};
  // The code comes from the former job or the state, not from a fresh choice, so it is tested
  // before it enters the request.
  if (!is_recognition_language(language)) return std::unexpected(std::string(kBatchLanguageKey));
  {
    auto guard = handle->state->lock();
    if (!guard) return std::unexpected(std::string(kBatchFailed));
    const BatchState& state = **guard;
    // The state must still be loaded for exactly this api_base and account, and the operation
    // still current; otherwise the import ends before a gate is passed.
    if (state.loaded != current || !operation_still_current(*handle, current)) {
      return std::unexpected(std::string(kAccountChanged));
    }
    // Tested once already in import_batch_ocr_paths, but another operation may have begun since
    // that lock was released.
    if (state.busy) return std::unexpected(std::string(kBatchRecognizing));
  }
  Result<BatchIdentity> gate = start_batch_operation(*handle);
  if (!gate) return std::unexpected(std::move(gate.error()));
  if (!start_input_preparation(
          NewJobRequest{std::move(paths), std::move(language), current.api_base, *account, *gate, handle})) {
    return std::unexpected(std::string(kBatchFailed));
  }
  return {};
}

}  // namespace

Result<void> import_batch_ocr_paths(const std::shared_ptr<BatchHandle>& handle,
                                    std::vector<std::filesystem::path> paths) {
  (void)load_job_list(*handle);
  const std::string api_base = current_batch_identity(*handle->context).api_base;
  Result<AccountIdentity> account = require_batch_account(*handle);
  if (!account) return std::unexpected(std::move(account.error()));
  std::optional<Job> loaded;
  std::string language;
  {
    auto guard = handle->state->lock();
    if (!guard) return std::unexpected(std::string(kBatchFailed));
    const BatchState& state = **guard;
    if (state.busy) return std::unexpected(std::string(kBatchRecognizing));
    if (job_belongs_to(state.job, api_base, *account)) {
      // A copy, because add_to_job runs after the guard is gone and moves the job into its
      // request.
      loaded = clone_job(*state.job);
    } else {
      // No job, or one of another api_base or account: only its language carries over, not its
      // pages.
      language = state.job ? state.job->language : state.language;
    }
  }
  if (loaded) return add_to_job(handle, std::move(*loaded), std::move(paths), *account);
  return make_new_job(handle, std::move(paths), std::move(language));
}

}  // namespace tavn
