// SPDX-License-Identifier: Apache-2.0
#pragma once
// HRESULT as the text services framework and COM speak it: a signed 32-bit status, negative for
// failures. Only the codes the text service returns or reads.
#include <cstdint>

namespace tavn::com {

using HRESULT = std::int32_t;

inline constexpr HRESULT hresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = hresult(0x80004001U);
inline constexpr HRESULT E_NOINTERFACE = hresult(0x80004002U);
inline constexpr HRESULT E_POINTER = hresult(0x80004003U);
inline constexpr HRESULT E_FAIL = hresult(0x80004005U);
inline constexpr HRESULT E_UNEXPECTED = hresult(0x8000FFFFU);
inline constexpr HRESULT E_ACCESSDENIED = hresult(0x80070005U);
inline constexpr HRESULT E_OUTOFMEMORY = hresult(0x8007000EU);
inline constexpr HRESULT E_INVALIDARG = hresult(0x80070057U);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = hresult(0x80040110U);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresult(0x80040111U);

inline constexpr bool succeeded(HRESULT status) { return status >= 0; }
inline constexpr bool failed(HRESULT status) { return status < 0; }

}  // namespace tavn::com
