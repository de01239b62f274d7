// SPDX-License-Identifier: Apache-2.0
#pragma once
// The dictionary pack container "<lang>.imp": a 96-byte header, a table region with the member
// entries and names, then the members, one zstd frame each. The reader checks the header, the
// table and every member's position against the file size; it never reads member data.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn {

inline constexpr std::uint32_t kPackMagic = 0x119E3C5Au;
inline constexpr std::uint32_t kPackVersion = 2;
inline constexpr std::uint64_t kPackHeaderSize = 96;
inline constexpr std::uint64_t kPackMaxTableLen = 0x100000;
inline constexpr std::uint64_t kPackEntrySize = 32;
// Zero bytes after the table and after every member's stored bytes.
inline constexpr std::uint64_t kPackTrailerSize = 16;

// Byte offsets of the header fields.
namespace pack_field {
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kVersion = 4;
inline constexpr std::size_t kMemberCount = 12;
inline constexpr std::size_t kLanguage = 32;  // 16 bytes
inline constexpr std::size_t kLanguageWidth = 16;
inline constexpr std::size_t kVersionText = 48;  // 32 bytes
inline constexpr std::size_t kVersionTextWidth = 32;
inline constexpr std::size_t kTableLen = 80;
}  // namespace pack_field

struct PackMember {
  std::string name;
  std::uint64_t declared_length = 0;  // after decompression
  std::uint64_t stored_length = 0;
  std::uint64_t offset = 0;  // from data_start
};

struct DictionaryPack {
  std::string pack_language;
  std::string pack_version_text;
  std::vector<PackMember> members;  // table order
  std::uint64_t data_start = 0;     // 96 + table_len
};

// Reads from the open file descriptor positioned at its start; afterwards the position is at
// data_start. The caller owns and closes the descriptor.
Result<DictionaryPack> read_dictionary_pack(int fd);

// Opens the file read-only, reads it and closes it. An open failure is the OS text alone.
Result<DictionaryPack> open_dictionary_pack(const std::filesystem::path& path);

// True when the name, read as a Windows path ("\" and "/" both separate), is exactly one normal
// component: no drive or UNC prefix, no root, no "." or ".." step, no second name. Trailing
// separators and later "." steps are skipped, so "a/" and "a/." pass.
bool is_single_member_name(std::string_view name);

// The key under which member names collide: the simple Unicode case folding of valid UTF-8, since
// two names that differ only in letter case would be one file on a case-insensitive file system.
std::string member_name_fold(std::string_view name);

// The I/O text of a read that met the end of the data before filling its buffer.
inline constexpr std::string_view kEndOfDataText = "failed to fill whole buffer";

}  // namespace tavn
