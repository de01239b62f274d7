// SPDX-License-Identifier: Apache-2.0
#include "class_factory.h"

#include <new>

#include "text_service.h"
#include "tip_ids.h"

namespace tavn::tip {

// Serves the text service class to COM: get_class_object checks the class id and hands out a
// factory, and CreateInstance on that factory builds the service. Both creators drop their own
// reference after QueryInterface, so the caller's is the one that remains, and a refused interface
// leaves nothing behind.
com::HRESULT CClassFactory::QueryInterface(const com::IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
    *out = static_cast<com::IClassFactory*>(this);
    AddRef();
    return com::S_OK;
  }
  *out = nullptr;
  return com::E_NOINTERFACE;
}

com::ULONG CClassFactory::AddRef() { return ++ref_count_; }

com::ULONG CClassFactory::Release() {
  // The count is kept in a local because ref_count_ is gone once the object has deleted itself.
  const com::ULONG count = --ref_count_;
  if (count == 0) delete this;
  return count;
}

com::HRESULT CClassFactory::CreateInstance(com::IUnknown* outer, const com::IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (outer != nullptr) return com::CLASS_E_NOAGGREGATION;
  auto* service = new (std::nothrow) CTextService;
  if (service == nullptr) return com::E_OUTOFMEMORY;
  // The query holds the caller's reference; an interface the service lacks leaves none, and the
  // release below destroys it.
  const com::HRESULT status = service->QueryInterface(iid, out);
  service->Release();
  return status;
}

com::HRESULT CClassFactory::LockServer(com::BOOL lock) { return lock_server(lock != com::FALSE); }

com::HRESULT get_class_object(const com::CLSID& clsid, const com::IID& iid, void** out) {
  if (out == nullptr) return com::E_INVALIDARG;
  *out = nullptr;
  if (clsid != kTextServiceClsid) return com::CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) CClassFactory;
  if (factory == nullptr) return com::E_OUTOFMEMORY;
  const com::HRESULT status = factory->QueryInterface(iid, out);
  // On success the count goes 1, 2, 1 and the caller owns the factory; on a refused interface it
  // goes 1, 0 and the factory is deleted.
  factory->Release();
  return status;
}

}  // namespace tavn::tip
