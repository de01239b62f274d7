// SPDX-License-Identifier: Apache-2.0
#pragma once
// How an application is told to draw text a text service marks: the display attribute record,
// its provider and the enumerator over a provider's attributes.
#include "tip/com/bstr.h"
#include "tip/tsf/tsf_guids.h"
#include "tip/tsf/tsf_types.h"

namespace tavn::tsf {

using COLORREF = DWORD;

enum TF_DA_COLORTYPE : std::int32_t { TF_CT_NONE = 0, TF_CT_SYSCOLOR = 1, TF_CT_COLORREF = 2 };
enum TF_DA_LINESTYLE : std::int32_t {
  TF_LS_NONE = 0,
  TF_LS_SOLID = 1,
  TF_LS_DOT = 2,
  TF_LS_DASH = 3,
  TF_LS_SQUIGGLE = 4
};
enum TF_DA_ATTR_INFO : std::int32_t {
  TF_ATTR_INPUT = 0,
  TF_ATTR_TARGET_CONVERTED = 1,
  TF_ATTR_CONVERTED = 2,
  TF_ATTR_TARGET_NOTCONVERTED = 3,
  TF_ATTR_INPUT_ERROR = 4,
  TF_ATTR_FIXEDCONVERTED = 5,
  TF_ATTR_OTHER = -1
};

inline constexpr std::int32_t COLOR_WINDOWTEXT = 8;

struct TF_DA_COLOR {
  TF_DA_COLORTYPE type = TF_CT_NONE;
  union {
    std::int32_t nIndex;
    COLORREF cr;
  };
  TF_DA_COLOR() : nIndex(0) {}
};

struct TF_DISPLAYATTRIBUTE {
  TF_DA_COLOR crText;
  TF_DA_COLOR crBk;
  TF_DA_LINESTYLE lsStyle = TF_LS_NONE;
  BOOL fBoldLine = com::FALSE;
  TF_DA_COLOR crLine;
  TF_DA_ATTR_INFO bAttr = TF_ATTR_INPUT;
};

struct ITfDisplayAttributeInfo : com::IUnknown {
  virtual HRESULT GetGUID(GUID* guid) = 0;
  virtual HRESULT GetDescription(com::BSTR* description) = 0;
  virtual HRESULT GetAttributeInfo(TF_DISPLAYATTRIBUTE* attribute) = 0;
  virtual HRESULT SetAttributeInfo(const TF_DISPLAYATTRIBUTE* attribute) = 0;
  virtual HRESULT Reset() = 0;

 protected:
  ~ITfDisplayAttributeInfo() = default;
};

struct IEnumTfDisplayAttributeInfo : com::IUnknown {
  virtual HRESULT Clone(IEnumTfDisplayAttributeInfo** clone) = 0;
  virtual HRESULT Next(ULONG count, ITfDisplayAttributeInfo** infos, ULONG* fetched) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Skip(ULONG count) = 0;

 protected:
  ~IEnumTfDisplayAttributeInfo() = default;
};

struct ITfDisplayAttributeProvider : com::IUnknown {
  virtual HRESULT EnumDisplayAttributeInfo(IEnumTfDisplayAttributeInfo** enumerator) = 0;
  virtual HRESULT GetDisplayAttributeInfo(const GUID& guid, ITfDisplayAttributeInfo** info) = 0;

 protected:
  ~ITfDisplayAttributeProvider() = default;
};

}  // namespace tavn::tsf
