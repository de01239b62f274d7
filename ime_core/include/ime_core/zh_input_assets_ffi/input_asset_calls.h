// SPDX-License-Identifier: Apache-2.0
#pragma once
// The call surface's calls on Chinese input assets, made without an owner: loading a shipped asset
// set into a handle, installing it into a freshly loaded Chinese engine before the engine is
// shared, and previewing a key string as pinyin. Failures leave their text in the calling thread's
// last error.
#include <cstdint>
#include <optional>
#include <string>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/pinyin_types.h"
#include "ime_core/zh_input_assets/input_assets_install.h"

namespace tavn {

inline constexpr std::string_view kNullAssetOrEngine = "null Chinese input/engine handle";
inline constexpr std::string_view kInvalidCompositionRequest = "invalid Chinese input composition request";

// One shared reference to a loaded asset set; the engine manager keeps it in its Chinese input slot.
struct ChineseInputAssetHandle {
  SharedInputAssets assets;
};

// A NUL-terminated UTF-8 path or key string: "null input asset path/key" for a null pointer,
// "invalid UTF-8 input asset path/key" for bytes that are not UTF-8.
std::optional<std::string> asset_path_arg(const char* text);

// Reads and checks the asset file at the path into a new handle in the empty slot; 0, or -1 with
// the slot, path, file or check text.
std::int32_t load_chinese_input_assets(const char* path, ChineseInputAssetHandle** out_slot) noexcept;
// A null slot or an empty one is ignored.
void free_input_asset_handle(ChineseInputAssetHandle** slot) noexcept;

// 1 when the handle's set was installed into the engine, 0 with the reason otherwise. The engine
// manager calls it on the load thread while it is the engine's only holder; the handle stays its.
std::int32_t install_chinese_assets(const ChineseInputAssetHandle* assets, EngineHandle* engine) noexcept;

// The input-preview JSON of the keys as a text result (released with free_extern_string), or null.
// The last argument switches typo correction on (1) or off (0).
char* chinese_input_preview(const ChineseInputAssetHandle* assets, const char* keys, std::uint32_t layout,
                            FuzzyMask fuzzy_mask, std::uint32_t typo_correction) noexcept;

}  // namespace tavn
