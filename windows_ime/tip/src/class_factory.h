// SPDX-License-Identifier: Apache-2.0
#pragma once
// The module's one class object: it makes text services.
#include <atomic>

#include "module_counts.h"
#include "tip/com/class_factory.h"

namespace tavn::tip {

class CClassFactory final : public com::IClassFactory {
 public:
  CClassFactory() = default;
  CClassFactory(const CClassFactory&) = delete;
  CClassFactory& operator=(const CClassFactory&) = delete;

  com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
  com::ULONG AddRef() override;
  com::ULONG Release() override;
  com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** out) override;
  com::HRESULT LockServer(com::BOOL lock) override;

 private:
  ~CClassFactory() = default;
  CountedObject counted_;
  std::atomic<com::ULONG> ref_count_{1};
};

// DllGetClassObject: a new factory queried for iid; only the text service's class is served.
com::HRESULT get_class_object(const com::CLSID& clsid, const com::IID& iid, void** out);

}  // namespace tavn::tip
