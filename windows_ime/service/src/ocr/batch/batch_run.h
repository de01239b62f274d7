// SPDX-License-Identifier: Apache-2.0
#pragma once
// The recognition run: the job's pages in list order, each rendered by the decoder and read by
// the local kit, every change saved and shown before the run goes on.
#include <memory>
#include <string_view>

#include "account/account_token.h"
#include "ime_core/base/result.h"
#include "ocr/batch/batch_job.h"
#include "ocr/batch/batch_state.h"

namespace tavn {

inline constexpr std::string_view kBatchNeedsModel = "batch_ocr.needs_model";

struct RunRequest {
  Job job;  // the run's own copy
  AccountIdentity login;
  BatchIdentity identity;  // the operation's, as start_batch_operation answered it
  std::shared_ptr<BatchHandle> handle;
};

// The run's thread: the run, the job list brought in step, and the outcome applied.
void run_batch_ocr_thread(RunRequest request);

// Works off the job's included pages that are not Done. Success also when a stop, a sign-out or a
// change of account or API base ended it early; else the catalog key that the window shows.
Result<void> run_batch_ocr_job(BatchHandle& handle, Job& job, const AccountIdentity& login);

// Saves the job, then shows it in the window when the window still shows the job list of the
// running operation's identity and that is the job's account and API base.
Result<void> save_and_publish_job(BatchHandle& handle, const Job& job);

}  // namespace tavn
