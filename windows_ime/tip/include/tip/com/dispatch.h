#pragma once
// IDispatch as far as the text service holds one: its members come with the code that calls them.
#include "tip/com/unknown.h"

namespace tavn::com {

// {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IDispatch : IUnknown {
 protected:
  ~IDispatch() = default;
};

}  // namespace tavn::com
