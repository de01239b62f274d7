// SPDX-License-Identifier: Apache-2.0
#pragma once
// One preserved key the service asks for: its id (at most 23 bytes), key and modifiers.
#include <cstdint>
#include <string>
#include <vector>

#include "json_value.h"

namespace tavn::tip {

inline constexpr std::size_t kPreservedKeyIdLimit = 23;

struct PreservedKeyBinding {
  std::string id;
  std::int32_t vk = 0;
  std::int32_t mods = 0;
  friend bool operator==(const PreservedKeyBinding&, const PreservedKeyBinding&) = default;
};

// The bindings of a "preserved" array: elements without a string "id" are skipped, longer ids cut.
std::vector<PreservedKeyBinding> read_preserved_keys(const json::Value& array);

}  // namespace tavn::tip
