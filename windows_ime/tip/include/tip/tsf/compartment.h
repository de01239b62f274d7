// SPDX-License-Identifier: Apache-2.0
#pragma once
// Compartments: per-thread values that the framework and text services share, such as the
// keyboard's open/close state.
#include "tip/com/variant.h"
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

using com::VARIANT;

struct ITfCompartment : com::IUnknown {
  virtual HRESULT SetValue(TfClientId client_id, const VARIANT* value) = 0;
  // A copy the caller clears (VariantClear).
  virtual HRESULT GetValue(VARIANT* value) = 0;

 protected:
  ~ITfCompartment() = default;
};

struct ITfCompartmentMgr : com::IUnknown {
  virtual HRESULT GetCompartment(const GUID& guid, ITfCompartment** compartment) = 0;

 protected:
  ~ITfCompartmentMgr() = default;
};

}  // namespace tavn::tsf
