#pragma once
// The text service's Chinese profile as the framework reports the active keyboard.
#include "tip/tsf/profiles.h"
#include "tip/tsf/tsf_guids.h"
#include "tip_ids.h"

namespace tavn::tip::testing {

inline tsf::TF_INPUTPROCESSORPROFILE chinese_profile() {
  tsf::TF_INPUTPROCESSORPROFILE profile;
  profile.dwProfileType = tsf::TF_PROFILETYPE_INPUTPROCESSOR;
  profile.clsid = kTextServiceClsid;
  profile.guidProfile = kProfileZh;
  profile.catid = tsf::GUID_TFCAT_TIP_KEYBOARD;
  return profile;
}

}  // namespace tavn::tip::testing
