// SPDX-License-Identifier: Apache-2.0
#include "ime_core/aux_cache/aux_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ime_core/base/fnv1a.h"
#include "ime_core/format/imlx.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Writes small cache files into a temporary folder, maps them back, and checks the byte layout,
// the refusals and the readers that work on a mapped cache. The fixture holds one magic, version
// and fingerprint, so a test varies just the value it is about. Damage to the header or the
// section layout shows up as a null result from map_aux_file. Bad table contents do not: such a
// file still maps, and separate validity calls judge its tables, which is why the table tests
// first assert that mapping worked.
constexpr std::uint32_t kMagic = kTranslitAuxMagic;
constexpr std::uint32_t kVersion = kTranslitAuxVersion;
constexpr std::uint64_t kPrint = 0x1122334455667788ULL;

class AuxCacheFile : public testdata::TempDirTest {
 protected:
  fs::path path(const char* name = "zh_translit.aux") const { return dir_ / name; }

  // Binary mode matters because sample() holds 0x0A and 0x0D, which a text stream may translate on
  // some platforms. A file that cannot be opened reads as an empty string.
  std::string read(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
  // test maps the file.
  void write(const fs::path& p, const std::string& bytes) const {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }

  // Three sections: text "héllo" (6 bytes), empty, 13 bytes of binary.
  std::vector<std::string> sample() const {
    return {"h\xC3\xA9llo", "", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D", 13)};
  }
  // Fits files with the shape of sample(): three sections, of which section 0 must be UTF-8. Files
  // of another shape go through cache_of or a direct map_aux_file call.
  SharedAuxCache map(const fs::path& p, std::uint64_t print = kPrint, std::uint32_t magic = kMagic,
                     std::uint32_t version = kVersion) const {
    static constexpr std::size_t kText[] = {0};
    return map_aux_file(p, magic, version, print, 3, kText);
  }
};

// Nothing here checks that at + 8 lies inside the string, so callers assert the file size first.
std::uint64_t le64(const std::string& s, std::size_t at) { return load_u64_le(as_bytes(s).data() + at); }

TEST_F(AuxCacheFile, WrittenFileHasTheHeaderAlignedSectionsAndMapsBack) {
  auto sections = sample();
  write_aux_cache(path(), kMagic, kVersion, kPrint, sections);
  std::string file = read(path());
  // Header 24 + 3 * 8 = 48; sections at 48 (6 bytes), 56 (empty), 56 (13 bytes); nothing after.
  ASSERT_EQ(file.size(), 69u);
  EXPECT_EQ(file.substr(0, 4), "VKAX");
  EXPECT_EQ(load_u32_le(as_bytes(file).data() + 4), 3u);
  EXPECT_EQ(le64(file, 8), kPrint);
  EXPECT_EQ(le64(file, 16), 0u);
  // The table stores lengths, not offsets. A start is the previous end rounded up to 8: the text
  // ends at 48 + 6 = 54, so the next section starts at 56.
  EXPECT_EQ(le64(file, 24), 6u);
  EXPECT_EQ(le64(file, 32), 0u);
  EXPECT_EQ(le64(file, 40), 13u);
  EXPECT_EQ(file.substr(48, 6), sections[0]);
  EXPECT_EQ(file.substr(54, 2), std::string(2, '\0'));  // gap bytes are zero
  EXPECT_EQ(file.substr(56), sections[2]);

  auto cache = map(path());
  ASSERT_NE(cache, nullptr);
  ASSERT_EQ(cache->section_count(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(as_text(aux_section_bytes(*cache, k)), sections[k]) << k;
  // Index 1 counts whole u32 words: bytes 4 to 7 are 05 06 07 08, read little-endian. The 13th
  // byte of the section belongs to no word.
  EXPECT_EQ(aux_u32_at(*cache, 2, 1), 0x08070605u);
  EXPECT_EQ(aux_u32_pair(*cache, 2, 0), (std::pair<std::uint32_t, std::uint32_t>{0x04030201u, 0x08070605u}));
}

TEST_F(AuxCacheFile, CoreCacheMagicAndEncodings) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = {{1, 2}, {0xFFFFFFFFu, 7}};
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint64_t>> records = {{3, 4, 0x0102030405060708ULL}};
  std::vector<std::string> sections(kCoreAuxSections);
  sections[19] = encode_u32_pairs(pairs);
  sections[21] = encode_records16(records);
  // Two pairs of 4 + 4 bytes and one record of 4 + 4 + 8 bytes both come to 16.
  ASSERT_EQ(sections[19].size(), 16u);
  ASSERT_EQ(sections[21].size(), 16u);
  write_aux_cache(path("zh_core.aux"), kCoreAuxMagic, kCoreAuxVersion, 5, sections);
  EXPECT_EQ(read(path("zh_core.aux")).substr(0, 4), "VKCX");
  auto cache = map_aux_file(path("zh_core.aux"), kCoreAuxMagic, kCoreAuxVersion, 5, kCoreAuxSections,
                            kCoreAuxTextSections);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(aux_u32_pair(*cache, 19, 1), (std::pair<std::uint32_t, std::uint32_t>{0xFFFFFFFFu, 7}));
  // No section number is passed here: the reader finds the records in section 21 by itself, so the
  // test has to fill exactly that one.
  AuxRecord16 r = aux_record16_at(*cache, 0);
  EXPECT_EQ(r.text_start, 3u);
  EXPECT_EQ(r.text_length, 4u);
  EXPECT_EQ(r.value, 0x0102030405060708ULL);
  // The translit magic does not open a core cache.
  EXPECT_EQ(map_aux_file(path("zh_core.aux"), kTranslitAuxMagic, kCoreAuxVersion, 5, kCoreAuxSections,
                         kCoreAuxTextSections),
            nullptr);
}

TEST_F(AuxCacheFile, EveryDamagedHeaderOrLayoutIsRefused) {
  write_aux_cache(path(), kMagic, kVersion, kPrint, sample());
  const std::string good = read(path());
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Overwrites eight bytes, low byte first, in a fresh copy of the good file, so that each case
  // carries a single fault.
  auto poke64 = [&](std::size_t at, std::uint64_t v) {
    std::string s = good;
    for (int i = 0; i < 8; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  std::string bad_magic = good;
  bad_magic[0] = 'X';
  std::string bad_version = good;
  // Byte 4 is the low byte of the little-endian version, so this turns 3 into 2.
  bad_version[4] = 2;
  std::string bad_text = good;
  bad_text[50] = 'x';  // "h\xC3xllo": a lead byte without its continuation
  // The overflow case needs a length near 2^64: 56 + (2^64 - 4) wraps to 52, which would pass a
  // plain comparison with the file size of 69. The cut at 47 leaves the 48 bytes of header and
  // table one short.
  const Case cases[] = {
      {"empty file", ""},
      {"shorter than the section table", good.substr(0, 47)},
      {"last section one byte short", good.substr(0, good.size() - 1)},
      {"wrong magic", bad_magic},
      {"wrong version", bad_version},
      {"wrong fingerprint", poke64(8, kPrint + 1)},
      {"reserved word not zero", poke64(16, 1)},
      {"section end overflows", poke64(40, ~std::uint64_t{0} - 3)},
      {"section past the end", poke64(24, 1000)},
      {"text section not UTF-8", bad_text},
  };
  for (const Case& c : cases) {
    write(path(), c.bytes);
    EXPECT_EQ(map(path()), nullptr) << c.what;
    EXPECT_EQ(read(path()), c.bytes) << c.what << ": the file is never changed";
  }
  EXPECT_EQ(map(path("absent.aux")), nullptr);
  write(path(), good + "trailing bytes");
  EXPECT_NE(map(path()), nullptr) << "bytes after the last section are allowed";
}

TEST_F(AuxCacheFile, WriterLeavesNothingBehindOnFailureAndReplacesWhole) {
  // The parent folder does not exist. The call must return without throwing and must not create
  // the folder.
  write_aux_cache(dir_ / "missing" / "zh_core.aux", kMagic, kVersion, kPrint, sample());
  EXPECT_FALSE(fs::exists(dir_ / "missing"));

  write(path(), "old");
  write_aux_cache(path(), kMagic, kVersion, kPrint, sample());
  EXPECT_NE(map(path()), nullptr);
  // Only the cache itself is left in the folder.
  std::size_t files = 0;
  // A helper file left beside the target would raise the count to 2.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(AuxCacheFile, MappingOutlivesTheFileAndTheCallersHandle) {
  write_aux_cache(path(), kMagic, kVersion, kPrint, sample());
  auto cache = map(path());
  ASSERT_NE(cache, nullptr);
  // Only the name goes away here; the bytes must stay readable through the mapping that cache
  // still holds.
  fs::remove(path());
  EXPECT_EQ(as_text(aux_section_bytes(*cache, 0)), "h\xC3\xA9llo");
}

// A cache with the given sections under the translit magic, mapped back.
SharedAuxCache cache_of(const fs::path& p, const std::vector<std::string>& sections,
                        std::span<const std::size_t> text_sections) {
  // When a test assigns the result to a variable that already holds a cache, the old mapping is
  // still alive during this write, because the right side runs before the assignment.
  write_aux_cache(p, kMagic, kVersion, kPrint, sections);
  return map_aux_file(p, kMagic, kVersion, kPrint, sections.size(), text_sections);
}

std::string pairs(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> list) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> v(list);
  return encode_u32_pairs(v);
}

TEST_F(AuxCacheFile, KeyTableChecksOrderAndCharacterBoundaries) {
  static constexpr std::size_t kText[] = {0};
  // Keys "a", "z", "é" (é is two bytes at 2..4, and sorts after every ASCII byte).
  const std::string keys = "az\xC3\xA9";
  struct Case {
    const char* what;
    std::string entries;
    bool sorted_ok;
    bool unsorted_ok;
  };
  // A key runs from its start to the next entry's start, and the last one to the end of the text:
  // starts 0, 1, 2 over four bytes give 0..1, 1..2 and 2..4. A start of 3 splits the two-byte
  // character, and 5 bytes are no multiple of the 8-byte entry.
  const Case cases[] = {
      {"ordered keys", pairs({{0, 0}, {1, 0}, {2, 0}}), true, true},
      {"empty table", "", true, true},
      {"key ends inside a character", pairs({{0, 0}, {3, 0}}), false, false},
      {"start beyond the text", pairs({{0, 0}, {9, 0}}), false, false},
      {"starts decrease", pairs({{1, 0}, {0, 0}}), false, false},
      {"entries not whole pairs", std::string(5, '\0'), false, false},
  };
  for (const Case& c : cases) {
    auto cache = cache_of(path(), {keys, c.entries}, kText);
    ASSERT_NE(cache, nullptr) << c.what;
    EXPECT_EQ(aux_string_table_valid(*cache, 0, 1, true), c.sorted_ok) << c.what;
    EXPECT_EQ(aux_string_table_valid(*cache, 0, 1, false), c.unsorted_ok) << c.what;
  }
  // Equal keys repeat, one entry per value.
  auto cache = cache_of(path(), {"aaz", pairs({{0, 4}, {1, 5}, {2, 0}})}, kText);
  ASSERT_NE(cache, nullptr);
  // Order means not decreasing, so equal neighbours pass.
  EXPECT_TRUE(aux_string_table_valid(*cache, 0, 1, true));
  // "b" then "a": well formed, but not in order.
  cache = cache_of(path(), {"ba", pairs({{0, 0}, {1, 0}})}, kText);
  ASSERT_NE(cache, nullptr);
  EXPECT_FALSE(aux_string_table_valid(*cache, 0, 1, true));
  EXPECT_TRUE(aux_string_table_valid(*cache, 0, 1, false));
  // Shorter first: "a" before "ab" is in order.
  cache = cache_of(path(), {"aab", pairs({{0, 0}, {1, 0}})}, kText);
  EXPECT_TRUE(aux_string_table_valid(*cache, 0, 1, true));

  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  // The entries hold starts only, so the final end, 3, has to come from the length of the text
  // section.
  AuxEntryIterator it = aux_entry_next(*cache, 0, 1);
  while (auto r = it.next()) ranges.push_back(*r);
  EXPECT_EQ(ranges, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 1}, {1, 3}}));
}

TEST_F(AuxCacheFile, PhraseRecordsMustNameWholeCharactersInsideTheTexts) {
  static constexpr std::size_t kText[] = {0};
  auto records = [](std::initializer_list<std::array<std::uint32_t, 3>> list) {
    std::vector<std::uint32_t> flat;
    for (auto r : list) flat.insert(flat.end(), r.begin(), r.end());
    return encode_u32_array(flat);
  };
  const std::string texts = "\xC3\xA9xy";  // é at 0..2
  struct Case {
    const char* what;
    std::string records;
    bool ok;
  };
  // An empty range at the very end (start 4 of 4) is allowed. In the overflow case 0xFFFFFFFF + 2
  // would wrap to 1 in 32 bits and seem to lie inside the texts. A record takes 12 bytes, so 13
  // leaves one over.
  const Case cases[] = {
      {"whole texts", records({{0, 2, 7}, {2, 2, 8}, {4, 0, 1}}), true},
      {"starts inside a character", records({{1, 1, 0}}), false},
      {"ends inside a character", records({{0, 1, 0}}), false},
      {"runs past the texts", records({{3, 2, 0}}), false},
      {"start plus length overflows 32 bits", records({{0xFFFFFFFFu, 2, 0}}), false},
      {"not whole records", std::string(13, '\0'), false},
  };
  for (const Case& c : cases) {
    auto cache = cache_of(path(), {texts, c.records}, kText);
    ASSERT_NE(cache, nullptr) << c.what;
    // The record section comes first and the text section second, the reverse of
    // aux_string_table_valid, which takes the keys first.
    EXPECT_EQ(aux_record_texts_valid(*cache, 1, 0), c.ok) << c.what;
  }
}

TEST_F(AuxCacheFile, IdTableChecks) {
  static constexpr std::size_t kText[] = {0};
  auto ids = [](std::initializer_list<std::uint32_t> list) {
    std::vector<std::uint32_t> v(list);
    return encode_u32_array(v);
  };
  struct Case {
    const char* what;
    std::vector<std::string> sections;
    bool ok;
  };
  // Each middle entry is a key start and the index of its first id, so in the good case "a" owns
  // ids 4 and 1, and "b" owns 3. The bound passed below is 5 and exclusive: id 4 passes, id 5 does
  // not.
  const Case cases[] = {
      {"well formed", {"ab", pairs({{0, 0}, {1, 2}}), ids({4, 1, 3})}, true},
      {"empty", {"", "", ""}, true},
      {"id at the bound", {"ab", pairs({{0, 0}, {1, 2}}), ids({4, 1, 5})}, false},
      {"first index past the ids", {"ab", pairs({{0, 0}, {1, 4}}), ids({4, 1, 3})}, false},
      {"first indexes decrease", {"ab", pairs({{0, 2}, {1, 1}}), ids({4, 1, 3})}, false},
      {"key start past the keys", {"ab", pairs({{0, 0}, {3, 2}}), ids({4, 1, 3})}, false},
      {"ids not whole", {"ab", pairs({{0, 0}, {1, 2}}), std::string(9, '\0')}, false},
  };
  for (const Case& c : cases) {
    auto cache = cache_of(path(), c.sections, kText);
    ASSERT_NE(cache, nullptr) << c.what;
    EXPECT_EQ(aux_id_table_valid(*cache, 0, 5), c.ok) << c.what;
  }
  auto cache = cache_of(path(), {"", "", "x"}, kText);
  // Only section 2 holds a byte, so the true answer shows that the arguments (1, 2) reach section
  // 2; a half-open reading would miss it.
  EXPECT_TRUE(aux_any_section_nonempty(*cache, 1, 2));
  EXPECT_FALSE(aux_any_section_nonempty(*cache, 0, 1));
}

TEST_F(AuxCacheFile, EntryTextRefusesRangesThatAreNotWholeCharacters) {
  static constexpr std::size_t kText[] = {0};
  auto cache = cache_of(path(), {"a\xC3\xA9"}, kText);
  ASSERT_NE(cache, nullptr);
  // The last two arguments are a start and an end, not a length: 1..3 is the two-byte character.
  EXPECT_EQ(aux_entry_text(*cache, 0, 1, 3), "\xC3\xA9");
  EXPECT_EQ(aux_entry_text(*cache, 0, 3, 3), "");
  EXPECT_THROW(aux_entry_text(*cache, 0, 1, 2), std::logic_error);
  // Even an empty range is refused when it sits inside a character, while 3..3 at the end of the
  // text is fine.
  EXPECT_THROW(aux_entry_text(*cache, 0, 2, 2), std::logic_error);
  EXPECT_THROW(aux_entry_text(*cache, 0, 0, 4), std::logic_error);
}

}  // namespace
}  // namespace tavn
