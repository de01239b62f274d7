// SPDX-License-Identifier: Apache-2.0
#pragma once
// A gzip file read as one stream of decompressed bytes, through a fixed input buffer, so that an
// archive of any size costs the same memory. Members written one after another are read on as one
// stream, as gzip itself does.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "ime_core/platform/unique_fd.h"
#include "offline/archive_stream.h"

namespace tavn {

class GzipFileStream final : public ArchiveStream {
 public:
  static constexpr std::size_t kInputBufferSize = 64 * 1024;

  // Opens the file; the failure is the OS text.
  static Result<std::unique_ptr<GzipFileStream>> open(const std::filesystem::path& path);
  ~GzipFileStream() override;
  GzipFileStream(const GzipFileStream&) = delete;
  GzipFileStream& operator=(const GzipFileStream&) = delete;

  // A fault of the data (not gzip, corrupt, a wrong CRC or length) is zlib's own message, e.g.
  // "incorrect header check"; a file that ends inside a member is kStreamEndedText.
  Result<std::size_t> read_some(std::span<std::uint8_t> out) override;

 private:
  struct Inflater;
  GzipFileStream(UniqueFd file, std::unique_ptr<Inflater> inflater);
  Result<bool> refill();

  UniqueFd file_;
  std::unique_ptr<Inflater> inflater_;
  std::array<std::uint8_t, kInputBufferSize> input_{};
  bool file_ended_ = false;
  bool member_ended_ = false;
};

}  // namespace tavn
