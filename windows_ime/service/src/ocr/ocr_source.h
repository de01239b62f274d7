// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which recognizer served the last successful recognition, for the offline status the settings
// program shows.
#include <cstdint>

namespace tavn {

struct OfflineRuntime;

enum class OcrSource : std::uint8_t { cloud, local };

// Under the runtime's lock, its last source becomes "cloud" or "local"; nothing else changes.
void ocr_source(OfflineRuntime& runtime, OcrSource source);

// ocr_source on the published runtime; nothing before start-up published one.
void record_ocr_source(OcrSource source);

}  // namespace tavn
