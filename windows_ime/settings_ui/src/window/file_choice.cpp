#include "window/file_choice.h"

#include <algorithm>

#include "platform/window_system/file_dialog.h"
#include "platform/window_system/utf_text.h"

namespace tavn::settings_window {
namespace {

// MAX_PATH-sized paths are too short for today's folders; one chosen path fits in this.
constexpr std::size_t kPathUnits = 32'768;

std::u16string filter_of(const FileDialogPrompt& prompt) {
  std::u16string filter = window_system::utf8_to_utf16(prompt.filter_name);
  filter.push_back(u'\0');
  filter += window_system::utf8_to_utf16(prompt.filter_patterns);
  filter.push_back(u'\0');
  filter.push_back(u'\0');
  return filter;
}

}  // namespace

std::optional<std::filesystem::path> choose_file(WindowHandle owner, const FileDialogPrompt& prompt) {
  FileDialogParams params;
  params.owner = owner;
  params.filter = filter_of(prompt);
  params.default_extension = window_system::utf8_to_utf16(prompt.default_extension);
  params.file_buffer.assign(kPathUnits, u'\0');
  const std::u16string proposed = window_system::utf8_to_utf16(desktop_file_path(prompt.default_name).string());
  std::copy_n(proposed.begin(), std::min(proposed.size(), kPathUnits - 1), params.file_buffer.begin());
  params.flags = kOfnExplorer | kOfnNoChangeDir |
                 (prompt.save ? kOfnOverwritePrompt : kOfnFileMustExist | kOfnPathMustExist);
  const bool chosen = prompt.save ? get_save_file_name(params) : get_open_file_name(params);
  if (!chosen) return std::nullopt;
  const auto end = std::find(params.file_buffer.begin(), params.file_buffer.end(), u'\0');
  const std::u16string_view path(params.file_buffer.data(), static_cast<std::size_t>(end - params.file_buffer.begin()));
  if (path.empty()) return std::nullopt;
  return std::filesystem::path(window_system::utf16_to_utf8(path));
}

}  // namespace tavn::settings_window
