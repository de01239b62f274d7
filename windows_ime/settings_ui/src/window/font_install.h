// SPDX-License-Identifier: Apache-2.0
#pragma once
// The program's bundled script fonts put into the user's font folder: every .ttf, .ttc and .otf
// file of the source folder copied, then this process's fonts read again so it draws them at once.
#include <filesystem>
#include <string_view>

#include "text_catalog/ui_strings.h"
#include "window/action_dispatch.h"

namespace tavn::settings_window {

struct FontFolders {
  std::filesystem::path source;
  std::filesystem::path destination;
};

// <install dir>/assets/fonts into the user's font folder.
FontFolders bundled_font_folders();

// A name with an extension (a "." after its first character) of ttf, ttc or otf in any ASCII case.
bool is_font_file_name(std::string_view name);

// "msg.font.installed" with the count of copied files, or the error of the listing
// ("msg.ctl.read_failed"), of the destination or of the first failed copy ("msg.ctl.write_failed"),
// with the reason. Fonts copied before a failed copy stay and are read again.
ToastResult install_user_fonts(const UiTables& texts, const FontFolders& folders);

// The InstallFonts work: the bundled fonts, texts of the process's interface language.
void register_font_install_work();

}  // namespace tavn::settings_window
