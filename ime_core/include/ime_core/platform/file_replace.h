// SPDX-License-Identifier: Apache-2.0
#pragma once
// Durable file updates: a reader sees either the old file or the new one, never a torn write,
// and the change survives a crash once the call returns. Error texts are the OS messages.
#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/bytes.h"
#include "ime_core/base/result.h"

namespace tavn {

// fsync of an open descriptor, or of the file or folder at path.
Result<void> flush_file(int fd);
Result<void> flush_file(const std::filesystem::path& path);

// Renames from over to (an existing to is replaced in one step), then flushes the folder so the
// new name is on disk.
Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Writes bytes to a hidden temporary in path's folder (named after the target and this process),
// flushes it and renames it over path. On failure path is left as it was and the temporary is
// removed. mode is the new file's permission (less the umask), so a secret can be written 0600 from
// the start. A temporary name that is taken already (left by a crash, or placed there) is passed
// over for a new one and never opened.
Result<void> write_file_atomically(const std::filesystem::path& path, ByteSpan bytes, mode_t mode = 0666);

// The process that makes (or made) a temporary of write_file_atomically, read from its name
// ".<name>.<pid>.<suffix>.tmp"; nothing for a name of another form.
std::optional<std::int64_t> atomic_write_temporary_writer(std::string_view name);

// The random part of a temporary name, or the errno of the random source.
using TempSuffixSource = std::function<std::expected<std::string, int>()>;

// write_file_atomically with the errno as its error, for callers that word OS failures their own
// way. next_suffix gives the random part of each temporary name tried (".<name>.<pid>.<suffix>.tmp");
// empty: 16 random hex digits.
std::expected<void, int> write_file_atomically_or_errno(const std::filesystem::path& path, ByteSpan bytes,
                                                        mode_t mode = 0666, const TempSuffixSource& next_suffix = {});

}  // namespace tavn
