// SPDX-License-Identifier: Apache-2.0
#include "preserved_key_binding.h"

namespace tavn::tip {

std::vector<PreservedKeyBinding> read_preserved_keys(const json::Value& array) {
  std::vector<PreservedKeyBinding> bindings;
  if (array.kind != json::ValueKind::Array) return bindings;
  for (const json::ValuePtr& item : array.items) {
    PreservedKeyBinding binding;
    if (!item || !item->GetString("id", binding.id)) continue;
    if (binding.id.size() > kPreservedKeyIdLimit) binding.id.resize(kPreservedKeyIdLimit);
    binding.vk = json::saturate_to_i32(item->GetNumber("vk", 0));
    binding.mods = json::saturate_to_i32(item->GetNumber("mods", 0));
    bindings.push_back(std::move(binding));
  }
  return bindings;
}

}  // namespace tavn::tip
