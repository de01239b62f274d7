// SPDX-License-Identifier: Apache-2.0
#pragma once
// What every COM object of the simulated host shares: an atomic reference count that starts with
// the creator's reference and deletes the object at the last Release, and the one way an
// interface is handed out of QueryInterface.
#include <atomic>

#include "tip/com/com_ptr.h"
#include "tip/com/unknown.h"

namespace tavn::sim {

using com::ComPtr;
using com::HRESULT;
using com::IID;
using com::IUnknown;
using com::ULONG;

template <class... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  ULONG AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() override {
    const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  // For tests that check an object is held while it should be, and let go afterwards.
  ULONG reference_count() const { return references_.load(std::memory_order_relaxed); }

 protected:
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// The interface pointer with a reference for the caller, as QueryInterface answers.
template <class Interface>
HRESULT hand_out(Interface* interface, void** out) {
  interface->AddRef();
  *out = interface;
  return com::S_OK;
}

// An out parameter of another method filled with a reference for the caller (null stays null).
template <class Interface>
HRESULT give_reference(Interface* interface, Interface** out) {
  if (interface != nullptr) interface->AddRef();
  *out = interface;
  return com::S_OK;
}

}  // namespace tavn::sim
