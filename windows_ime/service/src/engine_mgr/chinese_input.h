// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Chinese input assets a zh session previews its keys with, bound to the pack folder they came
// from: once that folder is replaced (a reinstallation moves a new one into place) or the assets
// are released, the handle is no longer current and sessions must adopt a new one.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ime_core/base/result.h"
#include "ime_core/zh_input_assets_ffi/input_asset_calls.h"
#include "pack_install/install_ledger.h"
#include "platform/file_identity.h"

namespace tavn {

inline constexpr std::string_view kInputGenerationChanged = "input_generation_changed";

struct InputAssetsRelease {
  void operator()(ChineseInputAssetHandle* handle) const { free_input_asset_handle(&handle); }
};
using InputAssetsPtr = std::unique_ptr<ChineseInputAssetHandle, InputAssetsRelease>;

struct ChineseInputHandle {
  std::filesystem::path pack_dir;
  FileIdentity identity;  // of pack_dir when the pack was loaded
  std::uint64_t input_generation = 0;
  Ledger ledger;

  mutable std::mutex assets_mutex;
  InputAssetsPtr assets;  // empty once released
};

// The next input generation: 1 first, one more for every handle made; none once exhausted.
std::optional<std::uint64_t> next_input_generation();
// The counter behind next_input_generation, for tests that exhaust it.
std::atomic<std::uint64_t>& input_generation_counter();

// "打开词包代次失败：{}" or "读取词包代次失败：{}" with the OS text when the identity cannot be read.
Result<FileIdentity> file_identity(const std::filesystem::path& path);

void release_input_assets(ChineseInputHandle& handle);

// Whether the handle still holds its assets and the folder at its path is the one it was made from.
bool input_generation_current(const ChineseInputHandle& handle);

// While one is open on a thread, the folder of a handle is read once: a request asks whether the
// pack is still the same several times, and one answer serves them all, as if a replacement came
// just after the request.
class PackIdentityScope {
 public:
  PackIdentityScope();
  ~PackIdentityScope();
  PackIdentityScope(const PackIdentityScope&) = delete;
  PackIdentityScope& operator=(const PackIdentityScope&) = delete;
};

// The preview JSON of keys, made under the handle's mutex while the handle is current;
// "input_generation_changed" when it is not, the call surface's text when the preview fails.
Result<std::string> chinese_preview_json(const ChineseInputHandle& handle, const std::string& keys,
                                         FuzzyMask fuzzy_mask, bool typo_correction);

}  // namespace tavn
