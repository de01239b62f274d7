// SPDX-License-Identifier: Apache-2.0
#include "sim/profiles.h"

namespace tavn::sim {

// Answers which keyboard profile is active from a struct shared with whoever created the manager;
// it is read on every call, so a profile set there later shows in the next answer.
ComPtr<ProfileManager> ProfileManager::create(std::shared_ptr<const ActiveProfile> active) {
  return ComPtr<ProfileManager>::adopt(new ProfileManager(std::move(active)));
}

HRESULT ProfileManager::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (iid == com::IID_IUnknown || iid == tsf::IID_ITfInputProcessorProfileMgr) {
    return hand_out(static_cast<tsf::ITfInputProcessorProfileMgr*>(this), out);
  }
  return com::E_NOINTERFACE;
}

HRESULT ProfileManager::GetActiveProfile(const GUID& category, TF_INPUTPROCESSORPROFILE* profile) {
  if (profile == nullptr) return com::E_INVALIDARG;
  *profile = TF_INPUTPROCESSORPROFILE{};
  // The caller's struct was emptied above, so this refusal and the next leave no stale profile in
  // it.
  if (category != tsf::GUID_TFCAT_TIP_KEYBOARD) return com::E_INVALIDARG;
  if (!active_->keyboard) return com::E_FAIL;
  *profile = *active_->keyboard;
  return com::S_OK;
}

}  // namespace tavn::sim
