// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which paths a control client may hand the batch OCR window: absolute paths of a document or
// image, told by the name's extension alone. The disk is not looked at: the window reports a file
// it cannot read when it adds it, and a client can name a file it is about to write.
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tavn {

// The file name's extension as written: after its last dot, that dot not the name's first
// character; none for a name without one, "..", or a path that is not UTF-8 (no control message
// or file list can carry it).
std::optional<std::string> file_name_extension(const std::filesystem::path& path);

// The extension, when the path also starts with "/" and the extension is at most 15 bytes.
std::optional<std::string> batch_ocr_file_extension(const std::filesystem::path& path);

// Whether the file name's extension is jpeg, jpg, png, bmp, gif, tif, tiff or pdf, ASCII letter
// case ignored. The settings window's drop zone asks the same, so for the absolute paths a drop
// gives the two never disagree on a file.
bool is_batch_ocr_input(const std::filesystem::path& path);

// An absolute path that is_batch_ocr_input takes, its extension at most 15 bytes.
bool accepted_batch_ocr_path(const std::filesystem::path& path);

// True when every path is accepted (an empty list too: the caller refuses that itself).
bool import_batch_ocr_files(std::span<const std::filesystem::path> paths);

}  // namespace tavn
