// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fields of a tar header block that the package reader uses, and the rules that decide which
// entry names it may write: only model files below data/ocr-data/mon_i or mon_o, and no name that
// could lead out of the package folder.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

inline constexpr std::size_t kTarBlockSize = 512;
using TarBlock = std::array<std::uint8_t, kTarBlockSize>;

// "tar 尺寸域非法：<the trimmed field>".
inline constexpr std::string_view kTarSizeInvalidText = "tar 尺寸域非法：";

// Zero bytes after n bytes of data, up to the next block.
inline constexpr std::uint64_t tar_padding(std::uint64_t n) { return (kTarBlockSize - n % kTarBlockSize) % kTarBlockSize; }

bool is_zero_block(const TarBlock& block);

// The size field: base-256 when its first byte has bit 7 set, else octal text with an optional
// '+', spaces and NULs around it; blank is 0.
Result<std::uint64_t> tar_entry_size(const TarBlock& block);

// The typeflag byte.
inline char tar_type(const TarBlock& block) { return static_cast<char>(block[156]); }

// The name field, behind the ustar prefix when the block carries the ustar magic and a prefix.
std::string tar_header_name(const TarBlock& block);

// A relative path with '/' separators that starts with "data" (one leading folder before it
// dropped), or nothing for a name that is empty, absolute, holds '\' or ':' or a ".." segment.
// Empty and "." segments are dropped; a name ending in '/' keeps that '/'.
std::optional<std::string> normalize_entry_path(std::string_view name);

// data/ocr-data/<mon_i|mon_o>/<file>.tvn of a normalised path, file not starting with '.'.
bool is_offline_model_path(std::string_view path);

}  // namespace tavn
