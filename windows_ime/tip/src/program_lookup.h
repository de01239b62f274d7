// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the product's programs lie for the text service: the install folder the installer wrote
// to the machine's registry, else the module's own folder (its parent for the x86 build).
#include <string>
#include <string_view>

namespace tavn::tip {

inline constexpr std::string_view kInstallKey = R"(SOFTWARE\TavnType)";
inline constexpr std::string_view kInstallDirValue = "InstallDir";
inline constexpr std::u16string_view kServiceProgram = u"tavn_service";
inline constexpr std::u16string_view kSettingsProgram = u"tavn_settings";

// The program's path, possibly empty. Only an install folder that holds the program (as a file)
// is taken; the module's folder is taken without looking.
std::u16string findServiceExecutable(std::u16string_view dll_path, std::u16string_view file_name);

}  // namespace tavn::tip
