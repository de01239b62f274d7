// SPDX-License-Identifier: Apache-2.0
#pragma once
// The query options of a loaded engine, as the engine manager applies them from the recall
// settings at start-up and on every settings reload.
#include <cstdint>

#include "ime_core/engine/engine_handle.h"

namespace tavn {

// The recency-cache weight every loaded engine queries with.
inline constexpr double kRecencyCacheWeight = 0.15;

// Option i of the handle becomes bit i of option_bits (bits 10 and up are ignored); the layer
// takes the incognito flag copy on write, so queries holding the old layer keep it.
void set_engine_options(EngineHandle& handle, std::uint32_t option_bits, bool phrase_in_complete, bool incognito);

}  // namespace tavn
