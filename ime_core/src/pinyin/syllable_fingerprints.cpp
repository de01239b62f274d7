// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pinyin/syllable_fingerprints.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavn {
namespace {

// Little-endian, length-prefixed fields streamed into the hasher.
class DigestStream {
 public:
  // The closing zero byte marks where the name stops, so a name that merely begins another one
  // still feeds different bytes.
  void domain(std::string_view name) {
    hasher_.update(name);
    u8(0);
  }
  void u8(std::uint8_t v) { hasher_.update(ByteSpan(&v, 1)); }
  void u16(std::uint16_t v) { little_endian(v); }
  void u32(std::uint32_t v) { little_endian(v); }
  void bytes(std::string_view text) { hasher_.update(text); }
  // The length goes in first so that neighbouring texts cannot blur: "ab" then "c" and "a" then
  // "bc" would otherwise feed the same letters.
  void text(std::string_view text) {
    u32(static_cast<std::uint32_t>(text.size()));
    bytes(text);
  }
  Sha256Digest finish() const { return hasher_.finish(); }

 private:
  template <class T>
  void little_endian(T v) {
    std::uint8_t out[sizeof v];
    std::memcpy(out, &v, sizeof v);  // the host is little-endian (bytes.h checks)
    hasher_.update(ByteSpan(out, sizeof v));
  }
  Sha256 hasher_;
};

constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz";

}  // namespace

Sha256Digest syllable_mapping_fingerprint(const SyllableInventory& inventory) {
  DigestStream stream;
  stream.domain("Tavn/LexicalSyllableMapping/1");
  stream.u32(static_cast<std::uint32_t>(inventory.syllables.size()));
  // Syllables go in by id, so swapping two of them changes the digest even when the set of texts
  // stays the same.
  for (const std::string& s : inventory.syllables) stream.text(s);
  const auto& key_map = inventory.key_syllables[0];
  std::vector<const ShortTextMap<std::vector<SyllableId>>::value_type*> keys;
  keys.reserve(key_map.size());
  for (const auto& entry : key_map) keys.push_back(&entry);
  // Sorting by key keeps the digest independent of the order in which the map happens to iterate.
  std::sort(keys.begin(), keys.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  stream.u32(static_cast<std::uint32_t>(keys.size()));
  for (const auto* entry : keys) {
    stream.text(entry->first);
    stream.u32(static_cast<std::uint32_t>(entry->second.size()));
    for (SyllableId id : entry->second) stream.u16(id);
  }
  return stream.finish();
}

Sha256Digest input_event_support_fingerprint(const SyllableInventory& inventory) {
  DigestStream stream;
  stream.domain("Tavn/OrdinaryInputEventSupport/1");
  // build_spellings ends spelling_start with one extra offset, so the size less one is the
  // syllable count. The empty check keeps 0 - 1 from wrapping to a huge number.
  stream.u32(static_cast<std::uint32_t>(inventory.spelling_start.empty() ? 0 : inventory.spelling_start.size() - 1));
  stream.u32(static_cast<std::uint32_t>(inventory.spellings.size()));
  for (const SyllableSpelling& s : inventory.spellings) {
    stream.u16(s.syllable);
    stream.u8(s.abbreviated ? 1 : 0);
    stream.u32(s.variant_index);
    stream.u8(static_cast<std::uint8_t>(s.kind));
    stream.text(s.text);
    stream.u32(s.count);
    stream.u32(s.variant_count);
  }
  for (std::uint32_t layout = 0; layout < kChineseInputLayoutCount; ++layout) {
    stream.u32(layout);
    // The mapped alphabet needs no length prefix, since it is 26 bytes in every layout. Moving a
    // single letter to another key changes the digest.
    stream.bytes(map_layout_letters(kAlphabet, static_cast<ChineseInputLayout>(layout)));
  }
  return stream.finish();
}

}  // namespace tavn
