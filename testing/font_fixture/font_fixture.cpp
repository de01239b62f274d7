// SPDX-License-Identifier: Apache-2.0
#include "font_fixture/font_fixture.h"

#include <stdexcept>
#include <string>

#include "ime_core/platform/process.h"
#include "platform/font_files.h"

namespace tavn::testdata {

// Locates fonts for tests and links them under the file names a font store looks up. Single fonts
// come from the generated folder, the build's installation folder or the system font search. A
// FontFolders keeps both folders of a store under one temporary root, and the two install
// functions fill them with one set of fonts or the other.
std::filesystem::path generated_font(std::string_view name) {
  return std::filesystem::path(TAVN_FIXTURE_FONTS_DIR) / std::string(name);
}

std::filesystem::path build_installation_fonts_dir() { return TAVN_BUILD_FONTS_DIR; }

std::filesystem::path build_installation_font(std::string_view name) {
  // Resolving the path gives the real file behind the link, and throws when the name is not there.
  return std::filesystem::canonical(build_installation_fonts_dir() / std::string(name));
}

std::filesystem::path debian_system_font(std::string_view windows_name) {
  const auto found = find_system_font(windows_name);
  if (!found) throw std::runtime_error("no installed font stands for " + std::string(windows_name));
  return found->path;
}

// root_ is declared before the two paths, so it already exists when they are derived from it.
FontFolders::FontFolders()
    : installation_(root_.path() / "install" / "assets" / "fonts"), system_(root_.path() / "system") {
  std::filesystem::create_directories(installation_);
  std::filesystem::create_directories(system_);
}

FontFolders& FontFolders::install(std::string_view name, const std::filesystem::path& source) {
  // Creating a link throws when the name is taken, so a name can be filled once per object. A
  // relative source would be resolved from the link's own folder, so pass an absolute path.
  std::filesystem::create_symlink(source, installation_ / std::string(name));
  return *this;
}

FontFolders& FontFolders::system(std::string_view name, const std::filesystem::path& source) {
  std::filesystem::create_symlink(source, system_ / std::string(name));
  return *this;
}

void install_every_generated_font(FontFolders& folders, bool with_emoji) {
  folders.install("Himalaya-I.ttf", generated_font("fixture_tibetan.ttf"))
      .install("VessikarTibetanPatch-Regular.ttf", generated_font("fixture_tibetan_patch.ttf"))
      .install("OrhonChaganTig.ttf", generated_font("fixture_mongol.ttf"))
      .install("VessikarMongolPatch-Regular.ttf", generated_font("fixture_mongol.ttf"))
      .install("NotoNaskhArabic-Regular.ttf", generated_font("fixture_arabic.ttf"))
      .system("msyh.ttc", generated_font("fixture_cjk.ttf"))
      .system("msyhbd.ttc", generated_font("fixture_cjk_bold.ttf"))
      .system("segoeui.ttf", generated_font("fixture_latin.ttf"));
  if (with_emoji) folders.system("seguiemj.ttf", generated_font("fixture_emoji.ttf"));
}

void install_every_debian_font(FontFolders& folders) {
  for (const std::string_view name : {"Himalaya-I.ttf", "VessikarTibetanPatch-Regular.ttf", "OrhonChaganTig.ttf",
                                      "VessikarMongolPatch-Regular.ttf", "NotoNaskhArabic-Regular.ttf"}) {
    folders.install(name, build_installation_font(name));
  }
  for (const std::string_view name : {"msyh.ttc", "msyhbd.ttc", "segoeui.ttf", "seguiemj.ttf"}) {
    // A font that cannot be found throws here, leaving the folders partly filled.
    folders.system(name, debian_system_font(name));
  }
}

void use_debian_fonts_for_the_process_store() {
  static FontFolders folders;
  // The static initialiser fills the folders on the first call only; filling them again would
  // throw on the existing links. Being static, the folders last until the process ends, and later
  // calls just set the variable again.
  static const bool filled = (install_every_debian_font(folders), true);
  (void)filled;
  set_environment_value("TAVN_SYSTEM_FONTS_DIR", folders.system_dir().string());
}

}  // namespace tavn::testdata
