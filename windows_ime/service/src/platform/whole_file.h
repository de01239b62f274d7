// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading a whole file that the program ships beside itself (fonts, backdrop pictures).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn {

// The whole file; the failure is "<OS text> (os error <n>)".
Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path);

// A whole file's bytes, read into memory or mapped from the file. Writes change this copy alone.
class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::vector<std::uint8_t> bytes) : owned_(std::move(bytes)) {}
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  std::span<std::uint8_t> bytes();
  std::span<const std::uint8_t> bytes() const;

 private:
  friend Result<FileBytes> map_whole_file(const std::filesystem::path& path);
  void release() noexcept;
  std::vector<std::uint8_t> owned_;
  void* mapped_ = nullptr;
  std::size_t mapped_size_ = 0;
};

// The file mapped privately: its pages are read as they are used and count towards the process's
// memory only then, so a large font costs what is drawn of it. What cannot be mapped (an empty
// file, a pipe) is read. The failure is "<OS text> (os error <n>)".
Result<FileBytes> map_whole_file(const std::filesystem::path& path);

}  // namespace tavn
