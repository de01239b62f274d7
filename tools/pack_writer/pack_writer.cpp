// SPDX-License-Identifier: Apache-2.0
#include "pack_writer/pack_writer.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tavn::testdata {
namespace {

// Lays out a pack image in memory and lets tests alter single fields of it. build_pack sizes the
// header and table first, fills them in, then appends the members' stored bytes while recording
// where each entry and each data block begins. The setters and getters of PackImage rely on those
// recorded positions, so they work on an image that came from build_pack. Fixed-position writes go
// through one bounds-checked helper, and the image reaches disk only through write_to.
constexpr std::uint64_t kHeaderSize = 96;
// Also the size of the reserved head before the entries, so entry i starts at 96 + 32 + 32 * i:
// 128, 160, 192 and so on.
constexpr std::uint64_t kEntrySize = 32;
constexpr std::uint64_t kTrailer = 16;

// Overwrites and never grows the image. Testing the offset first keeps the subtraction from
// wrapping for an offset past the end.
void put(std::vector<std::uint8_t>& out, std::uint64_t offset, const void* p, std::size_t n) {
  if (offset > out.size() || n > out.size() - offset) throw std::out_of_range("poke outside the pack image");
  std::memcpy(out.data() + offset, p, n);
}

void append(std::vector<std::uint8_t>& out, ByteSpan bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// A shorter text leaves the zeros already in the field; one of exactly the full width fills it
// with no zero after it.
void put_text(std::vector<std::uint8_t>& out, std::uint64_t offset, std::string_view text, std::size_t width) {
  if (text.size() > width) throw std::invalid_argument("pack header text longer than its field");
  put(out, offset, text.data(), text.size());
}

}  // namespace

void PackImage::put_u32(std::uint64_t offset, std::uint32_t value) { put(bytes, offset, &value, 4); }
void PackImage::put_u64(std::uint64_t offset, std::uint64_t value) { put(bytes, offset, &value, 8); }

// Shortens only. The recorded positions and the length in the header stay as they were, so a later
// poke into the cut part throws.
void PackImage::truncate(std::uint64_t length) {
  if (length > bytes.size()) throw std::out_of_range("truncate beyond the pack image");
  bytes.resize(length);
}

// An entry holds the name offset at 0, name length at 4, declared length at 8, stored length at 16
// and data offset at 24. Only these fields change; the name bytes stay put.
void PackImage::set_name_field(std::size_t member, std::uint32_t name_offset, std::uint32_t name_length) {
  put_u32(entry_at.at(member), name_offset);
  put_u32(entry_at.at(member) + 4, name_length);
}
void PackImage::set_declared_length(std::size_t member, std::uint64_t value) { put_u64(entry_at.at(member) + 8, value); }
void PackImage::set_stored_length(std::size_t member, std::uint64_t value) { put_u64(entry_at.at(member) + 16, value); }
// Counted from data_start, not from the start of the file. The stored bytes do not move.
void PackImage::set_offset(std::size_t member, std::uint64_t value) { put_u64(entry_at.at(member) + 24, value); }
std::uint64_t PackImage::declared_length(std::size_t member) const { return load_u64_le(&bytes.at(entry_at.at(member) + 8)); }
std::uint64_t PackImage::stored_length(std::size_t member) const { return load_u64_le(&bytes.at(entry_at.at(member) + 16)); }
std::uint64_t PackImage::offset(std::size_t member) const { return load_u64_le(&bytes.at(entry_at.at(member) + 24)); }

// A failed open leaves the stream in a failed state, so the single test after the write reports
// that as well.
void PackImage::write_to(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write pack " + path.string());
}

std::vector<std::uint8_t> zstd_frame(ByteSpan bytes, int level, int window_log) {
  std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> cctx(ZSTD_createCCtx(), &ZSTD_freeCCtx);
  if (!cctx) throw std::runtime_error("ZSTD_createCCtx failed");
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, level);
  if (window_log != 0) ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_windowLog, window_log);
  // ZSTD_compressBound gives the worst-case size, so the frame fits in one pass and is trimmed
  // afterwards.
  std::vector<std::uint8_t> frame(ZSTD_compressBound(bytes.size()));
  std::size_t size = ZSTD_compress2(cctx.get(), frame.data(), frame.size(), bytes.data(), bytes.size());
  if (ZSTD_isError(size)) throw std::runtime_error(ZSTD_getErrorName(size));
  frame.resize(size);
  return frame;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> aux_bytes(std::string_view magic, std::uint32_t version, std::uint32_t sections,
                                    std::size_t body) {
  // For 26 sections and a body of 40 this is 24 + 208 + 40 = 272 bytes. Widening sections first
  // keeps the product out of 32-bit arithmetic.
  std::vector<std::uint8_t> out(24 + 8 * std::size_t{sections} + body, 0);
  put(out, 0, magic.data(), std::min<std::size_t>(magic.size(), 4));
  put(out, 4, &version, 4);
  return out;
}

PackImage build_pack(const PackTables& tables) {
  PackImage image;
  const std::uint64_t count = tables.members.size();
  std::string names;
  for (const PackMemberData& member : tables.members) names += member.name;
  // Three members with 38 name bytes and no extra give 32 + 96 + 38 + 16 = 182, so the data starts
  // at 278.
  image.table_len = kEntrySize + kEntrySize * count + names.size() + tables.extra_table_bytes + kTrailer;
  image.data_start = kHeaderSize + image.table_len;

  std::vector<std::uint8_t>& out = image.bytes;
  out.assign(image.data_start, 0);
  const std::uint32_t member_count = static_cast<std::uint32_t>(count);
  put(out, 0, &tables.magic, 4);
  put(out, 4, &tables.version, 4);
  put(out, 12, &member_count, 4);
  put_text(out, 32, tables.language, 16);
  put_text(out, 48, tables.version_text, 32);
  put(out, 80, &image.table_len, 8);
  const std::uint64_t names_start = kHeaderSize + kEntrySize + kEntrySize * count;
  put(out, names_start, names.data(), names.size());

  std::uint32_t name_offset = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const PackMemberData& member = tables.members[i];
    // Preset stored bytes skip compression, while the declared length below still comes from the
    // content, so the two may disagree on purpose.
    std::vector<std::uint8_t> stored = member.stored ? *member.stored : zstd_frame(member.bytes, tables.zstd_level);
    const std::uint64_t entry = kHeaderSize + kEntrySize + kEntrySize * i;
    const std::uint32_t name_length = static_cast<std::uint32_t>(member.name.size());
    const std::uint64_t declared = member.bytes.size();
    const std::uint64_t stored_length = stored.size();
    // Must be taken before the append, while the end of the image is still where this member's
    // data will begin.
    const std::uint64_t offset = out.size() - image.data_start;
    put(out, entry, &name_offset, 4);
    put(out, entry + 4, &name_length, 4);
    put(out, entry + 8, &declared, 8);
    put(out, entry + 16, &stored_length, 8);
    put(out, entry + 24, &offset, 8);
    image.entry_at.push_back(entry);
    image.stored_at.push_back(out.size());
    append(out, stored);
    // The padding is left out of stored_length but does move the next member's offset: 100 stored
    // bytes put the next one at 116.
    out.resize(out.size() + kTrailer, 0);
    // Names lie end to end without separators, so lengths 7, 20 and 11 give offsets 0, 7 and 27.
    name_offset += name_length;
  }
  return image;
}

PackImage write_pack(const PackTables& tables, const std::filesystem::path& path) {
  PackImage image = build_pack(tables);
  image.write_to(path);
  return image;
}

PackTables zh_pack_of(std::vector<std::uint8_t> lexicon) {
  PackTables tables;
  tables.language = "zh";
  tables.version_text = "7";
  tables.members = {{"zh.imlx", std::move(lexicon), {}},
                    {"zh_input_preview.bin", bytes_of("preview"), {}},
                    {"zh_core.aux", aux_bytes("VKCX", 1, 26, 40), {}}};
  return tables;
}

}  // namespace tavn::testdata
