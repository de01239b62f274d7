// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a job is the signed-in account's, the test every edit of the job passes first; and the
// account itself (batch_ocr_account.h).
#include <optional>
#include <string>

#include "account/account_token.h"
#include "ime_core/base/result.h"
#include "ocr/batch/batch_job.h"
#include "ocr/batch/batch_state.h"
#include "ui/batch_ocr/batch_ocr_account.h"

namespace tavn {

// Whether the job is the one of this account on this API base: only such a job may be edited,
// extended or read again.
bool job_belongs_to(const Job& job, const std::string& api_base, const AccountIdentity& account);
bool job_belongs_to(const std::optional<Job>& job, const std::string& api_base, const AccountIdentity& account);

}  // namespace tavn
