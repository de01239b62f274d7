// SPDX-License-Identifier: Apache-2.0
#pragma once
// The threads the job operations start: unnamed, of the default stack size, never joined. A
// thread the system refuses must not leave the start gate held, or every later command would be
// answered "batch_ocr.recognizing" until the service restarts.
#include <functional>

#include "ocr/batch/batch_state.h"
#include "ui/batch_ocr/preview_thread.h"

namespace tavn {

// What the operations start their threads with: start_detached_thread, or what a test put there.
DetachedThreadStart& batch_operation_thread_start();

// Starts body for the operation that holds the gate as identity. Refused: the gate is released
// with "batch_ocr.failed" as the operation's outcome and false is answered.
bool start_batch_thread(BatchHandle& handle, const BatchIdentity& identity, std::function<void()> body);

}  // namespace tavn
