// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text service's Chinese profile as the framework reports the active keyboard.
#include "sim/tip_profiles.h"

namespace tavn::tip::testing {

inline tsf::TF_INPUTPROCESSORPROFILE chinese_profile() { return sim::tavn_tip_chinese_profile(); }

}  // namespace tavn::tip::testing
