// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Chinese input assets an engine previews with: held in the set-once cell of its Chinese
// data, derived from the engine's own lexicon the first time they are asked for, or installed
// from a checked blob before the engine is shared.
#include <memory>
#include <string>
#include <string_view>

#include "ime_core/base/bytes.h"
#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"
#include "ime_core/zh_input_preview/chinese_input_assets.h"

namespace tavn {

using SharedInputAssets = std::shared_ptr<const ChineseInputAssets>;

inline constexpr std::string_view kInputAssetsNeedChineseEngine = "Chinese input assets require a Chinese engine";
inline constexpr std::string_view kInputAssetsInstalledOnce = "Chinese input assets already installed";
inline constexpr std::string_view kInputAssetsParentMismatch = "Chinese input asset parent does not match the engine";
inline constexpr std::string_view kInputAssetsBaseChanged =
    "Chinese input base dependencies changed after the completed pack load";
inline constexpr std::string_view kInputAssetsTableMismatch = "Chinese input asset table does not match the engine";

// The installed assets, derived and installed first when the cell is empty. When several threads
// derive at once, the first store wins and every caller gets the stored value.
Result<SharedInputAssets> install_chinese_input_assets(const Engine& engine, const CancelFlag* cancel = nullptr);

// Checks a shipped asset blob against the engine's inventory and its lexicon's source identity,
// then sets the empty cell to it, so that the first query need not derive the assets. Fails with
// the check's text, kInputAssetsNeedChineseEngine, or kInputAssetsInstalledOnce when the cell is
// already set.
Result<void> install_chinese_input_asset_blob(const Engine& engine, ByteSpan blob);

// Releases the assets and gives the text of a cell found set while it was being filled.
std::string input_assets_installed_once(SharedInputAssets assets);

// A shipped asset blob read on its own, before any engine sees it: checked against the built-in
// syllable tables and bound to the lexicon its header names. Fails with the blob check's text.
Result<SharedInputAssets> load_input_asset_set(ByteSpan blob);

// Installs a loaded asset set into an engine that only the loader holds, replacing the syllable
// tables and the installed assets it had. Refused, with nothing changed, when the set was made for
// another lexicon, the engine is shared or not Chinese, the lexicon identity recorded at the pack
// load differs from the set's, or the set's syllable mapping or event support differs from the
// engine's.
Result<void> install_input_asset_set(const std::shared_ptr<const Engine>& engine, const SharedInputAssets& assets);

// Installs checked assets into an engine that is not yet shared: the engine takes the assets'
// inventory, and the cell drops what it held and takes the new assets.
Result<void> replace_chinese_input_assets(const std::shared_ptr<Engine>& engine, SharedInputAssets assets);

}  // namespace tavn
