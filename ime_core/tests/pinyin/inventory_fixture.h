// SPDX-License-Identifier: Apache-2.0
#pragma once
// One inventory for all tests of a program: it is immutable, and building it per test is slow.
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn::testing_support {

inline const SyllableInventory& shared_inventory() {
  static const SyllableInventory inventory = build_syllable_inventory();
  return inventory;
}

}  // namespace tavn::testing_support
