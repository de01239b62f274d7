// SPDX-License-Identifier: Apache-2.0
// Input profile changes of the thread: this service's profile chosen or left.
#include "text_service.h"
#include "tip/tsf/profiles.h"
#include "language_profiles.h"
#include "tip_ids.h"

namespace tavn::tip {

HRESULT CTextService::OnActivated(DWORD profile_type, tsf::LANGID, const com::GUID& clsid, const com::GUID& category,
                                  const com::GUID&, tsf::HKL, DWORD flags) {
  const bool input_processor = profile_type == tsf::TF_PROFILETYPE_INPUTPROCESSOR;
  if (!input_processor && profile_type != tsf::TF_PROFILETYPE_KEYBOARDLAYOUT) return com::S_OK;
  if (input_processor && category != tsf::GUID_TFCAT_TIP_KEYBOARD) return com::S_OK;
  ++focus_epoch_;
  const bool active = (flags & tsf::TF_IPSINK_FLAG_ACTIVE) != 0;
  if (input_processor && clsid == kTextServiceClsid) {
    if (!active) {
      LeaveProfile();
      return com::S_OK;
    }
    // Which of this service's profiles it is does not matter: the service decides the language.
    profile_active_ = true;
    (void)Resync(false);
    if (com::succeeded(ReadNativeMode())) (void)PushProfile();
    return com::S_OK;
  }
  if (active) LeaveProfile();
  return com::S_OK;
}

void CTextService::LeaveProfile() {
  profile_active_ = false;
  // The service's candidate window belongs to the profile being left.
  KeyResponse discarded;
  (void)pipe_.SendCandidateAction("close", 0, 0, discarded, std::nullopt);
  (void)composition_.Forget();
  language_ = kLatinLanguage;
  (void)pipe_.SetProfile(std::string(kLatinLanguage), false);
}

}  // namespace tavn::tip
