// SPDX-License-Identifier: Apache-2.0
#pragma once
// Digests that identify what a syllable inventory means, so that data built against another
// syllable mapping or another spelling table is recognised: the syllable list with the letter key
// map, and every spelling with the three keyboard layouts.
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {

// "Tavn/LexicalSyllableMapping/1": the syllables and the layout-0 key map in text order.
Sha256Digest syllable_mapping_fingerprint(const SyllableInventory& inventory);

// "Tavn/OrdinaryInputEventSupport/1": every spelling and the letter tables of the three layouts.
Sha256Digest input_event_support_fingerprint(const SyllableInventory& inventory);

}  // namespace tavn
