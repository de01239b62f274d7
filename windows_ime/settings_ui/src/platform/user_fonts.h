// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's font folder and the file steps of putting fonts into it: the folder listing, the
// folder made, one font copied so that no reader ever sees half of it, and fontconfig told to
// look again. Every failure is the system's reason as text.
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace tavn::settings_platform {

// $XDG_DATA_HOME/fonts when that is set and not empty, else ~/.local/share/fonts, else ./fonts.
std::filesystem::path user_font_folder();

// The names of the folder's entries, in the order the system lists them.
std::expected<std::vector<std::string>, std::string> folder_entry_names(const std::filesystem::path& folder);

// The folder and every missing one above it, 0755 less the umask.
std::expected<void, std::string> make_font_folder(const std::filesystem::path& folder);

// How one copy ended: copied, or skipped because the source is no regular file (a link, a folder)
// or cannot be opened.
enum class FontCopy { Copied, Skipped };

// Copies the regular file from (never through a symbolic link) to folder/name, written under a
// temporary name and renamed over any file of that name. A failure to read or write once the
// source is open is an error; the temporary file is then removed.
std::expected<FontCopy, std::string> copy_font_file(const std::filesystem::path& from,
                                                    const std::filesystem::path& folder, const std::string& name);

// FcInitReinitialize: this process's fontconfig reads its font folders again.
void reload_font_configuration();

}  // namespace tavn::settings_platform
