// SPDX-License-Identifier: Apache-2.0
#pragma once
// IDispatch, automation's late-bound calls: members named by DISPID (GetIDsOfNames), called with
// Invoke and DISPPARAMS. What a caller and an automation object of this project need; type
// information and exception details stay opaque (callers pass null).
#include <cstdint>

#include "tip/com/unknown.h"

namespace tavn::com {

struct VARIANT;
using VARIANTARG = VARIANT;
using DISPID = std::int32_t;
using LCID = std::uint32_t;
using UINT = std::uint32_t;
using WORD = std::uint16_t;
using LPOLESTR = char16_t*;

struct ITypeInfo;
struct EXCEPINFO;

// {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// What Invoke and GetIDsOfNames take as their reserved interface id.
inline constexpr IID IID_NULL{};

inline constexpr LCID LOCALE_USER_DEFAULT = 0x400;

// Invoke's flags.
inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;

inline constexpr DISPID DISPID_UNKNOWN = -1;

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = hresult(0x80020001U);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hresult(0x80020003U);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = hresult(0x80020005U);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hresult(0x80020006U);
inline constexpr HRESULT DISP_E_EXCEPTION = hresult(0x80020009U);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = hresult(0x8002000EU);

// Invoke's arguments. rgvarg holds them last first: the method's first argument is the last entry.
struct DISPPARAMS {
  VARIANTARG* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  UINT cArgs = 0;
  UINT cNamedArgs = 0;
};

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  // One DISPID per name; DISP_E_UNKNOWNNAME (DISPID_UNKNOWN in its slot) for a name the object
  // lacks.
  virtual HRESULT GetIDsOfNames(const IID& reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
  // The result, when one is asked for, is the caller's to clear (VariantClear).
  virtual HRESULT Invoke(DISPID member, const IID& reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                         VARIANT* result, EXCEPINFO* exception, UINT* argument_error) = 0;

 protected:
  ~IDispatch() = default;
};

}  // namespace tavn::com
