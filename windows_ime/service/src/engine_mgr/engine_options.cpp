// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/engine_options.h"

#include "ime_core/engine/user_layer.h"

namespace tavn {

void set_engine_options(EngineHandle& handle, std::uint32_t option_bits, bool phrase_in_complete, bool incognito) {
  for (std::size_t i = 0; i < kEngineOptionCount; ++i) handle.options[i] = ((option_bits >> i) & 1u) != 0;
  handle.phrase_in_complete = phrase_in_complete ? 1 : 0;
  handle.cache_weight = kRecencyCacheWeight;
  if (!handle.layer || handle.layer->incognito != incognito) engine_layer_make_mut(handle.layer).incognito = incognito;
}

}  // namespace tavn
