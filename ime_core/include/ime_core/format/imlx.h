// SPDX-License-Identifier: Apache-2.0
#pragma once
// The IMLX lexicon file: header, sections and the checks made when it is opened.
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "ime_core/base/bytes.h"
#include "ime_core/platform/mapped_file.h"

namespace tavn {

// The sixteen body sections, in file order.
enum class ImlxSection : std::uint8_t {
  WordOffsets,
  WordBlob,
  WordCounts,
  BigramContexts,
  BigramRowOffsets,
  BigramEntries,
  TrigramContexts,
  TrigramRowOffsets,
  TrigramEntries,
  ContinuationCounts,
  BigramContextStats,
  TrigramContextStats,
  ContextEvidence,
  ExtraStringOffsets,
  ExtraStringBlob,
  ExtraStringValues,
};
inline constexpr std::size_t kImlxSectionCount = 16;
inline constexpr std::uint32_t kSentenceStartWordId = 0xFFFFFFFFu;
inline constexpr std::uint32_t kUnknownWordId = 0xFFFFFFFEu;

// Byte offsets of the header fields.
namespace imlx_field {
inline constexpr std::uint64_t kMagic = 0;
inline constexpr std::uint64_t kVersion = 4;
inline constexpr std::uint64_t kWordCount = 8;             // W
inline constexpr std::uint64_t kBigramContextCount = 12;   // N1
inline constexpr std::uint64_t kBigramEntryCount = 16;     // N2
inline constexpr std::uint64_t kTrigramContextCount = 20;  // N3
inline constexpr std::uint64_t kTrigramEntryCount = 24;    // N4
inline constexpr std::uint64_t kFlags = 28;
inline constexpr std::uint64_t kTotalCount = 32;
inline constexpr std::uint64_t kChecksum = 40;
inline constexpr std::uint64_t kLanguage = 48;  // 8 bytes
inline constexpr std::uint64_t kBigramDiscount = 56;
inline constexpr std::uint64_t kTrigramDiscount = 64;
inline constexpr std::uint64_t kBigramTypeTotal = 72;
inline constexpr std::uint64_t kExtraStringCount = 80;  // X
inline constexpr std::uint64_t kReserved = 84;           // 12 bytes
inline constexpr std::uint64_t kModelKind = 96;
inline constexpr std::uint64_t kProbabilityScale = 100;
inline constexpr std::uint64_t kSourceIdentity = 104;  // 32 bytes
}  // namespace imlx_field

inline constexpr std::uint32_t kImlxFlagKneserNey = 1u;
inline constexpr std::uint32_t kImlxModelKindSourceDiscounted = 1u;
inline constexpr std::uint32_t kImlxProbabilityScale = 1000000000u;

// Header sizes of versions 1 to 5.
inline constexpr std::uint64_t imlx_header_size(std::uint32_t version) {
  switch (version) {
    case 1: return 40;
    case 2: return 80;
    case 3:
    case 4: return 96;
    case 5: return 136;
    default: return 0;
  }
}

struct LexiconIoError { std::string os_text; };
struct LexiconNotImlx {};
struct LexiconUnsupportedVersion { std::uint32_t version; };
struct LexiconInvalid { std::string message; };
struct LexiconChecksumMismatch { std::uint64_t stored; std::uint64_t computed; };
struct LexiconTruncated { std::uint64_t needed; std::uint64_t actual; };

using LexiconError = std::variant<LexiconIoError, LexiconNotImlx, LexiconUnsupportedVersion, LexiconInvalid,
                                  LexiconChecksumMismatch, LexiconTruncated>;

std::string describe_lexicon_error(const LexiconError& error);

using SectionStarts = std::array<std::uint64_t, kImlxSectionCount>;

// Where each section starts, and the blob sizes read on the way (each one fits in the file).
struct ImlxLayout {
  SectionStarts start{};  // 0 for an absent section
  std::uint64_t word_blob_size = 0;
  std::uint64_t extra_blob_size = 0;
};

// An opened, validated lexicon. Immutable; reads go straight to the map.
struct LexiconFile {
  MappedFile mapping;
  std::uint32_t version = 0;
  std::uint64_t word_count = 0;             // W
  std::uint64_t bigram_context_count = 0;   // N1
  std::uint64_t trigram_context_count = 0;  // N3
  std::uint64_t extra_string_count = 0;     // X
  std::uint64_t total_count = 0;
  std::uint64_t checksum = 0;
  std::string language;
  bool has_kneser_ney = false;
  double bigram_discount = 0.0;
  double trigram_discount = 0.0;
  std::uint64_t bigram_type_total = 0;
  std::optional<std::uint32_t> probability_scale;
  std::optional<std::array<std::uint8_t, 32>> source_identity;
  SectionStarts section_start{};  // 0 for an absent section

  // Sizes that the layout proved to lie inside the map. The readers bound every offset read
  // from the file by these, not by the offset tables' own last entries, which may lie in a
  // damaged file of versions 1-4.
  std::uint64_t bigram_entry_count = 0;   // N2
  std::uint64_t trigram_entry_count = 0;  // N4
  std::uint64_t word_blob_size = 0;
  std::uint64_t extra_blob_size = 0;

  ByteSpan bytes() const { return mapping.bytes(); }
  std::uint64_t section(ImlxSection s) const { return section_start[static_cast<std::size_t>(s)]; }
};

std::expected<LexiconFile, LexiconError> open_imlx(const std::filesystem::path& path, bool verify_checksum);

// The checksum as the version defines it (versions 2-4: body only; 5: all but the checksum field).
std::uint64_t imlx_checksum(ByteSpan file, std::uint32_t version);

// Counts come from the header inside file; X is read when the header has it (96 bytes or more).
std::expected<ImlxLayout, LexiconError> imlx_section_layout(ByteSpan file, std::uint64_t header_size,
                                                           bool has_kneser_ney);

// Version 5 validations; each answers nothing or an Invalid message. The lexicon passed carries
// the counts, blob sizes and section starts that the layout found in the same file. A table that
// does not fit the file answers Truncated, so they never read outside it whatever they are given.
std::expected<void, LexiconError> check_v5_header(ByteSpan file);
std::expected<void, LexiconError> check_offsets(ByteSpan file, std::uint64_t table_start, std::uint64_t count,
                                                std::uint64_t end_value);
std::expected<void, LexiconError> parse_probability_rows(ByteSpan file, const LexiconFile& lexicon);
std::expected<void, LexiconError> parse_word_table(ByteSpan file, const LexiconFile& lexicon);

}  // namespace tavn
