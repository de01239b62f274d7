// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a raw Chinese key string reads as pinyin: the best reading through the syllable graph,
// scored by the syllable prior and the open-spelling scores, shown as input progress spans.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/pinyin/pinyin_types.h"
#include "ime_core/zh_composition/input_progress.h"
#include "ime_core/zh_input_preview/chinese_input_assets.h"

namespace tavn {

struct PreviewRequest {
  std::uint32_t layout = 0;  // a ChineseInputLayout; a value above 2 is refused
  FuzzyMask fuzzy_mask = 0;
  bool correction = false;  // typo correction on
};

// Edge penalties and the weight of a missing letter of an unfinished syllable.
inline constexpr double kFuzzyEdgePenalty = -1.05;
inline constexpr double kAbbreviatedEdgePenalty = -3.5;
inline constexpr double kTypoEdgePenalty = -4.5;
inline constexpr double kTranspositionEdgePenalty = -4.5;  // also a cross head; a cross tail costs nothing
inline constexpr double kMissingLetterWeight = -2.0;
inline constexpr double kSingleKeyMissingLetterWeight = -0.7;

Result<InputPreview> preview_chinese_input(const ChineseInputAssets& assets, std::string_view raw,
                                           const PreviewRequest& request, const CancelFlag* cancel);

// One line of JSON without spaces: {"keys":..,"spans":[{"start":..,"end":..,"kind":..,"text":..},..]}.
// Nothing when cancelled.
std::optional<std::string> input_preview_json(const InputPreview& preview, const CancelFlag* cancel);

}  // namespace tavn
