#pragma once
// The files of a package download: the digest of a downloaded file and the removal of the partial
// file with its record.
#include <filesystem>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

// Read in pieces of this size.
inline constexpr std::size_t kDigestReadChunk = 262'144;

// SHA-256 of the file's whole content in 64 lower-case hex digits, or the open or read failure's
// text.
Result<std::string> downloaded_file_sha256(const std::filesystem::path& path);

// Deletes <directory>/<file_name>.part, then <file_name>.part.meta, each whatever became of the
// other; a failure (a missing file too) is of no consequence to any caller.
void remove_partial_download(const std::filesystem::path& directory, std::string_view file_name);

}  // namespace tavn
