// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_assets/input_assets_preview.h"

#include "ime_core/zh_input_assets/input_assets_install.h"
#include "ime_core/zh_input_preview/input_preview.h"

namespace tavn {

// Previews typed keys with the engine's input assets, which install_chinese_input_assets derives
// when the engine holds none and returns as they are otherwise. Without Chinese engine data it
// passes an empty segment list to check_input_progress, and an unset typo_correction counts as
// off.
Result<InputPreview> preview_with_input_assets(const InputAssetsContext& context, std::string_view keys,
                                               std::uint32_t layout, FuzzyMask fuzzy_mask, const CancelFlag* cancel) {
  if (!context.engine.chinese) return check_input_progress(keys, std::span<const InputSegment>(), cancel);
  auto assets = install_chinese_input_assets(context.engine, cancel);
  if (!assets) return std::unexpected(std::move(assets.error()));
  const PreviewRequest request{layout, fuzzy_mask, context.typo_correction.value_or(false)};
  return preview_chinese_input(**assets, keys, request, cancel);
}

}  // namespace tavn
