// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a pinyin preview is shown in the composition: its span texts joined, with an apostrophe
// between two neighbouring spans unless one of them is raw or a separator.
#include <string>
#include <string_view>

#include "engine_mgr/chinese_input.h"
#include "ime_core/base/result.h"

namespace tavn {

// Reads the preview JSON ({"keys":..,"spans":[{"start","end","kind","text"}..]}) into its shown text.
Result<std::string> preview_display_text(std::string_view preview_json);

// The shown text of the keys' preview with the handle's assets; chinese_preview_json's failures.
Result<std::string> chinese_preview_text(const ChineseInputHandle& handle, const std::string& keys,
                                         FuzzyMask fuzzy_mask, bool typo_correction);

}  // namespace tavn
