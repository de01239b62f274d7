#pragma once
// QueryInterface that keeps the failure: a null answer with success counts as no interface.
#include "tip/com/com_ptr.h"
#include "tip/com/unknown.h"

namespace tavn::tip {

template <class T>
com::HRESULT query_interface(com::IUnknown* object, const com::IID& iid, com::ComPtr<T>& found) {
  void* raw = nullptr;
  const com::HRESULT status = object->QueryInterface(iid, &raw);
  found = com::ComPtr<T>::adopt(static_cast<T*>(raw));
  if (com::failed(status)) return status;
  return found ? com::S_OK : com::E_NOINTERFACE;
}

}  // namespace tavn::tip
