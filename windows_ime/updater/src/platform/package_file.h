// SPDX-License-Identifier: Apache-2.0
#pragma once
// The downloaded package, opened once without following a link at its name, so that every check
// and the run see one file: its bytes for the digest and the signature, its mode for a program.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include "ime_core/platform/unique_fd.h"

namespace tavn::updater {

enum class PackageOpenFailure {
  NotRegular,  // a link, a folder, a device: never a package
  Missing,
  Other,
};

struct PackageOpenError {
  PackageOpenFailure kind = PackageOpenFailure::Other;
  std::string text;
};

class PackageFile {
 public:
  PackageFile(PackageFile&& other) noexcept;
  PackageFile& operator=(PackageFile&& other) noexcept;
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;
  ~PackageFile();

  int descriptor() const { return fd_; }
  // The whole content, mapped read-only; empty for an empty file.
  std::span<const std::uint8_t> bytes() const { return {static_cast<const std::uint8_t*>(map_), size_}; }

 private:
  friend std::expected<PackageFile, PackageOpenError> map_package_file(UniqueFd file);
  PackageFile(int fd, void* map, std::size_t size) : fd_(fd), map_(map), size_(size) {}
  void release() noexcept;

  int fd_ = -1;
  void* map_ = nullptr;
  std::size_t size_ = 0;
};

// Maps an open regular file.
std::expected<PackageFile, PackageOpenError> map_package_file(UniqueFd file);

// Opens path read-only with no link followed at its last name; anything but a regular file is
// NotRegular.
std::expected<PackageFile, PackageOpenError> open_package_file(const std::filesystem::path& path);

// Lets its owner run it: an installer program arrives without the execute bit.
std::expected<void, std::string> make_package_executable(const PackageFile& package);

}  // namespace tavn::updater
