// SPDX-License-Identifier: Apache-2.0
// The gzip member of backups: a fixed header, the same bytes every time, and unpacking that
// refuses anything but one whole member within its limit.
#include "net/gzip_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

#include "net/sha256_hex.h"

namespace tavn {
namespace {

// Packs text into gzip members and checks them from outside: one test reads the header and trailer
// bytes itself and compares the stored checksum with zlib's crc32. The others send packed bytes,
// whole or damaged, back through unpack_archive and compare the returned text or error. read_le32
// folds four bytes from the last to the first, so 01 02 00 00 gives 513; it needs at least four
// bytes. sample_text supplies input of a chosen size.
std::uint32_t read_le32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
  return value;
}

// Varied text that deflate cannot squeeze to nothing.
std::string sample_text(std::size_t size) {
  std::string text;
  // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same text on each run.
  // The letter comes from bits 16 and up, reduced to 0 to 25, so the text stays within a to z.
  std::uint32_t state = 12345;
  while (text.size() < size) {
    state = state * 1103515245 + 12345;
    text += static_cast<char>('a' + (state >> 16) % 26);
  }
  return text;
}

TEST(GzipArchive, TheHeaderHoldsNoTimeAndTheTrailerTheChecksumAndSize) {
  const std::string document = R"({"lang":"zh","v":1})";
  auto archive = gzip_archive(document);
  ASSERT_TRUE(archive.has_value()) << archive.error();
  // Ten header bytes and eight trailer bytes make 18; with fewer than eight bytes, size() - 8
  // below would wrap around.
  ASSERT_GE(archive->size(), 18u);
  // The length is spelled out because the literal holds NUL bytes: read as a C string it would end
  // after three.
  EXPECT_EQ(archive->substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10));
  const std::string_view trailer = std::string_view(*archive).substr(archive->size() - 8);
  EXPECT_EQ(read_le32(trailer), crc32(0, reinterpret_cast<const Bytef*>(document.data()), document.size()));
  EXPECT_EQ(read_le32(trailer.substr(4)), document.size());
  auto again = gzip_archive(document);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *archive);
  EXPECT_EQ(sha256_hex(*again), sha256_hex(*archive));
}

TEST(GzipArchive, WhatIsPackedUnpacksAsItWas) {
  for (const std::string& text : {std::string(), std::string("\0x\0", 3), sample_text(300'000)}) {
    SCOPED_TRACE(text.size());
    auto archive = gzip_archive(text);
    ASSERT_TRUE(archive.has_value());
    EXPECT_EQ(unpack_archive(*archive), text);
  }
}

TEST(GzipArchive, OnlyOneWholeMemberWithinTheLimitUnpacks) {
  const std::string text = sample_text(5000);
  const std::string archive = *gzip_archive(text);
  // One MiB of zeros packs far smaller than it unpacks, so the limit rows show that the unpacked
  // size is what counts: 1048576 passes, 1048575 fails.
  const std::string zeros_archive = *gzip_archive(std::string(1 << 20, '\0'));
  const struct {
    const char* name;
    std::string bytes;
    std::size_t limit;
    Result<std::string> expected;
  } cases[] = {
      {"nothing", "", kArchiveUnpackLimit, fail("云端备份不是有效的压缩包")},
      {"not gzip", "{\"v\":1}", kArchiveUnpackLimit, fail("云端备份不是有效的压缩包")},
      {"zlib instead of gzip", "\x78\x9c\x03\x00\x00\x00\x00\x01", kArchiveUnpackLimit,
       fail("云端备份不是有效的压缩包")},
      {"cut in the deflate stream", archive.substr(0, archive.size() / 2), kArchiveUnpackLimit,
       fail("云端备份不是有效的压缩包")},
      {"cut in the trailer", archive.substr(0, archive.size() - 3), kArchiveUnpackLimit,
       fail("云端备份不是有效的压缩包")},
      {"a byte after the member", archive + "x", kArchiveUnpackLimit, fail("云端备份不是有效的压缩包")},
      {"a second member", archive + archive, kArchiveUnpackLimit, fail("云端备份不是有效的压缩包")},
      {"a wrong checksum", archive.substr(0, archive.size() - 8) + "\1\2\3\4" + archive.substr(archive.size() - 4),
       kArchiveUnpackLimit, fail("云端备份不是有效的压缩包")},
      {"exactly the limit", zeros_archive, 1 << 20, std::string(1 << 20, '\0')},
      {"one byte over the limit", zeros_archive, (1 << 20) - 1, fail("云端备份过大")},
      {"far over the limit", zeros_archive, 1000, fail("云端备份过大")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unpack_archive(c.bytes, c.limit), c.expected);
  }
}

TEST(Sha256Hex, SixtyFourLowerCaseDigits) {
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace tavn
