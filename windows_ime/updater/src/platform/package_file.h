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
  // The lower-case hex SHA-256 its opener read on this descriptor; empty when none did.
  const std::string& known_sha256() const { return sha256_; }

 private:
  friend std::expected<PackageFile, PackageOpenError> map_package_file(UniqueFd file, std::uint64_t read_size,
                                                                       std::string read_sha256);
  PackageFile(int fd, void* map, std::size_t size, std::string sha256)
      : fd_(fd), map_(map), size_(size), sha256_(std::move(sha256)) {}
  void release() noexcept;

  int fd_ = -1;
  void* map_ = nullptr;
  std::size_t size_ = 0;
  std::string sha256_;
};

// Maps an open regular file. read_sha256 is the digest its opener read on this descriptor when the
// file was read_size bytes long; it is kept only while the file still has that length.
std::expected<PackageFile, PackageOpenError> map_package_file(UniqueFd file, std::uint64_t read_size = 0,
                                                              std::string read_sha256 = {});

// Opens path read-only with no link followed at its last name; anything but a regular file is
// NotRegular.
std::expected<PackageFile, PackageOpenError> open_package_file(const std::filesystem::path& path);

// Lets its owner run it: an installer program arrives without the execute bit.
std::expected<void, std::string> make_package_executable(const PackageFile& package);

}  // namespace tavn::updater
