// SPDX-License-Identifier: Apache-2.0
#pragma once
// Font folders made at run time: the installation fonts folder and the system fonts folder of a
// store, holding fonts under the names the painters ask for. The fonts are either the small ones
// generated for the tests or Debian's own.
#include <filesystem>
#include <string_view>

#include "gfx/font_store.h"
#include "log/log_sink.h"
#include "temp_dir/temp_dir.h"

namespace tavn::testdata {

// A font generated for the tests (tools/fixture_fonts), by its file name.
std::filesystem::path generated_font(std::string_view name);

// The Debian font the installation fonts folder of the build links under name (Himalaya-I.ttf,
// NotoNaskhArabic-Regular.ttf, ...).
std::filesystem::path build_installation_font(std::string_view name);

// The installed Debian font that stands for a Windows font name (msyh.ttc, seguiemj.ttf, ...);
// throws when there is none.
std::filesystem::path debian_system_font(std::string_view windows_name);

// The build's own installation fonts folder.
std::filesystem::path build_installation_fonts_dir();

class FontFolders {
 public:
  FontFolders();

  const std::filesystem::path& installation_dir() const { return installation_; }
  const std::filesystem::path& system_dir() const { return system_; }

  // source under name in the installation or the system folder (a link: fonts are large).
  FontFolders& install(std::string_view name, const std::filesystem::path& source);
  FontFolders& system(std::string_view name, const std::filesystem::path& source);

  FontStore store(LogSink& log) const { return FontStore(installation_, system_, log); }

 private:
  TempDir root_;
  std::filesystem::path installation_;
  std::filesystem::path system_;
};

// Every installation and system font the chains name, each its own generated font: the Chinese
// names msyh.ttc and msyhbd.ttc, the Latin segoeui.ttf and the emoji seguiemj.ttf.
void install_every_generated_font(FontFolders& folders, bool with_emoji = true);

// Every font the chains name, from Debian's fonts: what a fresh machine draws with.
void install_every_debian_font(FontFolders& folders);

// Points the process's own store at a system folder of Debian fonts (TAVN_SYSTEM_FONTS_DIR),
// for tests of code that asks the process store; call before its first use.
void use_debian_fonts_for_the_process_store();

}  // namespace tavn::testdata
