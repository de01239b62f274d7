// SPDX-License-Identifier: Apache-2.0
// tavn-icon-pictures DIR [FONTS_DIR]: paints the text service module's icon groups into DIR as
// <group>-<size>.png, with the installation fonts of FONTS_DIR (by default the program's own).
// The same fonts always give the same bytes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "gfx/font_store.h"
#include "gfx/png.h"
#include "icon_groups.h"
#include "icon_picture.h"

namespace {

bool write_picture(const std::filesystem::path& file, const tavn::Pixmap& picture) {
  const auto png = tavn::encode_png(picture);
  if (!png) {
    std::cerr << file.string() << ": " << png.error() << "\n";
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  if (!out.flush()) {
    std::cerr << file.string() << ": cannot be written\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: tavn-icon-pictures DIR [FONTS_DIR]\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::cerr << dir.string() << ": " << error.message() << "\n";
    return 1;
  }
  tavn::FontStore store = tavn::new_font_store(argc == 3 ? std::filesystem::path(argv[2]) : tavn::app_fonts_dir());
  for (const tavn::icons::IconGroup& group : tavn::icons::kIconGroups) {
    for (const std::uint32_t size : group.sizes) {
      const auto picture = tavn::icons::paint_icon(store, group, size);
      if (!picture) {
        std::cerr << "tavn-icon-pictures: " << picture.error() << "\n";
        return 1;
      }
      const std::string name = std::to_string(group.id) + "-" + std::to_string(size) + ".png";
      if (!write_picture(dir / name, *picture)) return 1;
    }
  }
  return 0;
}
