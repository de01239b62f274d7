// SPDX-License-Identifier: Apache-2.0
#pragma once
// Input profiles and categories: which keyboard profile is active, and the category manager's
// GUID atoms.
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

struct TF_INPUTPROCESSORPROFILE {
  DWORD dwProfileType = 0;
  LANGID langid = 0;
  CLSID clsid;
  GUID guidProfile;
  GUID catid;
  HKL hklSubstitute = nullptr;
  DWORD dwCaps = 0;
  HKL hkl = nullptr;
  DWORD dwFlags = 0;
};

struct ITfInputProcessorProfileMgr : com::IUnknown {
  virtual HRESULT GetActiveProfile(const GUID& category, TF_INPUTPROCESSORPROFILE* profile) = 0;

 protected:
  ~ITfInputProcessorProfileMgr() = default;
};

struct ITfCategoryMgr : com::IUnknown {
  virtual HRESULT RegisterGUID(const GUID& guid, TfGuidAtom* atom) = 0;
  virtual HRESULT GetGUID(TfGuidAtom atom, GUID* guid) = 0;

 protected:
  ~ITfCategoryMgr() = default;
};

}  // namespace tavn::tsf
