// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a keyboard profile is this input method's: the text service registers one profile for
// each of its languages, and the status bar shows while any of them is the active one.
#include "platform/window_system/input_profile.h"

namespace tavn {

// True exactly for an input-processor profile with the text service's CLSID and one of its
// registered (language, profile GUID) pairs. GUIDs compare as GUIDs, whatever their letter case.
bool is_own_input_profile(const InputProfile& profile);

}  // namespace tavn
