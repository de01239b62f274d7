// SPDX-License-Identifier: Apache-2.0
#pragma once
// The COM objects of the simulated object model, each an IDispatch over the shared state. Names
// resolve without regard to case, as automation's do; a property answers Invoke with
// DISPATCH_PROPERTYGET and no arguments, SetRange with DISPATCH_METHOD and two VT_I4 arguments,
// given last first; anything else DISP_E_MEMBERNOTFOUND, DISP_E_BADPARAMCOUNT or
// DISP_E_TYPEMISMATCH.
#include <memory>

#include "sim/object_model_state.h"

namespace tavn::sim {

// The Application, the same object while anyone holds it.
ComPtr<com::IDispatch> object_model_application(const std::shared_ptr<ObjectModelState>& state);

}  // namespace tavn::sim
