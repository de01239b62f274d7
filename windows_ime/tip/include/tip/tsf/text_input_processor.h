// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the framework calls on a text service to start and stop it on a thread.
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

struct ITfThreadMgr;

struct ITfTextInputProcessor : com::IUnknown {
  virtual HRESULT Activate(ITfThreadMgr* thread_mgr, TfClientId client_id) = 0;
  virtual HRESULT Deactivate() = 0;

 protected:
  ~ITfTextInputProcessor() = default;
};

struct ITfTextInputProcessorEx : ITfTextInputProcessor {
  virtual HRESULT ActivateEx(ITfThreadMgr* thread_mgr, TfClientId client_id, DWORD flags) = 0;

 protected:
  ~ITfTextInputProcessorEx() = default;
};

}  // namespace tavn::tsf
