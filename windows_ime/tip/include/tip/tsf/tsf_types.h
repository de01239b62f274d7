// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text services framework's scalar types, flags and status codes that the text service and
// its host speak.
#include <cstdint>

#include "tip/com/class_factory.h"
#include "tip/com/hresult.h"

namespace tavn::tsf {

using com::BOOL;
using com::DWORD;
using com::HRESULT;
using com::ULONG;
using LONG = std::int32_t;
using LANGID = std::uint16_t;
using HKL = void*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

using TfClientId = DWORD;
using TfEditCookie = DWORD;
using TfGuidAtom = DWORD;

inline constexpr TfClientId TF_CLIENTID_NULL = 0;
inline constexpr DWORD TF_INVALID_COOKIE = 0xFFFFFFFF;
inline constexpr TfGuidAtom TF_INVALID_GUIDATOM = 0;

// ActivateEx
inline constexpr DWORD TF_TMAE_SECUREMODE = 0x2;

// RequestEditSession
inline constexpr DWORD TF_ES_ASYNCDONTCARE = 0x0;
inline constexpr DWORD TF_ES_SYNC = 0x1;
inline constexpr DWORD TF_ES_READ = 0x2;
inline constexpr DWORD TF_ES_READWRITE = 0x6;
inline constexpr DWORD TF_ES_ASYNC = 0x8;

inline constexpr HRESULT TF_S_ASYNC = com::hresult(0x00040300U);
inline constexpr HRESULT TF_E_NOLOCK = com::hresult(0x80040201U);
inline constexpr HRESULT TF_E_SYNCHRONOUS = com::hresult(0x80040208U);

// Input processor profiles
inline constexpr DWORD TF_PROFILETYPE_INPUTPROCESSOR = 1;
inline constexpr DWORD TF_PROFILETYPE_KEYBOARDLAYOUT = 2;
inline constexpr DWORD TF_IPSINK_FLAG_ACTIVE = 0x1;

}  // namespace tavn::tsf
