#include "ime_core/zh_input_assets/input_assets_install.h"

#include "ime_core/zh_input_assets/input_asset_blob.h"
#include "ime_core/zh_input_preview/syllable_prior.h"

namespace tavn {

Result<SharedInputAssets> install_chinese_input_assets(const Engine& engine, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail("cancelled");
  if (!engine.chinese || !engine.chinese->inventory) return fail(std::string(kInputAssetsNeedChineseEngine));
  ChineseEngineData& chinese = *engine.chinese;
  if (SharedInputAssets current = chinese.input_assets.load()) return current;

  auto prior = derive_syllable_prior(engine, cancel);
  if (!prior) return std::unexpected(std::move(prior.error()));
  auto loaded = load_syllable_prior(chinese.inventory, std::move(*prior), cancel);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  loaded->parent = chinese.source_identity;
  if (is_cancelled(cancel)) return fail("cancelled");

  SharedInputAssets made = std::make_shared<const ChineseInputAssets>(std::move(*loaded));
  SharedInputAssets stored;  // null: store only into an empty cell
  if (chinese.input_assets.compare_exchange_strong(stored, made)) return made;
  return stored;  // another thread's assets won
}

Result<void> install_chinese_input_asset_blob(const Engine& engine, ByteSpan blob) {
  if (!engine.chinese || !engine.chinese->inventory) return fail(std::string(kInputAssetsNeedChineseEngine));
  ChineseEngineData& chinese = *engine.chinese;
  // A lexicon without a source identity gives the all-zero parent, which the check refuses.
  const InputAssetParent parent = chinese.source_identity.value_or(InputAssetParent{});
  auto checked = check_chinese_input_asset(blob, parent, chinese.inventory);
  if (!checked) return std::unexpected(std::move(checked.error()));
  SharedInputAssets made = std::make_shared<const ChineseInputAssets>(std::move(*checked));
  SharedInputAssets stored;
  if (!chinese.input_assets.compare_exchange_strong(stored, made)) return fail(input_assets_installed_once(std::move(made)));
  return {};
}

std::string input_assets_installed_once(SharedInputAssets assets) {
  assets.reset();
  return std::string(kInputAssetsInstalledOnce);
}

Result<void> replace_chinese_input_assets(const std::shared_ptr<Engine>& engine, SharedInputAssets assets) {
  auto writable = engine_for_writing(engine);
  if (!writable) return std::unexpected(std::move(writable.error()));
  Engine& target = **writable;
  if (!target.chinese) return fail(std::string(kInputAssetsNeedChineseEngine));
  target.chinese->inventory = assets->inventory;
  target.chinese->input_assets.store(nullptr);
  SharedInputAssets stored;
  if (!target.chinese->input_assets.compare_exchange_strong(stored, assets)) {
    return fail(input_assets_installed_once(std::move(assets)));
  }
  return {};
}

}  // namespace tavn
