// SPDX-License-Identifier: Apache-2.0
#pragma once
// Previews of Chinese key strings during realtime decoding, made against the engine's installed
// input assets (derived on first use).
#include <cstdint>
#include <optional>
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"
#include "ime_core/zh_composition/input_progress.h"

namespace tavn {

struct InputAssetsContext {
  const Engine& engine;
  std::optional<bool> typo_correction;  // absent: off
};

// An engine without Chinese data shows the keys unsegmented; otherwise the preview of the keys
// under the installed assets, or the error of getting them or of the preview.
Result<InputPreview> preview_with_input_assets(const InputAssetsContext& context, std::string_view keys,
                                               std::uint32_t layout, FuzzyMask fuzzy_mask,
                                               const CancelFlag* cancel = nullptr);

}  // namespace tavn
