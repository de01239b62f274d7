// SPDX-License-Identifier: Apache-2.0
#pragma once
// The common file dialogs, headless: GetOpenFileNameW and GetSaveFileNameW fill the caller's
// buffer as the real dialogs do, with what a test or a developer tool scripted for the next
// dialog; with nothing scripted a dialog is cancelled.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/message_loop.h"

namespace tavn {

inline constexpr std::uint32_t kOfnOverwritePrompt = 0x00000002;
inline constexpr std::uint32_t kOfnNoChangeDir = 0x00000008;
inline constexpr std::uint32_t kOfnAllowMultiSelect = 0x00000200;
inline constexpr std::uint32_t kOfnPathMustExist = 0x00000800;
inline constexpr std::uint32_t kOfnFileMustExist = 0x00001000;
inline constexpr std::uint32_t kOfnExplorer = 0x00080000;

// CommDlgExtendedError's answer when the chosen names do not fit the buffer.
inline constexpr std::uint32_t kFnErrBufferTooSmall = 0x3003;

struct FileDialogParams {
  WindowHandle owner;
  std::u16string title;
  std::u16string filter;  // "name\0pattern\0" pairs, then one more "\0"
  // In: the proposed name, NUL-terminated, the rest zero; its size is the buffer's capacity.
  // Out: one chosen path, or with kOfnAllowMultiSelect and several files the folder, then each
  // name, each NUL-terminated, and one more NUL.
  std::vector<char16_t> file_buffer;
  std::u16string default_extension;  // without the dot; added to a save name that has none
  std::uint32_t flags = 0;
};

// False when the user cancelled or the dialog failed (see comm_dlg_extended_error).
bool get_open_file_name(FileDialogParams& params);
bool get_save_file_name(FileDialogParams& params);
// 0 after a cancel or a success, else why the last dialog failed.
std::uint32_t comm_dlg_extended_error();

// What the next dialog answers: the chosen paths (a save dialog takes the first); none cancels
// it. Answers are taken in the order they were scripted.
void script_file_dialog(std::optional<std::vector<std::filesystem::path>> answer);
// The parameters the last dialog was shown with, for tests.
std::optional<FileDialogParams> last_file_dialog();

}  // namespace tavn
