// SPDX-License-Identifier: Apache-2.0
#pragma once
// IUnknown in COM's slot order, and the interface identity that QueryInterface asks for.
#include <cstdint>

#include "tip/com/guid.h"
#include "tip/com/hresult.h"

namespace tavn::com {

using IID = GUID;
using ULONG = std::uint32_t;

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
  virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  // Objects go through Release alone.
  ~IUnknown() = default;
};

}  // namespace tavn::com
