// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_assets/input_assets_install.h"

#include <algorithm>

#include "ime_core/pinyin/syllable_fingerprints.h"
#include "ime_core/zh_input_assets/input_asset_blob.h"
#include "ime_core/zh_input_preview/syllable_prior.h"

namespace tavn {
namespace {

// Built once: every loaded set shares it, as do the engines they are installed into.
const std::shared_ptr<const SyllableInventory>& builtin_inventory() {
  // A function-local static is initialised once even when several threads make the first call
  // together; later calls hand out the same object.
  static const auto inventory = std::make_shared<const SyllableInventory>(build_syllable_inventory());
  return inventory;
}

// Equal pointers settle the question without computing fingerprints. Two separately built
// inventories still match when both fingerprints agree, while a null on either side is a mismatch,
// even null against null.
bool same_tables(const SyllableInventory* current, const SyllableInventory* offered) {
  if (current == nullptr || offered == nullptr) return false;
  if (current == offered) return true;
  return syllable_mapping_fingerprint(*current) == syllable_mapping_fingerprint(*offered) &&
         input_event_support_fingerprint(*current) == input_event_support_fingerprint(*offered);
}

// The engine is unshared here, so nothing reads the cell while it changes.
void put_input_assets(ChineseEngineData& chinese, SharedInputAssets assets) {
  // The inventory is copied before assets is moved from; in the other order this line would read
  // through an emptied pointer.
  chinese.inventory = assets->inventory;
  chinese.input_assets.store(std::move(assets));
}

}  // namespace

// Returns the set already in the engine's cell, or derives one from the engine's own lexicon and
// publishes it. Several threads may derive at the same time, but one result gets into the empty
// cell and the others return that one in place of their own.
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
  // Nothing has been stored up to this point, so a call cancelled here or earlier leaves the cell
  // as it found it.
  if (is_cancelled(cancel)) return fail("cancelled");

  SharedInputAssets made = std::make_shared<const ChineseInputAssets>(std::move(*loaded));
  SharedInputAssets stored;  // null: store only into an empty cell
  // On failure the exchange writes the cell's present value into stored, which is why stored can
  // be returned below.
  if (chinese.input_assets.compare_exchange_strong(stored, made)) return made;
  return stored;  // another thread's assets won
}

// Checks the blob against the engine's own inventory and identity, then fills the cell if it is
// empty. Unlike install_chinese_input_assets, it reports an error when a set is already there.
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

// Takes the refused set by value, so the reference moved in by the caller is released before the
// message is built.
std::string input_assets_installed_once(SharedInputAssets assets) {
  assets.reset();
  return std::string(kInputAssetsInstalledOnce);
}

// Loads a blob without an engine. The parent is read from the blob itself, so the parent test in
// the check can fail here only for an all-zero one; install_input_asset_set later compares it with
// the engine's identity.
Result<SharedInputAssets> load_input_asset_set(ByteSpan blob) {
  // The blob names its own parent; whether that is the engine's is the installation's question.
  InputAssetParent parent{};
  // The copy needs its own length test because the check that refuses a wrong length runs after
  // it. A blob of another size keeps the zero parent and is refused for its length.
  if (blob.size() == kInputAssetBlobSize) {
    std::copy_n(blob.begin() + input_asset_field::kParent, parent.size(), parent.begin());
  }
  auto checked = check_chinese_input_asset(blob, parent, builtin_inventory());
  if (!checked) return std::unexpected(std::move(checked.error()));
  return std::make_shared<const ChineseInputAssets>(std::move(*checked));
}

// Installs a loaded set after matching its parent with both the lexicon's and the Chinese data's
// identity, and its tables with the engine's. A set already in the cell is overwritten, since
// put_input_assets stores without looking at the old value.
Result<void> install_input_asset_set(const std::shared_ptr<const Engine>& engine, const SharedInputAssets& assets) {
  const auto& identity = engine->lexicon.source_identity;
  if (!assets->parent || !identity || *assets->parent != *identity) {
    return fail(std::string(kInputAssetsParentMismatch));
  }
  // A count of one means the caller's pointer is the sole owner. put_input_assets relies on this,
  // as it replaces the plain inventory pointer along with the cell.
  if (engine.use_count() != 1) return fail(std::string(kEngineSharedError));
  if (!engine->chinese) return fail(std::string(kInputAssetsNeedChineseEngine));
  ChineseEngineData& chinese = *engine->chinese;
  if (!chinese.source_identity || *chinese.source_identity != *assets->parent) {
    return fail(std::string(kInputAssetsBaseChanged));
  }
  // The set may carry its own inventory object, so the tables are compared by content when the
  // pointers differ.
  if (!same_tables(chinese.inventory.get(), assets->inventory.get())) {
    return fail(std::string(kInputAssetsTableMismatch));
  }
  put_input_assets(chinese, assets);
  return {};
}

// Compares neither parent nor tables, unlike install_input_asset_set, so the assets must already
// fit the engine. engine_for_writing decides whether the engine may be changed at all.
Result<void> replace_chinese_input_assets(const std::shared_ptr<Engine>& engine, SharedInputAssets assets) {
  auto writable = engine_for_writing(engine);
  if (!writable) return std::unexpected(std::move(writable.error()));
  Engine& target = **writable;
  if (!target.chinese) return fail(std::string(kInputAssetsNeedChineseEngine));
  put_input_assets(*target.chinese, std::move(assets));
  return {};
}

}  // namespace tavn
