// SPDX-License-Identifier: Apache-2.0
#pragma once
// The threads that prepare pages with the document decoder, started for an import and never
// waited for.
#include <thread>

#include "ocr/batch/job_edits.h"

namespace tavn {

// False (nothing started) when the system refused the thread.
bool start_input_preparation(NewJobRequest request);
bool start_page_preparation(AppendFilesRequest request);

}  // namespace tavn
