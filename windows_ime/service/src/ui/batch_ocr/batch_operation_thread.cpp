// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_operation_thread.h"

#include <string>
#include <utility>

namespace tavn {

DetachedThreadStart& batch_operation_thread_start() {
  static DetachedThreadStart start = start_detached_thread;
  return start;
}

bool start_batch_thread(BatchHandle& handle, const BatchIdentity& identity, std::function<void()> body) {
  if (batch_operation_thread_start()(std::move(body))) return true;
  auto guard = handle.state->lock();
  // A broken lock: the next start_batch_operation reports it.
  if (guard) finish_batch_operation(**guard, identity, std::string(kBatchFailed));
  return false;
}

}  // namespace tavn
