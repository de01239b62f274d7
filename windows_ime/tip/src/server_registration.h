// SPDX-License-Identifier: Apache-2.0
#pragma once
// The module's self-registration: its class under the classes root, with the server file that
// holds it. Profiles and categories are the installer's.
#include <string_view>

#include "tip/com/hresult.h"

namespace tavn::tip {

inline constexpr std::u16string_view kServerFileName = u"TavnTip.so";
inline constexpr std::string_view kClassDescription = "Tavn Type 五语种输入法";
inline constexpr std::string_view kThreadingModel = "Apartment";
inline constexpr com::HRESULT kHresultFileNotFound = com::hresult(0x80070002U);

// The folder part of the module path, its last separator included; empty when the path has no
// separator or ends in one.
std::u16string_view module_folder(std::u16string_view module_path);

// DllRegisterServer over the module's path: the server named is always the folder's TavnTip.so.
com::HRESULT register_server(std::u16string_view module_path);
// DllUnregisterServer: the class key and all below it; a key already gone is success.
com::HRESULT unregister_server();

}  // namespace tavn::tip
