// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writes dictionary packs from tables, for tests and benchmarks: any members, each compressed as
// one zstd frame, and pokes that damage a written image on purpose (bad magic, table lengths,
// member entries off by one, overlaps, truncation).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/bytes.h"

namespace tavn::testdata {

struct PackMemberData {
  std::string name;                 // written as given, valid or not
  std::vector<std::uint8_t> bytes;  // the member's content
  // When set, these are the stored bytes instead of the compressed content (several frames,
  // garbage, ...); the declared length stays the content's length.
  std::optional<std::vector<std::uint8_t>> stored;
};

struct PackTables {
  std::string language = "zh";    // up to 16 bytes
  std::string version_text = "1";  // up to 32 bytes
  std::vector<PackMemberData> members;
  std::uint32_t magic = 0x119E3C5Au;
  std::uint32_t version = 2;
  std::uint64_t extra_table_bytes = 0;  // zero bytes added to the names area
  int zstd_level = 3;
};

struct PackImage {
  std::vector<std::uint8_t> bytes;
  std::uint64_t table_len = 0;
  std::uint64_t data_start = 0;
  std::vector<std::uint64_t> entry_at;   // file offset of each member entry
  std::vector<std::uint64_t> stored_at;  // file offset of each member's stored bytes

  // Pokes inside the image; throw std::out_of_range outside it.
  void put_u32(std::uint64_t offset, std::uint32_t value);
  void put_u64(std::uint64_t offset, std::uint64_t value);
  void truncate(std::uint64_t length);

  // Member entry fields.
  void set_name_field(std::size_t member, std::uint32_t name_offset, std::uint32_t name_length);
  void set_declared_length(std::size_t member, std::uint64_t value);
  void set_stored_length(std::size_t member, std::uint64_t value);
  void set_offset(std::size_t member, std::uint64_t value);
  std::uint64_t declared_length(std::size_t member) const;
  std::uint64_t stored_length(std::size_t member) const;
  std::uint64_t offset(std::size_t member) const;

  // Throws std::runtime_error when the file cannot be written.
  void write_to(const std::filesystem::path& path) const;
};

// Header, table (reserved head, entries, names, 16 zero bytes), then each member's stored bytes
// followed by its 16 zero bytes, in member order. Throws std::invalid_argument for texts longer
// than their header fields.
PackImage build_pack(const PackTables& tables);
PackImage write_pack(const PackTables& tables, const std::filesystem::path& path);

// One zstd frame of the bytes, with the content size in the frame header. A window_log other than
// 0 asks for that window (frames the reader must refuse need more than 2^23).
std::vector<std::uint8_t> zstd_frame(ByteSpan bytes, int level = 3, int window_log = 0);

std::vector<std::uint8_t> bytes_of(std::string_view text);

// A member content with a valid aux header of that magic and version and `sections` zero
// section lengths, then `body` zero bytes.
std::vector<std::uint8_t> aux_bytes(std::string_view magic, std::uint32_t version, std::uint32_t sections,
                                    std::size_t body = 0);

// A small "zh" pack (version text "7") of the lexicon with what the installer wants beside it: a
// preview member and a core aux of 26 sections.
PackTables zh_pack_of(std::vector<std::uint8_t> lexicon);

}  // namespace tavn::testdata
