// SPDX-License-Identifier: Apache-2.0
#pragma once
// InstallRoot of the machine's hive: HKLM "SOFTWARE\TavnType" in the 64-bit view and
// "SOFTWARE\WOW6432Node\TavnType" in the 32-bit one, as the installer writes them.
#include <expected>
#include <string>
#include <string_view>

#include "platform/service_stop_os.h"

namespace tavn {
class RegistryHive;
}

namespace tavn::updater {

inline constexpr long kWin32FileNotFound = 2;
inline constexpr long kWin32AccessDenied = 5;
inline constexpr long kWin32UnsupportedType = 1630;

std::string_view install_root_key(RegistryView view);

// The string value, kWin32FileNotFound without the key or the value, kWin32UnsupportedType for a
// value that is not a string.
std::expected<std::string, long> install_root_in(const RegistryHive& hive, RegistryView view);

// The same from the hive document's bytes; a document that is not a hive holds no keys.
std::expected<std::string, long> install_root_in_document(std::string_view bytes, RegistryView view);

}  // namespace tavn::updater
