// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the painters' fonts come from. Windows keeps its fonts in one folder under the names the
// painters ask for (msyh.ttc, segoeui.ttf, seguiemj.ttf); a Linux machine has other files, so each
// of those names stands for the installed font that covers the same script and style.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"

struct _FcConfig;

namespace tavn {

struct SystemFontFile {
  std::filesystem::path path;
  unsigned face_index = 0;  // the face of a collection that stands for the name
};

// TAVN_SYSTEM_FONTS_DIR when set and not empty: a folder holding fonts under their Windows names,
// taken as it is.
std::optional<std::filesystem::path> system_fonts_dir_setting();

// Finds the installed font that stands for a Windows font file name.
class SystemFontLookup {
 public:
  // The machine's own fontconfig setup.
  SystemFontLookup();
  // The setup of one fontconfig configuration file and nothing else.
  explicit SystemFontLookup(const std::filesystem::path& fonts_conf);
  ~SystemFontLookup();
  SystemFontLookup(const SystemFontLookup&) = delete;
  SystemFontLookup& operator=(const SystemFontLookup&) = delete;

  // Nothing for a name the table does not know, or when the best installed font is not what the
  // name asks for (a bold face lighter than bold, an emoji face without colour, a face without the
  // name's language).
  std::optional<SystemFontFile> find(std::string_view windows_name) const;

 private:
  _FcConfig* config_ = nullptr;  // null: the machine's
};

// Whether two family names name one family: GDI compares them without regard to ASCII case.
bool same_font_family(std::string_view a, std::string_view b);

// The Windows font file of a system family ("Microsoft YaHei" → msyh.ttc, "Segoe UI" →
// segoeui.ttf), as CreateFontW names fonts.
// Nothing for a family the table does not know.
std::optional<std::string_view> windows_font_file_of_family(std::string_view family);

// SystemFontLookup().find over the machine's setup.
std::optional<SystemFontFile> find_system_font(std::string_view windows_name);

}  // namespace tavn
