// SPDX-License-Identifier: Apache-2.0
#pragma once
// BSTR as OLE Automation hands strings across: a pointer to UTF-16 text preceded by its length in
// bytes and followed by a NUL, freed only with SysFreeString; null is the empty string.
#include <cstdint>

namespace tavn::com {

using BSTR = char16_t*;

// A copy of the NUL-terminated text; null for a null text or a failed allocation.
BSTR SysAllocString(const char16_t* text);
// length units of text (which may hold NULs), or as many zeros when text is null; null when the
// allocation fails.
BSTR SysAllocStringLen(const char16_t* text, std::uint32_t length);
void SysFreeString(BSTR text);
// The units the string holds; 0 for null.
std::uint32_t SysStringLen(BSTR text);

// CoTaskMemAlloc / CoTaskMemFree: the allocator of buffers the framework hands over.
void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* block);

}  // namespace tavn::com
