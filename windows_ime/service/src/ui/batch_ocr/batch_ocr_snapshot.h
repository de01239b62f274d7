// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch state as the window shows it, copied under the state's lock.
#include "ocr/batch/batch_state.h"
#include "ui/batch_ocr/batch_ocr_view.h"

namespace tavn {

// Lets the state follow the signed-in account first; rows, notice and model readiness only for
// the current API base and account.
BatchOcrView build_batch_ocr_view(BatchHandle& handle);

}  // namespace tavn
