// SPDX-License-Identifier: Apache-2.0
#pragma once
// The input processor profile manager as far as the text service uses it: the active keyboard
// profile, which the test sets in the host (none until then).
#include <memory>
#include <optional>

#include "sim/com_object.h"
#include "tip/tsf/profiles.h"

namespace tavn::sim {

using com::GUID;
using tsf::TF_INPUTPROCESSORPROFILE;

struct ActiveProfile {
  std::optional<TF_INPUTPROCESSORPROFILE> keyboard;
};

class ProfileManager final : public ComObject<tsf::ITfInputProcessorProfileMgr> {
 public:
  static ComPtr<ProfileManager> create(std::shared_ptr<const ActiveProfile> active);

  HRESULT QueryInterface(const IID& iid, void** out) override;
  // The profile the test set, for GUID_TFCAT_TIP_KEYBOARD; E_FAIL when none is set, E_INVALIDARG
  // for another category (the host has keyboards only).
  HRESULT GetActiveProfile(const GUID& category, TF_INPUTPROCESSORPROFILE* profile) override;

 private:
  explicit ProfileManager(std::shared_ptr<const ActiveProfile> active) : active_(std::move(active)) {}
  std::shared_ptr<const ActiveProfile> active_;
};

}  // namespace tavn::sim
