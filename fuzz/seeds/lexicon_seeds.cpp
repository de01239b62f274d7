// SPDX-License-Identifier: Apache-2.0
#include <string>
#include <utility>

#include "imlx_writer/imlx_writer.h"
#include "seeds/seed_registry.h"

namespace {

using tavn::ImlxSection;
using tavn::testdata::ImlxImage;
using tavn::testdata::ImlxTables;

// Builds small lexicon images for format versions 1 to 5, first well formed and then damaged.
// Table builders fill in words, counts and rows, build_imlx lays them out as bytes, and bytes_of
// turns the image into the seed text. Most damage is patched into a finished image at a section
// offset, because the tables alone could not express it. The version 5 image is built once and
// copied for each of its damaged forms.
std::string bytes_of(const ImlxImage& image) { return std::string(image.bytes.begin(), image.bytes.end()); }

// Words with a shared prefix, a multi-byte text and rows in every table.
ImlxTables full_tables(std::uint32_t version) {
  ImlxTables tables;
  tables.version = version;
  tables.words = {"a", "ab", "abc", "b", "\xE4\xBD\xA0", "\xE4\xBD\xA0\xE5\xA5\xBD"};
  tables.counts = {5, 3, 2, 7, 11, 4};
  // Rows refer to words by their index in the list above: the first row says that word 0, "a", is
  // followed by word 1 with count 2 and by word 3 with count 1.
  tables.bigrams = {{0, {{1, 2}, {3, 1}}}, {4, {{5, 4}}}, {tavn::kSentenceStartWordId, {{0, 1}, {4, 2}}}};
  tables.trigrams = {{0, 1, {{2, 1}}}, {4, 5, {{0, 1}, {3, 2}}}};
  // Extra strings are filled in from version 3 on, so the images for versions 1 and 2 are built
  // without them.
  if (version >= 3) tables.extras = {{"ab c", 3}, {"\xE4\xBD\xA0 b", 1}};
  return tables;
}

ImlxTables kneser_ney_tables(std::uint32_t version) {
  ImlxTables tables = full_tables(version);
  tables.kneser_ney = true;
  tables.continuation_counts = {1, 2, 3, 4, 5, 6};
  // Each pair is the sum of a bigram row's counts and its number of entries, in row order: the
  // first row has counts 2 and 1, which gives {3, 2}. The trigram pairs follow the same rule, so a
  // change to the rows in full_tables must be carried over here.
  tables.bigram_stats = {{3, 2}, {4, 1}, {3, 2}};
  tables.trigram_stats = {{1, 1}, {3, 2}};
  tables.bigram_discount = 0.75;
  tables.trigram_discount = 0.5;
  // The number of bigram entries over all rows: 2 + 1 + 2 = 5.
  tables.bigram_type_total = 5;
  return tables;
}

ImlxTables v5_tables() {
  ImlxTables tables = tavn::testdata::minimal_v5_tables({"a", "ab", "b", "\xE4\xBD\xA0"});
  // Rows ascend by context; the sentence start marker sorts last.
  tables.bigrams.insert(tables.bigrams.begin(), {0, {{1, 400000000}, {2, 100000000}}});
  tables.evidence = {{2.0, 1.5}, {1.0, 1.0}};
  tables.trigrams = {{tavn::kSentenceStartWordId, 0, {{1, 500000000}}}};
  tables.extras = {{"a b", 2}};
  return tables;
}

}  // namespace

TAVN_FUZZ_SEEDS(lexicon) {
  tavn::fuzz::Seeds seeds;
  auto add = [&seeds](std::string name, const ImlxImage& image) {
    seeds.emplace_back(std::move(name), bytes_of(image));
  };
  for (std::uint32_t version = 1; version <= 4; ++version) {
    add("v" + std::to_string(version), tavn::testdata::build_imlx(full_tables(version)));
  }
  add("v2-kn", tavn::testdata::build_imlx(kneser_ney_tables(2)));
  add("v4-kn", tavn::testdata::build_imlx(kneser_ney_tables(4)));
  const ImlxImage v5 = tavn::testdata::build_imlx(v5_tables());
  add("v5", v5);

  // Files a reader must refuse or read only through its checks.
  ImlxTables unordered = full_tables(3);
  // Swaps "a" and "b", so the list starts with "b" and is no longer in ascending order.
  std::swap(unordered.words[0], unordered.words[3]);
  add("v3-unordered", tavn::testdata::build_imlx(unordered));

  ImlxImage offsets = tavn::testdata::build_imlx(full_tables(3));
  offsets.put_u32(offsets.at(ImlxSection::WordOffsets, 2), 0xFFFF);
  offsets.put_u32(offsets.at(ImlxSection::BigramRowOffsets, 1), 0);
  offsets.put_u32(offsets.at(ImlxSection::ExtraStringOffsets, 1), 0x7FFFFFFF);
  // Sealing comes after the patches, so that the bad offsets rather than a stale checksum are what
  // a reader meets; the v2-bad-checksum seed below leaves this step out on purpose.
  offsets.seal();
  add("v3-bad-offsets", offsets);

  ImlxImage rows = tavn::testdata::build_imlx(kneser_ney_tables(4));
  // 0xFFFFFFF0 is 16 short of 2^32, so adding even a small count to it in 32 bits wraps round to a
  // low number that may look in range.
  rows.put_u32(rows.at(ImlxSection::TrigramRowOffsets, 1), 0xFFFFFFF0);
  rows.put_u32(rows.at(ImlxSection::BigramEntries, 0), 0xFFFFFFF0);
  rows.seal();
  add("v4-bad-rows", rows);

  ImlxImage checksum = tavn::testdata::build_imlx(full_tables(2));
  checksum.put_u8(checksum.at(ImlxSection::WordBlob), 'z');
  add("v2-bad-checksum", checksum);

  ImlxImage truncated = tavn::testdata::build_imlx(full_tables(3));
  truncated.truncate(truncated.bytes.size() / 2);
  add("v3-truncated", truncated);

  ImlxImage counts = tavn::testdata::build_imlx(full_tables(1));
  // With four bytes per entry this count needs 2^32 bytes, a product that becomes 0 in 32-bit
  // arithmetic.
  counts.put_u32(tavn::imlx_field::kWordCount, 0x40000000);
  add("v1-huge-count", counts);

  ImlxImage evidence = v5;
  // Adding 8 steps over the first double of the pair {2.0, 1.5}, so the second becomes 3.0 and is
  // larger than the first.
  evidence.put_f64(evidence.at(ImlxSection::ContextEvidence, 0) + 8, 3.0);
  evidence.seal();
  add("v5-bad-evidence", evidence);

  ImlxImage coefficient = v5;
  // Entry 1 is {2, 100000000}; adding 4 steps over the word id, so only the coefficient turns to
  // 0.
  coefficient.put_u32(coefficient.at(ImlxSection::BigramEntries, 1) + 4, 0);
  coefficient.seal();
  add("v5-zero-coefficient", coefficient);

  ImlxImage blob = v5;
  // The byte 0xFF cannot occur anywhere in valid UTF-8.
  blob.put_u8(blob.at(ImlxSection::WordBlob), 0xFF);
  blob.seal();
  add("v5-bad-utf8", blob);
  return seeds;
}
