// SPDX-License-Identifier: Apache-2.0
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

// Both pointers name one COM object, compared through IUnknown; false when either is null.
inline bool same_object(com::IUnknown* first, com::IUnknown* second) {
  if (first == nullptr || second == nullptr) return false;
  com::ComPtr<com::IUnknown> a;
  com::ComPtr<com::IUnknown> b;
  if (com::failed(query_interface(first, com::IID_IUnknown, a)) ||
      com::failed(query_interface(second, com::IID_IUnknown, b))) {
    return false;
  }
  return a.get() == b.get();
}

}  // namespace tavn::tip
