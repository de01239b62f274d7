// SPDX-License-Identifier: Apache-2.0
#include "tar_writer/tar_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tavn::testdata {
namespace {

// Builds tar archives in memory as byte strings and can compress them and write them to disk. An
// entry goes from one of the tar_ helpers, or from a TarEntry filled by hand, into tar_bytes,
// which puts a 512-byte block from header() before its data. The size field comes from raw_size or
// base256_size when one is set, so it may disagree with the data, while the padding follows the
// real data length. A text or number too long for its field throws std::invalid_argument.
constexpr std::size_t kBlock = 512;

// Replaces exactly as many bytes as text holds, so the block keeps its length and the rest of the
// field stays NUL. Text that fills the whole width has no terminator.
void put_field(std::string& block, std::size_t at, std::size_t width, std::string_view text) {
  if (text.size() > width) throw std::invalid_argument("tar field too long: " + std::string(text));
  block.replace(at, text.size(), text);
}

// Fills the digits from the right, three bits at a time: octal(10, 3) gives "012". Bits left over
// after the last digit mean the value did not fit; 11 digits reach 8 GiB minus one byte.
std::string octal(std::uint64_t value, std::size_t digits) {
  std::string text(digits, '0');
  for (std::size_t i = digits; i-- > 0; value >>= 3) text[i] = static_cast<char>('0' + (value & 7));
  if (value != 0) throw std::invalid_argument("tar number too large for its field");
  return text;
}

std::string header(const TarEntry& entry) {
  std::string block(kBlock, '\0');
  put_field(block, 0, 100, entry.name);
  put_field(block, 100, 8, "0000644");
  put_field(block, 108, 8, "0001750");
  put_field(block, 116, 8, "0001750");
  // raw_size wins when both overrides are set.
  if (entry.raw_size) {
    put_field(block, 124, 12, *entry.raw_size);
  } else if (entry.base256_size) {
    block[124] = static_cast<char>(0x80);
    // The number takes bytes 128 to 135, highest first: 0x1234 puts 0x12 at 134 and 0x34 at 135.
    for (int i = 0; i < 8; ++i) block[128 + i] = static_cast<char>((*entry.base256_size >> (56 - 8 * i)) & 0xFF);
  } else {
    put_field(block, 124, 12, octal(entry.data.size(), 11));
  }
  put_field(block, 136, 12, "14717450000");
  block[156] = entry.type;
  put_field(block, 157, 100, entry.link_name);
  if (entry.ustar_prefix) {
    // The literal is split because "\000" would be read as a single octal escape, and the length
    // is given because a plain C string would end at the NUL.
    put_field(block, 257, 8, std::string_view("ustar\0" "00", 8));
    put_field(block, 345, 155, *entry.ustar_prefix);
  }
  // The checksum, counted with its own field as spaces; the reader under test ignores it, other
  // tools do not.
  block.replace(148, 8, 8, ' ');
  unsigned sum = 0;
  // The cast counts bytes above 0x7F as positive where char is signed. The sum is at most 512 *
  // 255 = 130560, which fits six octal digits.
  for (const char c : block) sum += static_cast<unsigned char>(c);
  block.replace(148, 8, octal(sum, 6) + std::string("\0 ", 2));
  return block;
}

TarEntry entry_of(std::string name, std::string data, char type) {
  TarEntry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  entry.type = type;
  return entry;
}

}  // namespace

TarEntry tar_file(std::string name, std::string data) { return entry_of(std::move(name), std::move(data), '0'); }

TarEntry tar_folder(std::string name) { return entry_of(std::move(name), "", '5'); }

TarEntry tar_symlink(std::string name, std::string target) {
  TarEntry entry = entry_of(std::move(name), "", '2');
  entry.link_name = std::move(target);
  return entry;
}

TarEntry tar_long_name(std::string_view name) {
  TarEntry entry = entry_of("././@LongLink", std::string(name) + '\0', 'L');
  return entry;
}

std::string pax_record(std::string_view key, std::string_view value) {
  const std::size_t body = 1 + key.size() + 1 + value.size() + 1;  // " key=value\n"
  // The length counts its own digits, so it grows until it agrees with itself. For "path" and
  // "abc" body is 10: 11 fails, as 2 + 10 is 12, and 12 holds, giving "12 path=abc\n".
  std::size_t length = body + 1;
  while (std::to_string(length).size() + body != length) ++length;
  return std::to_string(length) + " " + std::string(key) + "=" + std::string(value) + "\n";
}

TarEntry tar_pax(const std::vector<std::pair<std::string, std::string>>& records) {
  TarEntry entry = entry_of("./PaxHeaders/entry", "", 'x');
  for (const auto& [key, value] : records) entry.data += pax_record(key, value);
  return entry;
}

std::string tar_bytes(const std::vector<TarEntry>& entries, bool end_blocks) {
  std::string out;
  for (const TarEntry& entry : entries) {
    out += header(entry);
    out += entry.data;
    // The outer modulo keeps full or empty data from gaining a block: 600 bytes get 424 of
    // padding, 512 get none.
    out.append((kBlock - entry.data.size() % kBlock) % kBlock, '\0');
  }
  if (end_blocks) out.append(2 * kBlock, '\0');
  return out;
}

std::string gzip_member(std::string_view bytes, int level) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
  if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // The bound is asked for after deflateInit2, as it depends on the stream's settings; with that
  // much room one Z_FINISH call can complete the stream.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

std::string gzip_members(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += gzip_member(part);
  return out;
}

std::string tar_gz(const std::vector<TarEntry>& entries, bool end_blocks) {
  return gzip_member(tar_bytes(entries, end_blocks));
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out errors that buffering would delay until the destructor, where they
  // would be lost. A failed open is caught here too, since the stream stays failed.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tavn::testdata
