// SPDX-License-Identifier: Apache-2.0
#pragma once
// The last building step of the syllable inventory: the typo and transposition tables.
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn {

// Needs the inventory's key_syllables already built.
void build_typo_tables(SyllableInventory& inventory);

}  // namespace tavn
