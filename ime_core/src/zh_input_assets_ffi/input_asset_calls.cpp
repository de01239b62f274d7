// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_assets_ffi/input_asset_calls.h"

#include <memory>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner/owner_error.h"
#include "ime_core/engine_owner_ffi/call_arguments.h"
#include "ime_core/platform/mapped_file.h"
#include "ime_core/zh_input_preview/input_preview.h"

namespace tavn {

// Wraps loading, installing and previewing input assets in functions that take raw pointers and
// report failure by a return value, with the message left in set_engine_last_error. asset_path_arg
// screens both file paths and key strings; it sets the message itself, so its callers just return
// when it yields nothing. A handle made by load_chinese_input_assets can be installed or used for
// previews, and is ended by free_input_asset_handle.
std::optional<std::string> asset_path_arg(const char* text) {
  if (text == nullptr) {
    set_engine_last_error("null input asset path/key");
    return std::nullopt;
  }
  std::string read(text);
  if (!is_valid_utf8(read)) {
    set_engine_last_error("invalid UTF-8 input asset path/key");
    return std::nullopt;
  }
  return read;
}

std::int32_t load_chinese_input_assets(const char* path, ChineseInputAssetHandle** out_slot) noexcept {
  if (!check_output_slot(out_slot)) return kCallInvalidArgument;
  std::optional<std::string> file_path = asset_path_arg(path);
  if (!file_path) return kCallInvalidArgument;
  auto file = MappedFile::open(*file_path);
  if (!file) {
    set_engine_last_error(*file_path + ": " + file.error().message());
    return kCallInvalidArgument;
  }
  // The assets hold decoded copies of the prior and the parent and do not point into the mapped
  // bytes, so the file need not outlive this call.
  auto assets = load_input_asset_set(file->bytes());
  if (!assets) {
    set_engine_last_error(std::move(assets.error()));
    return kCallInvalidArgument;
  }
  *out_slot = new ChineseInputAssetHandle{std::move(*assets)};
  return kCallOk;
}

// Takes the address of the caller's pointer so that it can be cleared: a second call through the
// same slot does nothing. An engine that received the assets keeps its own shared reference.
void free_input_asset_handle(ChineseInputAssetHandle** slot) noexcept {
  if (slot == nullptr || *slot == nullptr) return;
  delete *slot;
  *slot = nullptr;
}

// Returns 1 on success and 0 on failure, not the codes used by load_chinese_input_assets. The
// handle stays usable afterwards because the set is shared and not moved out.
std::int32_t install_chinese_assets(const ChineseInputAssetHandle* assets, EngineHandle* engine) noexcept {
  if (assets == nullptr || !assets->assets || engine == nullptr || !engine->engine) {
    set_engine_last_error(std::string(kNullAssetOrEngine));
    return 0;
  }
  if (auto installed = install_input_asset_set(engine->engine, assets->assets); !installed) {
    set_engine_last_error(std::move(installed.error()));
    return 0;
  }
  return 1;
}

// Needs no engine, since the handle's assets carry their own inventory. The numeric arguments are
// range-checked before the key text is read.
char* chinese_input_preview(const ChineseInputAssetHandle* assets, const char* keys, std::uint32_t layout,
                            FuzzyMask fuzzy_mask, std::uint32_t typo_correction) noexcept {
  if (typo_correction > 1 || layout > 2 || assets == nullptr || !assets->assets) {
    set_engine_last_error(std::string(kInvalidCompositionRequest));
    return nullptr;
  }
  std::optional<std::string> key_text = asset_path_arg(keys);
  if (!key_text) return nullptr;
  const PreviewRequest request{layout, fuzzy_mask, typo_correction == 1};
  auto preview = preview_chinese_input(*assets->assets, *key_text, request, nullptr);
  if (!preview) {
    set_engine_last_error(std::move(preview.error()));
    return nullptr;
  }
  // Without a cancel flag the JSON is always written.
  return make_extern_string(input_preview_json(*preview, nullptr).value_or(std::string()));
}

}  // namespace tavn
