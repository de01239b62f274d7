// SPDX-License-Identifier: Apache-2.0
#pragma once
// TavnTip's Chinese keyboard profile as the framework reports it active, for the host's programs,
// tests and benchmarks that type through it.
#include "src/tip_ids.h"
#include "tip/tsf/profiles.h"
#include "tip/tsf/tsf_guids.h"

namespace tavn::sim {

inline tsf::TF_INPUTPROCESSORPROFILE tavn_tip_chinese_profile() {
  tsf::TF_INPUTPROCESSORPROFILE profile;
  profile.dwProfileType = tsf::TF_PROFILETYPE_INPUTPROCESSOR;
  profile.clsid = tip::kTextServiceClsid;
  profile.guidProfile = tip::kProfileZh;
  profile.catid = tsf::GUID_TFCAT_TIP_KEYBOARD;
  return profile;
}

}  // namespace tavn::sim
