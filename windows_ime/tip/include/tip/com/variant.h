// SPDX-License-Identifier: Apache-2.0
#pragma once
// The VARIANT subset the text service reads and writes: empty, a 32-bit integer, a string and the
// two interface pointers. VariantClear frees what the variant owns.
#include <cstdint>

#include "tip/com/bstr.h"
#include "tip/com/dispatch.h"
#include "tip/com/unknown.h"

namespace tavn::com {

using VARTYPE = std::uint16_t;

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_UNKNOWN = 13;

inline constexpr HRESULT DISP_E_BADVARTYPE = hresult(0x80020008U);

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  std::uint16_t wReserved1 = 0;
  std::uint16_t wReserved2 = 0;
  std::uint16_t wReserved3 = 0;
  union {
    std::int32_t lVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
  };
  VARIANT() : lVal(0) {}
};

void VariantInit(VARIANT* value);
// Releases the interface or frees the string the variant holds and leaves it empty; a type
// outside the subset gives DISP_E_BADVARTYPE and leaves it as it was.
HRESULT VariantClear(VARIANT* value);

}  // namespace tavn::com
