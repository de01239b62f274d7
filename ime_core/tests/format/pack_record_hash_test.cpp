// SPDX-License-Identifier: Apache-2.0
// The header part of the lexicon digest: which bytes it covers, and that running it on over the
// rest of a file gives the file digest the lexicon reader checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ime_core/base/fnv1a.h"
#include "ime_core/format/imlx.h"
#include "ime_core/format/pack_record_hash.h"

namespace tavn {
namespace {

// FNV-1a written out step by step, apart from the code under test.
std::uint64_t reference_fnv(const std::vector<std::uint8_t>& bytes, std::size_t skip_from, std::size_t skip_to) {
  std::uint64_t h = 14695981039346656037ULL;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i >= skip_from && i < skip_to) continue;
    h ^= bytes[i];
    h *= 1099511628211ULL;
  }
  return h;
}

std::vector<std::uint8_t> patterned_header(std::size_t n) {
  std::vector<std::uint8_t> header(n);
  for (std::size_t i = 0; i < n; ++i) header[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return header;
}

TEST(PackRecordHashTest, ZeroHeaderEqualsTheHashOf128ZeroBytes) {
  const std::vector<std::uint8_t> header(136, 0);
  const std::vector<std::uint8_t> zeros(128, 0);
  EXPECT_EQ(pack_record_hash(header.data(), header.size()), reference_fnv(zeros, 0, 0));
  EXPECT_EQ(pack_record_hash(header.data(), header.size()), fnv1a64(ByteSpan(zeros)));
}

TEST(PackRecordHashTest, CoversEveryByteButTheDigestField) {
  struct Case {
    std::size_t at;
    bool changes;
  };
  const Case cases[] = {{0, true},   {39, true},  {40, false}, {43, false},
                        {47, false}, {48, true},  {55, true},  {135, true}};
  for (const std::size_t n : {std::size_t{56}, std::size_t{57}, std::size_t{63}, std::size_t{136}}) {
    const std::vector<std::uint8_t> header = patterned_header(n);
    const std::uint64_t base = pack_record_hash(header.data(), n);
    EXPECT_EQ(base, reference_fnv(header, 40, 48)) << n;
    for (const Case& c : cases) {
      if (c.at >= n) continue;
      std::vector<std::uint8_t> changed = header;
      changed[c.at] ^= 0x01;
      EXPECT_EQ(pack_record_hash(changed.data(), n) != base, c.changes) << "n " << n << " byte " << c.at;
    }
  }
}

TEST(PackRecordHashTest, ContinuedOverTheFileGivesTheFileDigest) {
  const std::vector<std::uint8_t> file = patterned_header(136 + 301);
  const std::uint64_t head = pack_record_hash(file.data(), 136);
  const std::uint64_t whole = fnv1a64(ByteSpan(file).subspan(136), head);
  EXPECT_EQ(whole, reference_fnv(file, 40, 48));
  EXPECT_EQ(whole, imlx_checksum(file, 5));
}

}  // namespace
}  // namespace tavn
