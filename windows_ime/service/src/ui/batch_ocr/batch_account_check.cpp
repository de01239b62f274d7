// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_account_check.h"

namespace tavn {

// Both the user id and the API base must match, so an equal id on another base is refused.
bool job_belongs_to(const Job& job, const std::string& api_base, const AccountIdentity& account) {
  return job.account_id == account.user_id && job.api_base == api_base;
}

// No job at all belongs to nobody.
bool job_belongs_to(const std::optional<Job>& job, const std::string& api_base, const AccountIdentity& account) {
  return job && job_belongs_to(*job, api_base, account);
}

}  // namespace tavn
