// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_preparation.h"

#include <utility>

#include "ui/batch_ocr/batch_operation_thread.h"

namespace tavn {

// Starts the two import jobs, a new job from files or files appended to a job, each on a thread
// that takes its whole request by move.
bool start_input_preparation(NewJobRequest request) {
  // The request moves into the thread: keep what a refusal needs.
  const std::shared_ptr<BatchHandle> handle = request.handle;
  const BatchIdentity identity = request.identity;
  // Handle and identity are passed from the copies, as building the lambda empties request.
  return start_batch_thread(*handle, identity,
                            [request = std::move(request)]() mutable { new_job_from_files(std::move(request)); });
}

bool start_page_preparation(AppendFilesRequest request) {
  const std::shared_ptr<BatchHandle> handle = request.handle;
  const BatchIdentity identity = request.identity;
  // The lambda is mutable so that its captured request can be moved on, not copied.
  return start_batch_thread(*handle, identity,
                            [request = std::move(request)]() mutable { append_files_to_job(std::move(request)); });
}

}  // namespace tavn
