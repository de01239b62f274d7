// SPDX-License-Identifier: Apache-2.0
#pragma once
// Aux cache files: little-endian sections that the engine writes itself and maps on later loads,
// so that tables otherwise built from text assets and the lexicon are read in place. A file that
// fails any check is simply not used; nothing here reports why.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "ime_core/base/bytes.h"
#include "ime_core/platform/mapped_file.h"

namespace tavn {

struct LexiconFile;
struct SyllableInventory;

// Magics as the u32 read from the file's first four bytes.
inline constexpr std::uint32_t kTranslitAuxMagic = 0x58414B56;  // "VKAX"
inline constexpr std::uint32_t kCoreAuxMagic = 0x58434B56;      // "VKCX"
inline constexpr std::uint32_t kReadingAuxMagic = 0x58524B56;   // "VKRX"
inline constexpr std::uint32_t kSegmentationAuxMagic = 0x58534B56;  // "VKSX"
inline constexpr std::uint32_t kS2tAuxMagic = 0x58544B56;           // "VKTX"
inline constexpr std::uint32_t kTranslitAuxVersion = 3;
inline constexpr std::uint32_t kCoreAuxVersion = 1;
inline constexpr std::uint32_t kReadingAuxVersion = 1;
inline constexpr std::uint32_t kSegmentationAuxVersion = 1;
inline constexpr std::uint32_t kS2tAuxVersion = 1;
inline constexpr std::size_t kTranslitAuxSections = 15;
inline constexpr std::size_t kCoreAuxSections = 26;
inline constexpr std::size_t kReadingAuxSections = 3;
inline constexpr std::size_t kSegmentationAuxSections = 3;
inline constexpr std::size_t kS2tAuxSections = 6;
inline constexpr std::size_t kAuxHeaderSize = 24;
inline constexpr std::string_view kTranslitAuxSuffix = "_translit.aux";
inline constexpr std::string_view kCoreAuxSuffix = "_core.aux";
inline constexpr std::string_view kReadingAuxSuffix = "_reading.aux";
inline constexpr std::string_view kSegmentationAuxSuffix = "_segmentation.aux";
inline constexpr std::string_view kS2tAuxSuffix = "_s2t.aux";

// Text sections of each kind, validated as UTF-8 when the file is mapped.
inline constexpr std::size_t kTranslitAuxTextSections[] = {0, 2, 5, 8};
inline constexpr std::size_t kCoreAuxTextSections[] = {0, 3, 5, 8, 11, 18, 20, 22, 25};
inline constexpr std::size_t kS2tAuxTextSections[] = {0, 2};

// A mapped cache: immutable, shared; the map lives until the last table viewing it is dropped.
class AuxCache {
 public:
  struct SectionRange {
    std::uint64_t start;
    std::uint64_t length;
  };

  AuxCache(MappedFile mapping, std::vector<SectionRange> sections)
      : mapping_(std::move(mapping)), sections_(std::move(sections)) {}

  std::size_t section_count() const { return sections_.size(); }
  ByteSpan section(std::size_t k) const {
    return mapping_.bytes().subspan(sections_[k].start, sections_[k].length);
  }
  std::uint64_t section_length(std::size_t k) const { return sections_[k].length; }
  // Once the checks of a mapped cache have read it through (MappedFile::release_resident).
  void release_resident() const noexcept { mapping_.release_resident(); }

 private:
  MappedFile mapping_;
  std::vector<SectionRange> sections_;
};

using SharedAuxCache = std::shared_ptr<const AuxCache>;

// The cache, or nullptr when the file cannot be used for any reason.
SharedAuxCache map_aux_file(const std::filesystem::path& path, std::uint32_t magic, std::uint32_t version,
                            std::uint64_t fingerprint, std::size_t section_count,
                            std::span<const std::size_t> text_sections);

// Writes the cache so that a reader sees the old file or the complete new one; failures leave
// the old file (or none) in place and are not reported: a cache is only ever an optimisation.
void write_aux_cache(const std::filesystem::path& path, std::uint32_t magic, std::uint32_t version,
                     std::uint64_t fingerprint, std::span<const std::string> sections);

// Section encodings.
std::string encode_u32_pairs(std::span<const std::pair<std::uint32_t, std::uint32_t>> pairs);
std::string encode_records16(std::span<const std::tuple<std::uint32_t, std::uint32_t, std::uint64_t>> records);
std::string encode_u32_array(std::span<const std::uint32_t> values);

// Raw section access; indexes are the caller's to keep in range.
inline ByteSpan aux_section_bytes(const AuxCache& cache, std::size_t section) { return cache.section(section); }
inline std::uint32_t aux_u32_at(const AuxCache& cache, std::size_t section, std::size_t i) {
  return load_u32_le(cache.section(section).data() + 4 * i);
}
inline std::pair<std::uint32_t, std::uint32_t> aux_u32_pair(const AuxCache& cache, std::size_t section,
                                                            std::size_t i) {
  const std::uint8_t* p = cache.section(section).data() + 8 * i;
  return {load_u32_le(p), load_u32_le(p + 4)};
}
struct AuxRecord12 {
  std::uint32_t a, b, c;
};
inline AuxRecord12 aux_record12_at(const AuxCache& cache, std::size_t section, std::size_t i) {
  const std::uint8_t* p = cache.section(section).data() + 12 * i;
  return {load_u32_le(p), load_u32_le(p + 4), load_u32_le(p + 8)};
}
inline constexpr std::size_t kCoreStemRecordSection = 21;
struct AuxRecord16 {
  std::uint32_t text_start, text_length;
  std::uint64_t value;
};
inline AuxRecord16 aux_record16_at(const AuxCache& cache, std::size_t i) {
  const std::uint8_t* p = cache.section(kCoreStemRecordSection).data() + 16 * i;
  return {load_u32_le(p), load_u32_le(p + 4), load_u64_le(p + 8)};
}
// The text of bytes [start, end) of a text section; a range that is not valid UTF-8 on its own
// is an invariant violation that throws std::logic_error("validated aux string entry").
std::string_view aux_entry_text(const AuxCache& cache, std::size_t section, std::size_t start, std::size_t end);

// Load checks.
// Entries of (start, ...) pairs over a text section: ranges inside the text, on character
// boundaries, and in bytewise non-decreasing order when sorted is asked for.
bool aux_string_table_valid(const AuxCache& cache, std::size_t text_section, std::size_t entries_section,
                            bool sorted);
// Every 12-byte record of records_section names a text inside text_section on character boundaries.
bool aux_record_texts_valid(const AuxCache& cache, std::size_t records_section = 7,
                            std::size_t text_section = 8);
// The KeyIdTable at sections s, s+1, s+2 is well formed and its ids are below bound.
bool aux_id_table_valid(const AuxCache& cache, std::size_t first_section, std::uint64_t bound);
// Entries of a four-section table (keys, entries, ...) against a records section of record_size.
bool aux_record_table_entries_valid(const AuxCache& cache, std::size_t key_section, std::size_t entries_section,
                                    std::size_t records_section, std::size_t record_size);
bool aux_any_section_nonempty(const AuxCache& cache, std::size_t first, std::size_t last);

// Iterator over the key ranges of an entries section of u32 pairs: (start, end) of each key, the
// last running to the end of the text section.
class AuxEntryIterator {
 public:
  AuxEntryIterator(const AuxCache& cache, std::size_t text_section, std::size_t entries_section);
  std::optional<std::pair<std::uint64_t, std::uint64_t>> next();

 private:
  ByteSpan entries_;
  std::uint64_t text_length_;
  std::size_t count_;
  std::size_t i_ = 0;
};
inline AuxEntryIterator aux_entry_next(const AuxCache& cache, std::size_t text_section, std::size_t entries_section) {
  return AuxEntryIterator(cache, text_section, entries_section);
}

}  // namespace tavn
