// SPDX-License-Identifier: Apache-2.0
// Starting recognition: the run works on its own copy of the job, on a thread of its own.
#include <algorithm>
#include <string>
#include <utility>

#include "ocr/batch/batch_run.h"
#include "ui/batch_ocr/batch_account_check.h"
#include "ui/batch_ocr/batch_ocr_job_operations.h"
#include "ui/batch_ocr/batch_operation_thread.h"

namespace tavn {
namespace {

inline constexpr std::string_view kAccountChanged = "batch_ocr.account_changed";
inline constexpr std::string_view kChoose = "batch_ocr.choose";
inline constexpr std::string_view kChoosePages = "batch_ocr.choose_pages";

bool has_work(const Job& job) {
  return std::ranges::any_of(job.pages, [](const Page& page) { return page.included && page.state != PageState::Done; });
}

}  // namespace

Result<void> start_recognition(const std::shared_ptr<BatchHandle>& handle) {
  (void)load_job_list(*handle);
  Result<AccountIdentity> account = require_batch_account(*handle);
  if (!account) return std::unexpected(std::move(account.error()));
  const BatchIdentity current{current_batch_identity(*handle->context).api_base, *account};
  Job job;
  {
    auto guard = handle->state->lock();
    if (!guard) return std::unexpected(std::string(kBatchFailed));
    const BatchState& state = **guard;
    if (state.loaded != current) return std::unexpected(std::string(kAccountChanged));
    if (state.busy) return std::unexpected(std::string(kBatchRecognizing));
    if (!state.job) return std::unexpected(std::string(kChoose));
    job = clone_job(*state.job);
  }
  if (!job_belongs_to(job, current.api_base, *account)) return std::unexpected(std::string(kAccountChanged));
  if (!has_work(job)) return std::unexpected(std::string(kChoosePages));
  Result<BatchIdentity> gate = start_batch_operation(*handle);
  if (!gate) return std::unexpected(std::move(gate.error()));
  RunRequest request{std::move(job), *account, *gate, handle};
  if (!start_batch_thread(*handle, *gate, [request = std::move(request)]() mutable {
        run_batch_ocr_thread(std::move(request));
      })) {
    return std::unexpected(std::string(kBatchFailed));
  }
  return {};
}

}  // namespace tavn
