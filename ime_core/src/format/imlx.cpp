// SPDX-License-Identifier: Apache-2.0
#include "ime_core/format/imlx.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "ime_core/base/fnv1a.h"
#include "ime_core/format/pack_record_hash.h"
#include "ime_core/base/utf8.h"

namespace tavn {

namespace {

// Opens a mapped IMLX lexicon of version 1 to 5 and turns its header into a LexiconFile that
// records where the sections start. open_imlx tests size, magic and version first, then the
// checksum if asked, and then lets imlx_section_layout place the sections one after another within
// the file. Version 5 also has its header, probability rows and vocabulary text checked, while
// older versions open without those passes. Failures travel as a LexiconError, which
// describe_lexicon_error turns into text.
constexpr std::uint64_t kMinHeaderSize = 40;

std::unexpected<LexiconError> invalid(const char* message) {
  return std::unexpected(LexiconError{LexiconInvalid{message}});
}
std::unexpected<LexiconError> truncated(std::uint64_t needed, std::uint64_t actual) {
  return std::unexpected(LexiconError{LexiconTruncated{needed, actual}});
}

// Rounds up to a multiple of 8: 41 becomes 48, and 48 stays 48.
std::uint64_t align8(std::uint64_t p) { return (p + 7) & ~std::uint64_t{7}; }

std::size_t index_of(ImlxSection s) { return static_cast<std::size_t>(s); }

// The tables a version 5 check walks must lie inside the file; open_imlx guarantees it through
// the layout, the check keeps the public validators safe on any input as well.
std::expected<void, LexiconError> require_fit(ByteSpan file, std::uint64_t start, std::uint64_t length) {
  // The error carries the end offset the range needs, not the length of the range.
  if (!range_fits(file, start, length)) return truncated(start + length, file.size());
  return {};
}

// Strips the zero padding after decoding, so 'z', 'h' and six zero bytes give "zh". A field of
// zeros gives an empty string, and a zero byte between other characters stays.
std::string decode_language(ByteSpan field) {
  std::string text = utf8_lossy(field);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace

// std::visit needs an overload for each alternative of the error variant, so a new error kind does
// not compile until it has a text here.
std::string describe_lexicon_error(const LexiconError& error) {
  struct Describe {
    std::string operator()(const LexiconIoError& e) const { return fmt::format("IO: {}", e.os_text); }
    std::string operator()(const LexiconNotImlx&) const { return "不是 IMLX 词库文件"; }
    std::string operator()(const LexiconUnsupportedVersion& e) const {
      return fmt::format("不支持的词库版本 {}", e.version);
    }
    std::string operator()(const LexiconInvalid& e) const { return fmt::format("词库模型无效: {}", e.message); }
    std::string operator()(const LexiconChecksumMismatch& e) const {
      return fmt::format("词库损坏(校验和 {:#x} ≠ {:#x})", e.stored, e.computed);
    }
    std::string operator()(const LexiconTruncated& e) const {
      return fmt::format("词库截断或头部计数损坏(需 {} 字节,实际 {})", e.needed, e.actual);
    }
  };
  return std::visit(Describe{}, error);
}

// The covered bytes depend on the version. Versions 2 to 4 hash only what follows the header, so a
// changed header field does not alter their sum. Other versions give 0, which open_imlx does not
// compare because it reads a checksum only from version 2 on.
std::uint64_t imlx_checksum(ByteSpan file, std::uint32_t version) {
  const std::uint64_t size = file.size();
  if (version == 5) {
    // Everything but the checksum field itself: the header's digest run on to the end.
    return pack_record_hash(file.data(), size);
  }
  if (version >= 2 && version <= 4) {
    const std::uint64_t header = imlx_header_size(version);
    // A file no longer than its header hashes an empty span, which avoids taking a subspan that
    // starts beyond the data.
    return fnv1a64(size > header ? file.subspan(header) : ByteSpan{});
  }
  return 0;
}

// Walks the sections in file order with a running position. The order of the place calls is
// therefore part of the format: moving one shifts the start of those after it. Only bounds are
// proved here, and the contents of the tables stay unchecked.
std::expected<ImlxLayout, LexiconError> imlx_section_layout(ByteSpan file, std::uint64_t header_size,
                                                           bool has_kneser_ney) {
  const std::uint64_t length = file.size();
  // The count fields are read straight after this test, so the minimum applies even if the caller
  // passes a smaller header_size.
  const std::uint64_t need_header = std::max(header_size, kMinHeaderSize);
  if (length < need_header) return truncated(need_header, length);

  const std::uint8_t* base = file.data();
  // Counts are u32 and widths at most 16, so no size below can wrap a u64.
  const std::uint64_t w = load_u32_le(base + imlx_field::kWordCount);
  const std::uint64_t n1 = load_u32_le(base + imlx_field::kBigramContextCount);
  const std::uint64_t n2 = load_u32_le(base + imlx_field::kBigramEntryCount);
  const std::uint64_t n3 = load_u32_le(base + imlx_field::kTrigramContextCount);
  const std::uint64_t n4 = load_u32_le(base + imlx_field::kTrigramEntryCount);
  // Headers shorter than 96 bytes have no such field. Zero then makes the walk skip the extra
  // string sections.
  const std::uint64_t x = header_size >= 96 ? load_u32_le(base + imlx_field::kExtraStringCount) : 0;
  // The version is not a parameter, so the header size tells whether the evidence section is
  // present.
  const bool has_evidence = header_size == imlx_header_size(5);

  ImlxLayout layout;
  std::uint64_t position = header_size;
  bool first = true;
  LexiconTruncated overrun{};
  // Places one present section; the first section that ends past the file ends the walk.
  auto place = [&](ImlxSection section, std::uint64_t size) -> bool {
    // The first section starts directly at header_size, and later ones are rounded up to 8. With a
    // 96-byte header and five words, the offset table takes 24 bytes up to 120, a 13-byte blob
    // ends at 133, and the next section starts at 136.
    const std::uint64_t start = first ? position : align8(position);
    first = false;
    const std::uint64_t end = start + size;
    // A section may end exactly at the end of the file. An empty section still fails if rounding
    // pushes its start past the end.
    if (end > length) {
      overrun = {end, length};
      return false;
    }
    layout.start[index_of(section)] = start;
    position = end;
    return true;
  };
  // Offset table of count + 1 u32 entries, then its blob, sized by the table's last entry.
  auto place_offsets_and_blob = [&](ImlxSection offsets, ImlxSection blob, std::uint64_t count,
                                    std::uint64_t& blob_size) -> bool {
    if (!place(offsets, (count + 1) * 4)) return false;
    // Reading the last entry is allowed only because the table has just been placed inside the
    // file. The value itself is file data, so the blob goes through place as well.
    blob_size = load_u32_le(base + layout.start[index_of(offsets)] + count * 4);
    return place(blob, blob_size);
  };

  // The && chain stops at the first section that does not fit, so overrun describes that one. Row
  // offset tables hold one entry more than there are rows, because row r ends where row r + 1
  // begins.
  bool ok = place_offsets_and_blob(ImlxSection::WordOffsets, ImlxSection::WordBlob, w, layout.word_blob_size) &&
            place(ImlxSection::WordCounts, w * 4) && place(ImlxSection::BigramContexts, n1 * 4) &&
            place(ImlxSection::BigramRowOffsets, (n1 + 1) * 4) && place(ImlxSection::BigramEntries, n2 * 8) &&
            place(ImlxSection::TrigramContexts, n3 * 8) && place(ImlxSection::TrigramRowOffsets, (n3 + 1) * 4) &&
            place(ImlxSection::TrigramEntries, n4 * 8);
  if (ok && has_kneser_ney) {
    ok = place(ImlxSection::ContinuationCounts, w * 4) && place(ImlxSection::BigramContextStats, n1 * 8) &&
         place(ImlxSection::TrigramContextStats, n3 * 8);
  }
  // Each bigram context has 16 bytes of evidence, read later as two doubles.
  if (ok && has_evidence) ok = place(ImlxSection::ContextEvidence, n1 * 16);
  // With no extra strings not even their offset table is placed, so readers must test the count
  // before using these section starts.
  if (ok && x > 0) {
    ok = place_offsets_and_blob(ImlxSection::ExtraStringOffsets, ImlxSection::ExtraStringBlob, x,
                                layout.extra_blob_size) &&
         place(ImlxSection::ExtraStringValues, x * 4);
  }
  if (!ok) return std::unexpected(LexiconError{overrun});
  return layout;
}

// Works on raw header bytes and needs no LexiconFile, which lets open_imlx run it before the
// checksum and the layout. The size test comes first because the fields below are read without
// further bounds checks.
std::expected<void, LexiconError> check_v5_header(ByteSpan file) {
  const std::uint64_t header = imlx_header_size(5);
  if (file.size() < header) return truncated(header, file.size());
  const std::uint8_t* base = file.data();

  // Clearing the bit of value 2 leaves all the others: flags 0 and 2 pass, 1 and 3 fail.
  if ((load_u32_le(base + imlx_field::kFlags) & ~std::uint32_t{2}) != 0) {
    return invalid("probability model has KN or unknown flags");
  }
  if (load_u32_le(base + imlx_field::kModelKind) != kImlxModelKindSourceDiscounted) {
    return invalid("unknown probability model kind");
  }
  if (load_u32_le(base + imlx_field::kProbabilityScale) != kImlxProbabilityScale) {
    return invalid("unsupported probability scale");
  }
  static constexpr std::uint8_t kChinese[8] = {'z', 'h', 0, 0, 0, 0, 0, 0};
  // All eight bytes are compared, padding included, so a longer tag that merely begins with "zh"
  // is refused.
  if (std::memcmp(base + imlx_field::kLanguage, kChinese, sizeof kChinese) != 0) {
    return invalid("source-discounted model requires Chinese assets");
  }
  // Covers the bytes from kBigramDiscount up to, but not including, kExtraStringCount. Bytes are
  // tested rather than doubles, so a discount stored as negative zero is refused too.
  const auto kn_metadata =
      file.subspan(imlx_field::kBigramDiscount, imlx_field::kExtraStringCount - imlx_field::kBigramDiscount);
  if (std::ranges::any_of(kn_metadata, [](std::uint8_t b) { return b != 0; })) {
    return invalid("probability model cannot contain KN metadata");
  }
  const auto identity = file.subspan(imlx_field::kSourceIdentity, 32);
  // Zeros throughout count as no identity, and one nonzero byte is enough to pass.
  if (std::ranges::all_of(identity, [](std::uint8_t b) { return b == 0; })) {
    return invalid("missing asset source identity");
  }
  return {};
}

// Proves that a table starts at 0, never falls and ends at end_value. For count 3 and end 10, the
// entries 0, 4, 4, 10 pass, with item 1 empty, while 0, 6, 4, 10 fail. With count 0 the single
// entry is both endpoints, so end_value must be 0.
std::expected<void, LexiconError> check_offsets(ByteSpan file, std::uint64_t table_start, std::uint64_t count,
                                                std::uint64_t end_value) {
  if (auto fit = require_fit(file, table_start, (count + 1) * 4); !fit) return fit;
  const std::uint8_t* table = file.data() + table_start;
  if (load_u32_le(table) != 0 || load_u32_le(table + count * 4) != end_value) return invalid("offset endpoints");
  std::uint32_t previous = 0;
  for (std::uint64_t i = 1; i <= count; ++i) {
    const std::uint32_t offset = load_u32_le(table + i * 4);
    if (offset < previous || offset > end_value) return invalid("nonmonotonic offsets");
    previous = offset;
  }
  return {};
}

namespace {

// Describes one n-gram table so that the same check serves bigrams and trigrams. A row is one
// stored context, and the start fields are byte offsets from the beginning of the file.
struct NgramTable {
  bool bigram;
  std::uint64_t rows;
  std::uint64_t entries;
  std::uint64_t contexts_start;
  std::uint64_t offsets_start;
  std::uint64_t entries_start;
};

// Proves all ranges and the row offsets first, so the loops below can read contexts, entries and
// evidence without testing bounds again. The first broken rule ends the check.
std::expected<void, LexiconError> check_probability_table(ByteSpan file, const LexiconFile& lexicon,
                                                          const NgramTable& t) {
  const std::uint64_t w = lexicon.word_count;
  const std::uint64_t scale = lexicon.probability_scale.value_or(kImlxProbabilityScale);
  // A bigram context is one u32 word ID, a trigram context is two.
  const std::uint64_t context_width = t.bigram ? 4 : 8;
  if (auto fit = require_fit(file, t.contexts_start, t.rows * context_width); !fit) return fit;
  if (auto fit = require_fit(file, t.entries_start, t.entries * 8); !fit) return fit;
  if (t.bigram) {
    const std::uint64_t evidence = lexicon.section(ImlxSection::ContextEvidence);
    if (auto fit = require_fit(file, evidence, t.rows * 16); !fit) return fit;
  }
  if (auto offsets = check_offsets(file, t.offsets_start, t.rows, t.entries); !offsets) return offsets;

  const std::uint8_t* base = file.data();
  // The sentence start ID is accepted as a context even where it lies outside the vocabulary.
  // Entry IDs below get no such exception.
  auto is_context_id = [w](std::uint32_t id) { return id == kSentenceStartWordId || id < w; };
  std::uint64_t previous_key = 0;
  for (std::uint64_t r = 0; r < t.rows; ++r) {
    // Bigram rows keep first at 0. That passes is_context_id because parse_probability_rows has
    // refused an empty vocabulary, and it reduces the key to second alone.
    std::uint32_t first = 0;
    std::uint32_t second;
    if (t.bigram) {
      second = load_u32_le(base + t.contexts_start + r * 4);
    } else {
      first = load_u32_le(base + t.contexts_start + r * 8);
      second = load_u32_le(base + t.contexts_start + r * 8 + 4);
    }
    // (first, second) in one u64 orders as first, then second.
    const std::uint64_t key = (std::uint64_t{first} << 32) | second;
    // Keys must rise strictly, which rules out duplicate contexts and is what a binary search over
    // them needs. The r > 0 test lets the first row have key 0.
    if (!is_context_id(first) || !is_context_id(second) || (r > 0 && key <= previous_key)) {
      return invalid("context identifiers or ordering");
    }
    previous_key = key;

    const std::uint64_t begin = load_u32_le(base + t.offsets_start + r * 4);
    const std::uint64_t end = load_u32_le(base + t.offsets_start + (r + 1) * 4);
    // check_offsets accepts equal neighbours, so the empty row is refused here: a context without
    // successors must not be stored at all.
    if (begin == end) return invalid("empty stored probability row");
    std::uint64_t sum = 0;
    for (std::uint64_t e = begin; e < end; ++e) {
      const std::uint8_t* entry = base + t.entries_start + e * 8;
      const std::uint32_t id = load_u32_le(entry);
      const std::uint32_t coefficient = load_u32_le(entry + 4);
      // entry - 8 is the ID of the entry before. The e > begin guard limits that comparison to one
      // row, since IDs start afresh in the next.
      if (id >= w || (e > begin && id <= load_u32_le(entry - 8)) || coefficient == 0 || coefficient > scale) {
        return invalid("probability rows must have unique ordered word IDs and positive coefficients");
      }
      sum += coefficient;
    }
    // The sum may stay below the scale but not pass it. If the scale were 1000, coefficients 600
    // and 300 would give 900 and pass, while 600 and 500 would fail.
    if (sum > scale) return invalid("observed probability exceeds one");

    // Evidence exists per bigram context only, so trigram rows are finished at this point.
    if (t.bigram) {
      const std::uint8_t* row = base + lexicon.section(ImlxSection::ContextEvidence) + r * 16;
      const double context = load_f64_le(row);
      const double observed = load_f64_le(row + 8);
      // Written so that NaN fails every test.
      auto positive_finite = [](double v) { return v > 0.0 && std::isfinite(v); };
      // The stored share of a row must not exceed observed / context. With context 10.0 and
      // observed 9.0 the limit is 0.9, so a sum of 900 on a scale of 1000 passes and 950 fails.
      // The 1e-12 absorbs rounding in the two divisions.
      if (!positive_finite(context) || !positive_finite(observed) || observed > context ||
          static_cast<double>(sum) / static_cast<double>(scale) > observed / context + 1e-12) {
        return invalid("invalid undiscounted context evidence");
      }
    }
  }
  return {};
}

}  // namespace

// Checks the numeric tables and stores nothing, despite its name. It takes counts and section
// starts from the lexicon, so those fields must be filled before the call.
std::expected<void, LexiconError> parse_probability_rows(ByteSpan file, const LexiconFile& lexicon) {
  const std::uint64_t w = lexicon.word_count;
  // Has to come first, because check_probability_table relies on word ID 0 being valid.
  if (w == 0) return invalid("empty vocabulary");
  if (auto offsets = check_offsets(file, lexicon.section(ImlxSection::WordOffsets), w, lexicon.word_blob_size);
      !offsets) {
    return offsets;
  }

  const std::uint64_t counts = lexicon.section(ImlxSection::WordCounts);
  if (auto fit = require_fit(file, counts, w * 4); !fit) return fit;
  std::uint64_t mass = 0;
  for (std::uint64_t i = 0; i < w; ++i) mass += load_u32_le(file.data() + counts + i * 4);
  // The header total must equal the sum of the word counts, so counts 5, 0 and 7 need a total of
  // 12. A zero total is refused even where the sum is zero as well.
  if (lexicon.total_count == 0 || lexicon.total_count != mass) return invalid("lexical prior mass");

  // The extra string sections have a placed start only when the count is above zero.
  if (lexicon.extra_string_count > 0) {
    if (auto offsets = check_offsets(file, lexicon.section(ImlxSection::ExtraStringOffsets),
                                     lexicon.extra_string_count, lexicon.extra_blob_size);
        !offsets) {
      return offsets;
    }
  }

  const NgramTable bigrams{true,
                           lexicon.bigram_context_count,
                           lexicon.bigram_entry_count,
                           lexicon.section(ImlxSection::BigramContexts),
                           lexicon.section(ImlxSection::BigramRowOffsets),
                           lexicon.section(ImlxSection::BigramEntries)};
  if (auto rows = check_probability_table(file, lexicon, bigrams); !rows) return rows;
  const NgramTable trigrams{false,
                            lexicon.trigram_context_count,
                            lexicon.trigram_entry_count,
                            lexicon.section(ImlxSection::TrigramContexts),
                            lexicon.section(ImlxSection::TrigramRowOffsets),
                            lexicon.section(ImlxSection::TrigramEntries)};
  return check_probability_table(file, lexicon, trigrams);
}

namespace {

// Walks count strings of an offset table and its blob; a bad boundary counts as malformed text.
template <class Check>
std::expected<void, LexiconError> for_each_string(ByteSpan file, std::uint64_t offsets, std::uint64_t count,
                                                  std::uint64_t blob, std::uint64_t blob_size, Check check) {
  // Both ranges are proved before the loop. The offset pairs are tested again inside it, so the
  // walk does not depend on an earlier check_offsets call.
  if (auto fit = require_fit(file, offsets, (count + 1) * 4); !fit) return fit;
  if (auto fit = require_fit(file, blob, blob_size); !fit) return fit;
  const std::uint8_t* table = file.data() + offsets;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t begin = load_u32_le(table + i * 4);
    const std::uint64_t end = load_u32_le(table + (i + 1) * 4);
    // begin > end must be refused before the subtraction below, which would otherwise wrap to a
    // huge length.
    if (begin > end || end > blob_size) return invalid("word UTF-8 or boundaries");
    const ByteSpan text = file.subspan(blob + begin, end - begin);
    // Text is validated string by string, so an offset that cuts a multi-byte character in two
    // fails even if the blob as a whole is valid.
    if (!is_valid_utf8(as_text(text))) return invalid("word UTF-8 or boundaries");
    if (auto ok = check(i, as_text(text)); !ok) return ok;
  }
  return {};
}

}  // namespace

// Vocabulary words must be nonempty and strictly ascending, which is the order the binary search
// over words expects. Extra strings need only be nonempty, so they may repeat and come in any
// order.
std::expected<void, LexiconError> parse_word_table(ByteSpan file, const LexiconFile& lexicon) {
  // Holds a view into the file bytes, not a copy, and carries the last word from one callback to
  // the next.
  std::string_view previous;
  auto ordered = [&previous](std::uint64_t i, std::string_view word) -> std::expected<void, LexiconError> {
    // string_view compares chars as unsigned bytes. "ab" after "a" passes, and a second "ab"
    // compares equal and fails.
    if (word.empty() || (i > 0 && word.compare(previous) <= 0)) return invalid("empty or unordered vocabulary");
    previous = word;
    return {};
  };
  if (auto words = for_each_string(file, lexicon.section(ImlxSection::WordOffsets), lexicon.word_count,
                                   lexicon.section(ImlxSection::WordBlob), lexicon.word_blob_size, ordered);
      !words) {
    return words;
  }
  if (lexicon.extra_string_count == 0) return {};
  auto not_empty = [](std::uint64_t, std::string_view text) -> std::expected<void, LexiconError> {
    if (text.empty()) return invalid("empty or unordered vocabulary");
    return {};
  };
  return for_each_string(file, lexicon.section(ImlxSection::ExtraStringOffsets), lexicon.extra_string_count,
                         lexicon.section(ImlxSection::ExtraStringBlob), lexicon.extra_blob_size, not_empty);
}

// Passing false for verify_checksum skips only the hash comparison. The header, layout and version
// 5 checks still run.
std::expected<LexiconFile, LexiconError> open_imlx(const std::filesystem::path& path, bool verify_checksum) {
  auto mapped = MappedFile::open(path);
  if (!mapped) return std::unexpected(LexiconError{LexiconIoError{mapped.error().message()}});
  const ByteSpan file = mapped->bytes();
  const std::uint8_t* base = file.data();
  const std::uint64_t length = file.size();

  // These 40 bytes allow the magic and version to be read. Only the version gives the real header
  // size, hence the second length test below.
  if (length < kMinHeaderSize) return truncated(kMinHeaderSize, length);
  if (std::memcmp(base + imlx_field::kMagic, "IMLX", 4) != 0) return std::unexpected(LexiconError{LexiconNotImlx{}});
  const std::uint32_t version = load_u32_le(base + imlx_field::kVersion);
  if (version < 1 || version > 5) return std::unexpected(LexiconError{LexiconUnsupportedVersion{version}});
  const std::uint64_t header = imlx_header_size(version);
  if (length < header) return truncated(header, length);

  // Runs ahead of the checksum, so a wrong version 5 header is reported by its own message and not
  // as a mismatch.
  if (version == 5) {
    if (auto ok = check_v5_header(file); !ok) return std::unexpected(ok.error());
  }

  LexiconFile lexicon;
  lexicon.version = version;
  if (version >= 2) {
    lexicon.checksum = load_u64_le(base + imlx_field::kChecksum);
    if (verify_checksum) {
      const std::uint64_t computed = imlx_checksum(file, version);
      if (computed != lexicon.checksum) {
        return std::unexpected(LexiconError{LexiconChecksumMismatch{lexicon.checksum, computed}});
      }
    }
  }

  // Version 1 has none of the fields read below, so its flags stay 0 and the Kneser-Ney sections
  // are not expected.
  std::uint32_t flags = 0;
  if (version >= 2) {
    lexicon.language = decode_language(file.subspan(imlx_field::kLanguage, 8));
    lexicon.bigram_discount = load_f64_le(base + imlx_field::kBigramDiscount);
    lexicon.trigram_discount = load_f64_le(base + imlx_field::kTrigramDiscount);
    lexicon.bigram_type_total = load_u64_le(base + imlx_field::kBigramTypeTotal);
    flags = load_u32_le(base + imlx_field::kFlags);
  }
  if (version >= 3) lexicon.extra_string_count = load_u32_le(base + imlx_field::kExtraStringCount);
  lexicon.has_kneser_ney = (flags & kImlxFlagKneserNey) != 0;

  // Needs the flag decoded above, since the optional sections shift those placed after them.
  auto layout = imlx_section_layout(file, header, lexicon.has_kneser_ney);
  if (!layout) return std::unexpected(layout.error());
  lexicon.section_start = layout->start;
  lexicon.word_blob_size = layout->word_blob_size;
  lexicon.extra_blob_size = layout->extra_blob_size;
  lexicon.word_count = load_u32_le(base + imlx_field::kWordCount);
  lexicon.bigram_context_count = load_u32_le(base + imlx_field::kBigramContextCount);
  lexicon.bigram_entry_count = load_u32_le(base + imlx_field::kBigramEntryCount);
  lexicon.trigram_context_count = load_u32_le(base + imlx_field::kTrigramContextCount);
  lexicon.trigram_entry_count = load_u32_le(base + imlx_field::kTrigramEntryCount);
  lexicon.total_count = load_u64_le(base + imlx_field::kTotalCount);

  if (version == 5) {
    lexicon.probability_scale = load_u32_le(base + imlx_field::kProbabilityScale);
    std::array<std::uint8_t, 32> identity;
    std::memcpy(identity.data(), base + imlx_field::kSourceIdentity, identity.size());
    lexicon.source_identity = identity;
    // Both passes read section starts, counts and the scale from lexicon, so they must follow the
    // assignments above.
    if (auto rows = parse_probability_rows(file, lexicon); !rows) return std::unexpected(rows.error());
    if (auto words = parse_word_table(file, lexicon); !words) return std::unexpected(words.error());
  }

  // Moved only after the last check. Until then mapped owns the bytes behind file and base, and an
  // early error return lets it go without handing out a lexicon.
  lexicon.mapping = std::move(*mapped);
  // The checks above read every row; typing reads only what its keys reach.
  lexicon.mapping.release_resident();
  return lexicon;
}

}  // namespace tavn
