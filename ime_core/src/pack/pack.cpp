// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pack/pack.h"

#include <unicode/uchar.h>

#include <array>
#include <span>
#include <unordered_set>

#include <fmt/format.h>

#include "ime_core/base/bytes.h"
#include "ime_core/base/fixed_text.h"
#include "ime_core/base/utf8.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// sum = a + b, false when it would pass 2^64 - 1.
bool add_checked(std::uint64_t a, std::uint64_t b, std::uint64_t& sum) { return !__builtin_add_overflow(a, b, &sum); }

// Exactly out.size() bytes, resuming after interrupted and short reads; the OS text, or the
// end-of-data text when the file ends first.
Result<void> read_exact_fd(int fd, std::span<std::uint8_t> out) {
  Result<std::size_t> got = read_full(fd, out);
  if (!got) return fail(std::move(got.error()));
  if (*got < out.size()) return fail(std::string(kEndOfDataText));
  return {};
}

}  // namespace

// Accepts a name only if it has exactly one ordinary component, so joining it to a folder stays
// directly inside that folder. "zh.imlx" passes; "a/b", "../a", "./a" and "C:a" don't. Backslash
// counts as a separator on every platform.
bool is_single_member_name(std::string_view name) {
  if (name.empty()) return false;
  // Any leading separator is a root or the start of a UNC, device or verbatim prefix.
  if (is_separator(name.front())) return false;
  if (name.size() >= 2 && name[1] == ':' && is_ascii_letter(name[0])) return false;
  std::size_t normal = 0;
  bool first = true;
  std::size_t pos = 0;
  while (pos < name.size()) {
    std::size_t end = pos;
    while (end < name.size() && !is_separator(name[end])) ++end;
    std::string_view part = name.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    if (part == ".") {
      if (first) return false;
      continue;
    }
    first = false;
    if (part == "..") return false;
    if (++normal > 1) return false;
  }
  return normal == 1;
}

// Folds one code point at a time with ICU's simple mapping, so "ZH.imlx" and "zh.imlx" give the
// same key. The result is used for comparison only; the member keeps its original spelling.
std::string member_name_fold(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  while (!name.empty()) append_utf8(folded, static_cast<char32_t>(u_foldCase(next_code_point(name), U_FOLD_CASE_DEFAULT)));
  return folded;
}

// Reads the header and table from the descriptor's current position, which must be the start of
// the file. Payloads are not read, only checked to lie within the file.
Result<DictionaryPack> read_dictionary_pack(int fd) {
  Result<FileInfo> info = file_info(fd);
  if (!info) return fail(std::move(info.error()));
  const std::uint64_t file_size = info->size;

  std::array<std::uint8_t, kPackHeaderSize> header{};
  if (auto read = read_exact_fd(fd, header); !read) return fail(std::move(read.error()));

  // The table length is checked before the magic, so a huge length never gets allocated.
  const std::uint64_t table_len = load_u64_le(header.data() + pack_field::kTableLen);
  if (table_len > kPackMaxTableLen || kPackHeaderSize + table_len > file_size) return fail("分发包表区长度无效");
  std::vector<std::uint8_t> table(static_cast<std::size_t>(table_len));
  if (auto read = read_exact_fd(fd, table); !read) return fail(std::move(read.error()));

  if (load_u32_le(header.data() + pack_field::kMagic) != kPackMagic) return fail("不是词库分发包");
  const std::uint32_t version = load_u32_le(header.data() + pack_field::kVersion);
  if (version != kPackVersion) return fail(fmt::format("分发包版本不支持:{}", version));

  // Widened to 64 bits so that the size arithmetic below isn't done in 32 bits.
  const std::uint64_t count = load_u32_le(header.data() + pack_field::kMemberCount);
  DictionaryPack pack;
  pack.pack_language = fixed_text_field(ByteSpan(header).subspan(pack_field::kLanguage), pack_field::kLanguageWidth);
  pack.pack_version_text =
      fixed_text_field(ByteSpan(header).subspan(pack_field::kVersionText), pack_field::kVersionTextWidth);

  // Reserved head, every entry and the reserved closing bytes must fit.
  const std::uint64_t names_start = kPackEntrySize + kPackEntrySize * count;
  // This also bounds count by the table length, so the reserve below can't be driven by an
  // arbitrary header value.
  if (names_start + kPackTrailerSize > table_len) return fail("分发包表区截断");
  const std::uint64_t names_limit = table_len - kPackTrailerSize;

  pack.members.reserve(static_cast<std::size_t>(count));
  std::unordered_set<std::string> seen;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = table.data() + kPackEntrySize + kPackEntrySize * i;
    const std::uint64_t name_offset = load_u32_le(entry);
    const std::uint64_t name_length = load_u32_le(entry + 4);
    // Both fields are 32-bit values added in 64 bits, so the sum can't wrap before it is compared.
    if (names_start + name_offset + name_length > names_limit) return fail("分发包表区损坏");
    std::string name(as_text(ByteSpan(table).subspan(names_start + name_offset, name_length)));
    if (!is_valid_utf8(name)) return fail("分发包表区损坏");
    if (!is_single_member_name(name)) return fail(fmt::format("非法分发包成员名:{}", name));
    // Names that differ only in case are refused too, since on a file system that ignores case
    // they would name the same file.
    if (!seen.insert(member_name_fold(name)).second) return fail(fmt::format("分发包成员名重复:{}", name));
    pack.members.push_back(PackMember{std::move(name), load_u64_le(entry + 8), load_u64_le(entry + 16),
                                      load_u64_le(entry + 24)});
  }

  pack.data_start = kPackHeaderSize + table_len;
  for (const PackMember& member : pack.members) {
    std::uint64_t start = 0, end = 0, reserved_end = 0;
    // Member offsets count from data_start, and the trailer must still fit after each payload.
    // With data_start 1000, offset 100 and stored length 50, the payload ends at 1150 and the file
    // must hold at least 1150 bytes plus the trailer. The additions are checked because offset and
    // length are full 64-bit values from the file.
    if (!add_checked(pack.data_start, member.offset, start) || !add_checked(start, member.stored_length, end) ||
        !add_checked(end, kPackTrailerSize, reserved_end) || reserved_end > file_size) {
      return fail(fmt::format("{} 载荷越界", member.name));
    }
  }
  return pack;
}

Result<DictionaryPack> open_dictionary_pack(const std::filesystem::path& path) {
  auto file = open_file(path);
  if (!file) return fail(os_text(file.error()));
  return read_dictionary_pack(file->get());
}

}  // namespace tavn
