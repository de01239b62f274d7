// SPDX-License-Identifier: Apache-2.0
#include "ime_core/sha256/sha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Checks SHA-256 at each level: the block compression, the incremental hasher, the hex text and
// the digest of a file. The digest_hex helper hashes a message in a single update and is itself
// checked against fixed hex values. The tests on pieces, on repeated finish calls and on files
// then use it as their reference, so a failure in the fixed-value tests should be looked at first.
std::string digest_hex(ByteSpan bytes) {
  Sha256 hasher;
  hasher.update(bytes);
  Sha256Digest digest = hasher.finish();
  return hex_lower(digest);
}

// Bytes run 3, 10, 17 and so on, wrapping at 256: index 36 gives 255 and index 37 gives 6. As 7 is
// odd, the sequence repeats only after 256 bytes, so a block swapped with its neighbour changes
// the digest. The fixed hex values below depend on this formula.
std::vector<std::uint8_t> pattern(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

TEST(Sha256, StandardExampleMessages) {
  struct Case {
    std::string message;
    const char* hex;
  };
  // The lengths reach different padding paths. 56 bytes leave no room for the length field, 112
  // bytes end 48 into a block and still have room, and 1000000 is exactly 15625 blocks, so the
  // padding takes a block of its own.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(digest_hex(as_bytes(c.message)), c.hex) << "length " << c.message.size();
  }
}

// Lengths around the padding boundaries: up to 55 bytes the length fits the last block,
// from 56 on it needs one more block.
TEST(Sha256, PaddingBoundaries) {
  struct Case {
    std::size_t length;
    const char* hex;
  };
  // Padding needs at least 9 bytes, one marker and eight of length. 55 + 9 = 64 fills one block,
  // while 56 + 9 = 65 spills into a second; 119 and 120 repeat the same edge one block later.
  const Case cases[] = {
      {55, "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b"},
      {56, "4324d65f3c103567f5589c710bc08f8523f929a9272e3af36fc968e52abc6c27"},
      {63, "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055"},
      {64, "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241"},
      {65, "aacca6ff74fdbb296d165a45cecfa04e5127bc008770fbbdd48006f2d2fae95e"},
      {119, "9ce7368e4daf32341631b492e80359dc9f594b48453cd0dd5bf0b19279cc177e"},
      {120, "7836b787757e95e58b3ca5aec90b1b004e8deba1e50e9675af9cabf1a13a04b5"},
      {128, "d2742f1f4ac6bb7ca2b239ee18402ba8b3f9f8e652d2a72973c2b9ba11c08cf6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(digest_hex(pattern(c.length)), c.hex) << "length " << c.length;
  }
}

TEST(Sha256, CompressOnePaddedBlock) {
  // The remaining bytes are zero-initialised, which the padding requires between the 0x80 marker
  // and the length.
  std::uint8_t block[64] = {'a', 'b', 'c', 0x80};
  // The length is a big-endian 64-bit field at the end of the block, so 3 * 8 = 24 needs only the
  // last byte.
  block[63] = 24;  // message length in bits
  // These are the standard SHA-256 starting words. With a single block, the state after one
  // compression is already the digest of "abc" as eight big-endian words.
  std::array<std::uint32_t, 8> state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  sha256_compress(state, block);
  const std::array<std::uint32_t, 8> expected{0xba7816bf, 0x8f01cfea, 0x414140de, 0x5dae2223,
                                              0xb00361a3, 0x96177a9c, 0xb410ff61, 0xf20015ad};
  EXPECT_EQ(state, expected);
}

TEST(Sha256, HardwareAndPortableCompressionAgree) {
  if (!sha256_hardware_available()) GTEST_SKIP() << "no SHA instructions on this processor";
  std::array<std::uint32_t, 8> portable{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // Both chains must start from the same state, as each result feeds the next block and a
  // difference would carry on through the later rounds.
  std::array<std::uint32_t, 8> hardware = portable;
  // Chained blocks of varied bytes, so that every schedule word and state word takes many values.
  std::uint32_t x = 12345;
  for (int round = 0; round < 200; ++round) {
    std::uint8_t block[64];
    for (std::uint8_t& b : block) {
      x = x * 1103515245u + 12345u;
      // Bits 23 to 30 are taken because the low bits of such a generator repeat after short
      // periods.
      b = static_cast<std::uint8_t>(x >> 23);
    }
    sha256_compress_portable(portable, block);
    sha256_compress_hardware(hardware, block);
    // A fatal check stops at the first block that differs, which is the one worth studying.
    ASSERT_EQ(hardware, portable) << "block " << round;
  }
}

TEST(Sha256, PiecesGiveTheSameDigest) {
  const std::vector<std::uint8_t> message = pattern(1000);
  const std::string whole = digest_hex(message);

  // Sizes next to 64 make the buffered part drift across block edges, 64 and 128 keep it empty
  // until the tail, and 999 leaves one last byte.
  for (std::size_t piece : {1u, 7u, 63u, 64u, 65u, 128u, 999u}) {
    Sha256 hasher;
    for (std::size_t at = 0; at < message.size(); at += piece) {
      hasher.update(ByteSpan(message).subspan(at, std::min(piece, message.size() - at)));
    }
    EXPECT_EQ(hex_lower(hasher.finish()), whole) << "pieces of " << piece;
  }

  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 50; ++trial) {
    Sha256 hasher;
    std::size_t at = 0;
    while (at < message.size()) {
      // A drawn size of 0 leaves the position where it is and the loop goes on; the minimum keeps
      // the last piece inside the message.
      std::size_t piece = std::min<std::size_t>(std::uniform_int_distribution<std::size_t>(0, 200)(rng),
                                                message.size() - at);
      hasher.update(ByteSpan(message).subspan(at, piece));  // empty pieces included
      at += piece;
    }
    EXPECT_EQ(hex_lower(hasher.finish()), whole) << "trial " << trial;
  }
}

TEST(Sha256, FinishLeavesTheHasherGoing) {
  const std::vector<std::uint8_t> message = pattern(200);
  Sha256 hasher;
  hasher.update(ByteSpan(message).first(70));
  // 70 bytes are one full block and 6 pending bytes. Finishing must pad without touching that
  // pending state, or the digest after the remaining 130 bytes would differ.
  EXPECT_EQ(hex_lower(hasher.finish()), digest_hex(ByteSpan(message).first(70)));
  hasher.update(ByteSpan(message).subspan(70));
  EXPECT_EQ(hex_lower(hasher.finish()), digest_hex(message));
}

TEST(HexLower, DigitsAndNibbleOrder) {
  const std::uint8_t one[] = {0x0a};
  EXPECT_EQ(hex_lower(one), "0a");
  // Pairs such as 0x0f and 0xf0 would show swapped nibbles, and 0x00 a dropped leading zero.
  const std::uint8_t mixed[] = {0x00, 0x0f, 0xf0, 0xff, 0xa5, 0x3c};
  EXPECT_EQ(hex_lower(mixed), "000ff0ffa53c");
  EXPECT_EQ(hex_lower({}), "");

  std::mt19937 rng(7);
  std::uint8_t random[16];
  for (auto& b : random) b = static_cast<std::uint8_t>(rng());
  std::string text = hex_lower(random);
  ASSERT_EQ(text.size(), 32u);
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// Fixture that puts files with known bytes into the directory dir_ of its base class.
class FileSha256 : public testdata::TempDirTest {
 protected:
  std::filesystem::path write(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the path is handed out. Binary mode prevents newline translation, and opening truncates, so
    // one name can serve several sizes.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
};

TEST_F(FileSha256, MatchesTheInMemoryDigest) {
  // Two full 1 MiB reads and a short one; and a file that ends exactly on a read.
  for (std::size_t size : {std::size_t{0}, std::size_t{(1u << 20)}, std::size_t{(2u << 20) + 12345}}) {
    const std::vector<std::uint8_t> bytes = pattern(size);
    // The size 0 round must give the digest of empty input, not a read error.
    auto hex = file_sha256_hex(write("data.bin", bytes));
    ASSERT_TRUE(hex.has_value()) << hex.error();
    EXPECT_EQ(*hex, digest_hex(bytes)) << "size " << size;
  }
}

TEST_F(FileSha256, ReportsTheSystemError) {
  auto missing = file_sha256_hex(dir_ / "absent.bin");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "读取分发包失败：No such file or directory");

  // On Linux a directory can be opened for reading and the failure comes from the read itself, so
  // this reaches a different error than the absent file does.
  auto directory = file_sha256_hex(dir_);
  ASSERT_FALSE(directory.has_value());
  EXPECT_EQ(directory.error(), "读取分发包失败：Is a directory");
}

}  // namespace
}  // namespace tavn
