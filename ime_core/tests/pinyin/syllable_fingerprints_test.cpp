// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pinyin/syllable_fingerprints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace tavn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes out by hand the byte streams behind the two inventory fingerprints, hashes them with
// SHA-256 and compares the digests with the library's functions. mapping_stream() covers the
// syllables and the letter key map, event_stream() the spellings and three layout tables; both
// build on put_u32(), which writes the low byte first, and put_text(), which writes no length.
// Further tests edit copies of the shared inventory to show which fields change a fingerprint and
// which do not.
void put_u32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_text(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// A new hasher for each call, so no state carries over between digests.
Sha256Digest digest_of(const Bytes& bytes) {
  Sha256 hasher;
  hasher.update(bytes);
  return hasher.finish();
}

const SyllableInventory& inventory() {
  static const SyllableInventory inv = build_syllable_inventory();
  return inv;
}

// The mapping stream written out byte by byte from the documented layout.
Bytes mapping_stream(const SyllableInventory& inv) {
  Bytes out;
  put_text(out, "Tavn/LexicalSyllableMapping/1");
  // The zero byte ends the domain text, which has no length in front of it.
  out.push_back(0);
  put_u32(out, static_cast<std::uint32_t>(inv.syllables.size()));
  for (const auto& s : inv.syllables) {
    // The length before each text keeps neighbours apart: without it, "ab" and "c" would give the
    // same bytes as "a" and "bc".
    put_u32(out, static_cast<std::uint32_t>(s.size()));
    put_text(out, s);
  }
  // The copy into an ordered map makes the stream independent of the hash map's order. Entry 0 is
  // the letter key map; the maps of the other layouts are not part of the stream.
  const std::map<std::string, std::vector<SyllableId>> sorted(inv.key_syllables[0].begin(), inv.key_syllables[0].end());
  put_u32(out, static_cast<std::uint32_t>(sorted.size()));
  for (const auto& [key, ids] : sorted) {
    put_u32(out, static_cast<std::uint32_t>(key.size()));
    put_text(out, key);
    put_u32(out, static_cast<std::uint32_t>(ids.size()));
    for (SyllableId id : ids) {
      // Ids take two bytes, low byte first, unlike the four-byte counts.
      out.push_back(static_cast<std::uint8_t>(id));
      out.push_back(static_cast<std::uint8_t>(id >> 8));
    }
  }
  return out;
}

TEST(SyllableMappingFingerprint, StreamLayout) {
  const Bytes stream = mapping_stream(inventory());
  // The domain with its 0x00, the count 414, then the first syllable a with its length.
  Bytes expected_head;
  put_text(expected_head, "Tavn/LexicalSyllableMapping/1");
  // 0x9E 0x01 is 0x019E, or 414, with the low byte first. The 39 bytes are 29 of domain text, 1
  // zero, 4 of count, 4 of length and 1 letter.
  expected_head.insert(expected_head.end(), {0x00, 0x9E, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'a'});
  ASSERT_EQ(expected_head.size(), 39u);
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 39), expected_head);
  // The key section starts with 432 keys and the key a: length 1, 'a', one id, id 0.
  std::size_t syllable_bytes = 0;
  for (const auto& s : inventory().syllables) syllable_bytes += 4 + s.size();
  // 30 is the domain text with its zero byte and 4 the syllable count; the key section follows the
  // syllables directly.
  const std::size_t keys_at = 30 + 4 + syllable_bytes;
  const Bytes key_head(stream.begin() + static_cast<std::ptrdiff_t>(keys_at), stream.begin() + static_cast<std::ptrdiff_t>(keys_at) + 15);
  // 0xB0 0x01 is 0x01B0, or 432. The 15 bytes are the key count, the length, the letter, the id
  // count and one two-byte id.
  EXPECT_EQ(key_head, (Bytes{0xB0, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'a', 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(syllable_mapping_fingerprint(inventory()), digest_of(stream));
}

TEST(SyllableMappingFingerprint, StableAndSensitiveToTheMapping) {
  const Sha256Digest base = syllable_mapping_fingerprint(inventory());
  EXPECT_EQ(syllable_mapping_fingerprint(build_syllable_inventory()), base);

  // Only the syllables and the letter key map count.
  SyllableInventory other = inventory();
  other.typo_syllables = {};
  other.open_prefixes = {};
  other.fuzzy_alternatives.clear();
  other.key_syllables[1].clear();
  other.spellings[3].abbreviated = !other.spellings[3].abbreviated;
  other.key_syllables[0].rehash(4096);  // storage order does not matter
  EXPECT_EQ(syllable_mapping_fingerprint(other), base);

  SyllableInventory renamed = inventory();
  // 413 is the index of the last of the 414 syllables, so the stream has to reach the end of the
  // list.
  renamed.syllables[413] = "wv";
  EXPECT_NE(syllable_mapping_fingerprint(renamed), base);
  SyllableInventory remapped = inventory();
  // Each edit is made on its own copy, so one change cannot hide that another has no effect. Here
  // an existing key gains one more id.
  remapped.key_syllables[0]["lue"].push_back(0);
  EXPECT_NE(syllable_mapping_fingerprint(remapped), base);
  SyllableInventory shrunk = inventory();
  shrunk.key_syllables[0].erase("nue");
  EXPECT_NE(syllable_mapping_fingerprint(shrunk), base);
}

Bytes event_stream(const SyllableInventory& inv) {
  Bytes out;
  put_text(out, "Tavn/OrdinaryInputEventSupport/1");
  out.push_back(0);
  // spelling_start has one entry more than there are syllables, so the size less one is the
  // syllable count.
  put_u32(out, static_cast<std::uint32_t>(inv.spelling_start.size() - 1));
  put_u32(out, static_cast<std::uint32_t>(inv.spellings.size()));
  for (const SyllableSpelling& s : inv.spellings) {
    out.push_back(static_cast<std::uint8_t>(s.syllable));
    out.push_back(static_cast<std::uint8_t>(s.syllable >> 8));
    // The flag is written as exactly 0 or 1, and the field order here is part of the digest.
    out.push_back(s.abbreviated ? 1 : 0);
    put_u32(out, s.variant_index);
    out.push_back(static_cast<std::uint8_t>(s.kind));
    put_u32(out, static_cast<std::uint32_t>(s.text.size()));
    put_text(out, s.text);
    put_u32(out, s.count);
    put_u32(out, s.variant_count);
  }
  // Each table is the layout's number followed by the key for a to z in order: under 1 the fourth
  // place, d, holds 3.
  put_u32(out, 0);
  put_text(out, "abcdefghijklmnopqrstuvwxyz");
  put_u32(out, 1);
  put_text(out, "22233344455566677778889999");
  put_u32(out, 2);
  put_text(out, "abcdedggujjlmbooqeatucqztz");
  return out;
}

TEST(InputEventSupportFingerprint, StreamLayout) {
  const Bytes stream = event_stream(inventory());
  Bytes head;
  put_text(head, "Tavn/OrdinaryInputEventSupport/1");
  // After the count 414 comes 0x85 0x03, which is 0x0385, or 901 spellings.
  head.insert(head.end(), {0x00, 0x9E, 0x01, 0x00, 0x00, 0x85, 0x03, 0x00, 0x00});
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
  // 3 * (4 + 26) layout bytes plus 20 + length per spelling.
  std::size_t spelling_bytes = 0;
  // The fixed 20 bytes are 2 for the syllable, 1 for the flag, 4 for the variant index, 1 for the
  // kind, 4 for the text length and 4 each for the two counts.
  for (const auto& s : inventory().spellings) spelling_bytes += 20 + s.text.size();
  EXPECT_EQ(stream.size(), head.size() + spelling_bytes + 90);
  EXPECT_EQ(input_event_support_fingerprint(inventory()), digest_of(stream));
}

TEST(InputEventSupportFingerprint, StableAndSensitiveToSpellings) {
  const Sha256Digest base = input_event_support_fingerprint(inventory());
  EXPECT_EQ(input_event_support_fingerprint(build_syllable_inventory()), base);
  EXPECT_NE(base, syllable_mapping_fingerprint(inventory()));

  SyllableInventory other = inventory();
  // These fields are not in this stream. The key map is among them, although the mapping
  // fingerprint depends on it.
  other.key_syllables = {};
  other.open_prefixes = {};
  other.fuzzy_alternatives.clear();
  other.typo_syllables = {};
  EXPECT_EQ(input_event_support_fingerprint(other), base);

  // Applies one edit to a fresh copy and tells whether the digest moved away from the base.
  const auto changed = [&](auto edit) {
    SyllableInventory copy = inventory();
    edit(copy);
    return input_event_support_fingerprint(copy) != base;
  };
  EXPECT_TRUE(changed([](SyllableInventory& inv) { inv.spellings[5].abbreviated = !inv.spellings[5].abbreviated; }));
  EXPECT_TRUE(changed([](SyllableInventory& inv) { inv.spellings[5].count = 2; }));
  // 900 is the last of the 901 spellings.
  EXPECT_TRUE(changed([](SyllableInventory& inv) { inv.spellings[900].variant_count += 1; }));
  EXPECT_TRUE(changed([](SyllableInventory& inv) { inv.spellings[0].text = "o"; }));
  // Dropping a spelling changes both the count at the head and the bytes that follow.
  EXPECT_TRUE(changed([](SyllableInventory& inv) { inv.spellings.pop_back(); }));
}

}  // namespace
}  // namespace tavn
