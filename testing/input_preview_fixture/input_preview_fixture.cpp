// SPDX-License-Identifier: Apache-2.0
#include "input_preview_fixture/input_preview_fixture.h"

#include <memory>

namespace tavn::testdata {

// Builds input assets from a fresh syllable inventory and three numbers, without a lexicon. Each
// canonical prefix in the inventory's first open-prefix table gets a single score entry.
ChineseInputAssets flat_input_assets(double syllable_prior, double open_prior, std::uint64_t open_missing) {
  ChineseInputAssets assets;
  auto inventory = std::make_shared<const SyllableInventory>(build_syllable_inventory());
  assets.syllable_prior.assign(inventory->syllables.size(), syllable_prior);
  for (const auto& [typed, canonical_prefixes] : inventory->open_prefixes[0]) {
    for (const std::string& prefix : canonical_prefixes) {
      // Assigning, rather than appending, keeps one entry for a prefix met twice.
      assets.open_spelling_scores[prefix] = {{open_prior, open_missing}};
    }
  }
  assets.inventory = std::move(inventory);
  return assets;
}

}  // namespace tavn::testdata
