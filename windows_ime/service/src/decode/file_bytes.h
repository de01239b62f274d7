// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whole files in and out of memory, with the errno of a failure so that the decoder can name it
// as "<text> (os error N)".
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tavn::decode {

// The whole content (a folder fails with EISDIR).
std::expected<std::vector<std::uint8_t>, int> read_file_bytes(const std::filesystem::path& path);

// The file made, or emptied when it exists, then all of bytes written; no temporary file.
std::expected<void, int> write_file_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// "文件处理失败：" followed by the system's text and " (os error N)".
std::string file_failure_text(int error);

}  // namespace tavn::decode
