// SPDX-License-Identifier: Apache-2.0
// tavn-app-icon FILE: writes the application icon as a PNG file.
#include <filesystem>
#include <iostream>

#include "app_icon.h"
#include "samples/sample_output.h"

// Paints the icon and writes it to the single path given, exiting with 2 on wrong usage, 1 when
// painting or writing fails and 0 on success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tavn-app-icon FILE\n";
    return 2;
  }
  const std::filesystem::path file = argv[1];
  const auto icon = tavn::paint_app_icon();
  if (!icon) {
    std::cerr << "the icon's picture cannot be made\n";
    return 1;
  }
  std::error_code error;
  // A bare name such as icon.png has no parent path, so there is no folder to create.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (const auto written = tavn::write_png(*icon, file); !written) {
    std::cerr << written.error() << "\n";
    return 1;
  }
  return 0;
}
