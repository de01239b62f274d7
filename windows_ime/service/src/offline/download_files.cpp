#include "offline/download_files.h"

#include <system_error>

#include "ime_core/sha256/sha256.h"

namespace tavn {

Result<std::string> downloaded_file_sha256(const std::filesystem::path& path) {
  return file_sha256_hex_in_pieces(path, kDigestReadChunk);
}

void remove_partial_download(const std::filesystem::path& directory, std::string_view file_name) {
  std::error_code ignored;
  std::filesystem::remove(directory / (std::string(file_name) + ".part"), ignored);
  std::filesystem::remove(directory / (std::string(file_name) + ".part.meta"), ignored);
}

}  // namespace tavn
