// SPDX-License-Identifier: Apache-2.0
// Changing the recognition language: the loaded job is read again in the new language on a
// thread of its own; without one the state only remembers the language for the next job.
#include <string>
#include <utility>

#include "ocr/batch/job_edits.h"
#include "ui/batch_ocr/batch_account_check.h"
#include "ui/batch_ocr/batch_ocr_job_operations.h"
#include "ui/batch_ocr/batch_operation_thread.h"
#include "ui/batch_ocr/batch_recognition_languages.h"

namespace tavn {

Result<void> batch_ocr_language_picker(const std::shared_ptr<BatchHandle>& handle, std::string_view code) {
  (void)load_job_list(*handle);
  Result<AccountIdentity> account = require_batch_account(*handle);
  if (!account) return std::unexpected(std::move(account.error()));
  const std::string api_base = current_batch_identity(*handle->context).api_base;
  if (!is_recognition_language(code)) return std::unexpected(std::string(kBatchLanguageKey));
  std::optional<Job> job;
  {
    auto guard = handle->state->lock();
    if (!guard) return std::unexpected(std::string(kBatchFailed));
    BatchState& state = **guard;
    if (state.busy) return std::unexpected(std::string(kBatchRecognizing));
    if (!job_belongs_to(state.job, api_base, *account)) {
      state.language = std::string(code);
      state.message.clear();
      return {};
    }
    job = clone_job(*state.job);
  }
  Result<BatchIdentity> gate = start_batch_operation(*handle);
  if (!gate) return std::unexpected(std::move(gate.error()));
  LanguageChangeRequest request{std::move(*job), std::string(code), *account, *gate, handle};
  if (!start_batch_thread(*handle, *gate, [request = std::move(request)]() mutable {
        change_job_language(std::move(request));
      })) {
    return std::unexpected(std::string(kBatchFailed));
  }
  return {};
}

}  // namespace tavn
