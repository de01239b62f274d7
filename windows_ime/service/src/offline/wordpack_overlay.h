#pragma once
// Taking a word pack or the hot-word list out of a loaded engine: the overlays of that name are
// dropped, and the call returns once the engine's model writer has done so.
#include <string_view>

namespace tavn {

struct NativeEngine;

// Removes every overlay called name (a pack id, or "hotwords"); a name the engine does not hold
// changes nothing. Failures are only logged, to the engine's log.
void remove_overlay(NativeEngine& engine, std::string_view name);

}  // namespace tavn
