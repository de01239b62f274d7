// SPDX-License-Identifier: Apache-2.0
#pragma once
// Read-only memory map of a whole file. The map lives as long as the object; moves keep it.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

#include "ime_core/base/bytes.h"

namespace tavn {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Opens, sizes and maps the file. An empty file maps to an empty span.
  static std::expected<MappedFile, std::error_code> open(const std::filesystem::path& path);

  ByteSpan bytes() const { return {data_, size_}; }
  std::uint64_t size() const { return size_; }
  // Lets go of the pages read so far: a check that read the whole file leaves only what is read
  // again counted against the process. The bytes are unchanged, read back when next touched.
  void release_resident() const noexcept;

 private:
  void release() noexcept;

  const std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace tavn
