// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writes tar archives from tables of entries, for tests, fuzz seeds and benchmarks: the classic
// header with the ustar prefix, GNU long names, PAX headers, octal, raw or base-256 size fields,
// any type (folders, links), and archives cut anywhere or without their end blocks; gzipped by
// zlib, as one member or several.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::testdata {

struct TarEntry {
  std::string name;  // the name field, up to 100 bytes, written as given (any bytes)
  std::string data;
  char type = '0';
  // When set: the ustar magic "ustar\0" "00" and this prefix field (up to 155 bytes).
  std::optional<std::string> ustar_prefix;
  std::string link_name;  // of symlink and hard-link entries, up to 100 bytes
  // The size field: by default data.size() as 11 octal digits and a NUL. raw_size puts these bytes
  // (up to 12) there instead; base256_size writes 0x80 then the number big-endian.
  std::optional<std::string> raw_size;
  std::optional<std::uint64_t> base256_size;
};

TarEntry tar_file(std::string name, std::string data);
TarEntry tar_folder(std::string name);                      // type '5'
TarEntry tar_symlink(std::string name, std::string target);  // type '2'
// A GNU long-name entry ("././@LongLink", type 'L') naming the entry after it; the data ends with a NUL.
TarEntry tar_long_name(std::string_view name);
// A PAX extended header (type 'x') of the given records, each "<len> <key>=<value>\n".
TarEntry tar_pax(const std::vector<std::pair<std::string, std::string>>& records);
// One PAX record with its length counted in, as tar writes it.
std::string pax_record(std::string_view key, std::string_view value);

// Headers, each entry's data padded to 512 bytes; with end_blocks the two zero blocks after.
std::string tar_bytes(const std::vector<TarEntry>& entries, bool end_blocks = true);

// One gzip member of the bytes (zlib, level 1 to 9).
std::string gzip_member(std::string_view bytes, int level = 6);
// Members one after another, one for each part.
std::string gzip_members(const std::vector<std::string>& parts);

// tar_bytes gzipped as one member.
std::string tar_gz(const std::vector<TarEntry>& entries, bool end_blocks = true);

// Throws std::runtime_error when the file cannot be written.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tavn::testdata
