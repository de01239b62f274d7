// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window's three edits of a job, each a background operation: a new job of chosen documents,
// documents added to the loaded job, and every page read again for another language. An edit
// works on its own copy and writes the job file once, at the end, only when it completed.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/account_token.h"
#include "ocr/batch/batch_job.h"
#include "ocr/batch/batch_state.h"

namespace tavn {

struct NewJobRequest {
  std::vector<std::filesystem::path> paths;  // in the order chosen
  std::string language;
  std::string api_base;
  AccountIdentity login;
  BatchIdentity identity;  // the operation's
  std::shared_ptr<BatchHandle> handle;
};

struct AppendFilesRequest {
  Job job;  // a copy of the loaded job
  std::vector<std::filesystem::path> paths;
  AccountIdentity login;
  BatchIdentity identity;
  std::shared_ptr<BatchHandle> handle;
};

struct LanguageChangeRequest {
  Job job;  // a copy of the loaded job
  std::string language;
  AccountIdentity login;
  BatchIdentity identity;
  std::shared_ptr<BatchHandle> handle;
};

// Thread bodies: each ends with the job list brought in step and its outcome (the saved job, or
// the catalog key of why not) handed to finish_batch_operation.
void new_job_from_files(NewJobRequest request);
void append_files_to_job(AppendFilesRequest request);
void change_job_language(LanguageChangeRequest request);

}  // namespace tavn
