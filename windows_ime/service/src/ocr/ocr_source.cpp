// SPDX-License-Identifier: Apache-2.0
#include "ocr/ocr_source.h"

#include "net/result_source.h"
#include "offline/runtime.h"

namespace tavn {

// Overwrites the runtime's last source while the lock object is held to the end of the function,
// so the latest successful recognition wins.
void ocr_source(OfflineRuntime& runtime, OcrSource source) {
  const auto held = lock_offline_state(runtime);
  runtime.last_source = source == OcrSource::cloud ? kCloudSource : kLocalSource;
}

void record_ocr_source(OcrSource source) {
  // The shared pointer keeps the runtime alive during the write.
  if (const std::shared_ptr<OfflineRuntime> runtime = published_offline_runtime()) ocr_source(*runtime, source);
}

}  // namespace tavn
