// SPDX-License-Identifier: Apache-2.0
#include <mutex>
#include <vector>

#include "tip/com/class_factory.h"

namespace tavn::com {

namespace {

struct Registration {
  DWORD cookie = 0;
  CLSID clsid;
  IUnknown* object = nullptr;
};

struct ClassTable {
  std::mutex mutex;
  std::vector<Registration> entries;
  DWORD next_cookie = 1;
};

// Never destroyed: a module may still create objects while the process exits.
ClassTable& class_table() {
  static ClassTable& table = *new ClassTable;
  return table;
}

// The class object registered for clsid, with a reference for the caller; null when none.
IUnknown* registered_object(const CLSID& clsid) {
  ClassTable& table = class_table();
  std::lock_guard guard(table.mutex);
  for (const Registration& entry : table.entries) {
    if (entry.clsid == clsid) {
      entry.object->AddRef();
      return entry.object;
    }
  }
  return nullptr;
}

}  // namespace

HRESULT CoRegisterClassObject(const CLSID& clsid, IUnknown* class_object, DWORD, DWORD, DWORD* cookie) {
  if (class_object == nullptr || cookie == nullptr) return E_INVALIDARG;
  ClassTable& table = class_table();
  class_object->AddRef();
  std::lock_guard guard(table.mutex);
  *cookie = table.next_cookie++;
  table.entries.push_back({*cookie, clsid, class_object});
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  ClassTable& table = class_table();
  IUnknown* object = nullptr;
  {
    std::lock_guard guard(table.mutex);
    for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
      if (it->cookie == cookie) {
        object = it->object;
        table.entries.erase(it);
        break;
      }
    }
  }
  if (object == nullptr) return CO_E_OBJNOTREG;
  object->Release();  // outside the lock: the object may revoke others as it goes
  return S_OK;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD, const IID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  IUnknown* object = registered_object(clsid);
  if (object == nullptr) return REGDB_E_CLASSNOTREG;
  void* factory = nullptr;
  HRESULT status = object->QueryInterface(IID_IClassFactory, &factory);
  object->Release();
  if (failed(status)) return status;
  auto* class_factory = static_cast<IClassFactory*>(factory);
  status = class_factory->CreateInstance(outer, iid, out);
  class_factory->Release();
  return status;
}

}  // namespace tavn::com
