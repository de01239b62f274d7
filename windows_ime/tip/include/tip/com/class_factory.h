// SPDX-License-Identifier: Apache-2.0
#pragma once
// Class objects and their creation: IClassFactory, the table of class objects a host registers
// (CoRegisterClassObject) and CoCreateInstance over it.
#include <cstdint>

#include "tip/com/unknown.h"

namespace tavn::com {

using CLSID = GUID;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 0x1;

inline constexpr HRESULT REGDB_E_CLASSNOTREG = hresult(0x80040154U);
inline constexpr HRESULT CO_E_OBJNOTREG = hresult(0x800401FBU);

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Registers a class object of this process (the table holds a reference until it is revoked);
// the cookie names it for CoRevokeClassObject.
HRESULT CoRegisterClassObject(const CLSID& clsid, IUnknown* class_object, DWORD context, DWORD flags,
                              DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// The registered class object's IClassFactory makes the instance; REGDB_E_CLASSNOTREG when none
// is registered for clsid. The out pointer is cleared first.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid, void** out);

}  // namespace tavn::com
