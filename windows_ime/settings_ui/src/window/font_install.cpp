// SPDX-License-Identifier: Apache-2.0
#include "window/font_install.h"

#include <array>
#include <cstddef>

#include "dirs/install_dirs.h"
#include "model/filled_text.h"
#include "platform/user_fonts.h"

namespace tavn::settings_window {

namespace {

// Changes only A to Z and ignores the locale, so the bytes of non-ASCII characters stay as they
// are.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// The leading true marks an error; the success result in install_user_fonts carries false.
ToastResult failure(const UiTables& texts, std::string_view key, std::string_view reason) {
  return {true, settings_model::ui_text_format(texts, key, {reason})};
}

}  // namespace

FontFolders bundled_font_folders() {
  return {install_dir() / "assets" / "fonts", settings_platform::user_font_folder()};
}

bool is_font_file_name(std::string_view name) {
  if (name.size() < 2 || name == "..") return false;
  // The last dot counts: "a.b.TTF" passes, while ".ttf" has its dot at 0 and is refused. "font."
  // leaves an empty extension, which matches none.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = name.substr(dot + 1);
  constexpr std::array<std::string_view, 3> kFontExtensions{"ttf", "ttc", "otf"};
  for (std::string_view font_extension : kFontExtensions) {
    if (ascii_equal_ignoring_case(extension, font_extension)) return true;
  }
  return false;
}

// The source is listed before the destination is made, so an unreadable source leaves no new
// folder behind.
ToastResult install_user_fonts(const UiTables& texts, const FontFolders& folders) {
  const auto names = settings_platform::folder_entry_names(folders.source);
  if (!names) return failure(texts, "msg.ctl.read_failed", names.error());
  if (auto made = settings_platform::make_font_folder(folders.destination); !made) {
    return failure(texts, "msg.ctl.write_failed", made.error());
  }
  std::size_t copied = 0;
  std::optional<ToastResult> stopped;
  for (const std::string& name : *names) {
    // Other files are skipped and are not an error.
    if (!is_font_file_name(name)) continue;
    const auto copy = settings_platform::copy_font_file(folders.source / name, folders.destination, name);
    if (!copy) {
      // Ends the loop but does not return yet, because the fonts already copied still need the
      // reload below.
      stopped = failure(texts, "msg.ctl.write_failed", copy.error());
      break;
    }
    // Any other successful outcome is not counted, so a run that copies nothing new skips the
    // reload and reports 0.
    if (*copy == settings_platform::FontCopy::Copied) ++copied;
  }
  // Once for all the copies, a failed one's predecessors included: they stay installed.
  if (copied > 0) settings_platform::reload_font_configuration();
  if (stopped) return *stopped;
  return {false, settings_model::ui_text_format(texts, "msg.font.installed", {std::to_string(copied)})};
}

void register_font_install_work() {
  // Texts and folders are fetched when the work runs, not at registration.
  register_action_work<pending::InstallFonts>([](const PendingAction&, const ActionStep&) -> std::optional<ToastResult> {
    return install_user_fonts(current_ui_string_tables(), bundled_font_folders());
  });
}

}  // namespace tavn::settings_window
