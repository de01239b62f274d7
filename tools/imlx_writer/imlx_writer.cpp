// SPDX-License-Identifier: Apache-2.0
#include "imlx_writer/imlx_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <numeric>
#include <stdexcept>

namespace tavn::testdata {

namespace {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void u32(std::uint32_t v) { raw(&v, 4); }
  void u64(std::uint64_t v) { raw(&v, 8); }
  void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
  void bytes(std::string_view text) { raw(text.data(), text.size()); }
  void pad_to_8() { out_.resize((out_.size() + 7) & ~std::size_t{7}, 0); }

 private:
  void raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  std::vector<std::uint8_t>& out_;
};

void require(bool ok, const char* what) {
  if (!ok) throw std::invalid_argument(what);
}

std::uint32_t narrow(std::size_t n, const char* what) {
  require(n <= 0xFFFFFFFFu, what);
  return static_cast<std::uint32_t>(n);
}

template <class Row>
std::uint32_t entry_total(const std::vector<Row>& rows) {
  std::size_t n = 0;
  for (const Row& row : rows) n += row.entries.size();
  return narrow(n, "too many n-gram entries");
}

std::size_t entry_width(ImlxSection s) {
  switch (s) {
    case ImlxSection::WordBlob:
    case ImlxSection::ExtraStringBlob: return 1;
    case ImlxSection::TrigramContexts:
    case ImlxSection::BigramEntries:
    case ImlxSection::TrigramEntries:
    case ImlxSection::BigramContextStats:
    case ImlxSection::TrigramContextStats: return 8;
    case ImlxSection::ContextEvidence: return 16;
    default: return 4;
  }
}

}  // namespace

std::uint64_t ImlxImage::at(ImlxSection s, std::uint64_t index) const {
  // Absent sections hold 0; a present one never starts there, the header comes first.
  if (section(s) == 0) throw std::out_of_range("section absent from this image");
  return section(s) + index * entry_width(s);
}

void ImlxImage::put_bytes(std::uint64_t offset, std::string_view data) {
  if (offset > bytes.size() || data.size() > bytes.size() - offset) throw std::out_of_range("poke outside the image");
  std::memcpy(bytes.data() + offset, data.data(), data.size());
}
void ImlxImage::put_u8(std::uint64_t offset, std::uint8_t value) {
  put_bytes(offset, std::string_view(reinterpret_cast<const char*>(&value), 1));
}
void ImlxImage::put_u32(std::uint64_t offset, std::uint32_t value) {
  put_bytes(offset, std::string_view(reinterpret_cast<const char*>(&value), 4));
}
void ImlxImage::put_u64(std::uint64_t offset, std::uint64_t value) {
  put_bytes(offset, std::string_view(reinterpret_cast<const char*>(&value), 8));
}
void ImlxImage::put_f64(std::uint64_t offset, double value) { put_u64(offset, std::bit_cast<std::uint64_t>(value)); }

std::uint32_t ImlxImage::get_u32(std::uint64_t offset) const {
  if (offset > bytes.size() || bytes.size() - offset < 4) throw std::out_of_range("read outside the image");
  return load_u32_le(bytes.data() + offset);
}

void ImlxImage::truncate(std::uint64_t length) {
  if (length > bytes.size()) throw std::out_of_range("truncate cannot grow the image");
  bytes.resize(length);
}

void ImlxImage::seal() {
  if (version < 2 || bytes.size() < imlx_field::kChecksum + 8) return;
  put_u64(imlx_field::kChecksum, imlx_checksum(bytes, version));
}

void ImlxImage::write_to(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

ImlxImage build_imlx(const ImlxTables& tables) {
  const std::uint32_t version = tables.version;
  const std::uint64_t header_size = imlx_header_size(version);
  require(header_size != 0, "IMLX versions are 1 to 5");
  const std::size_t w = tables.words.size();
  require(tables.counts.empty() || tables.counts.size() == w, "counts: one per word");
  require(tables.language.size() <= 8, "language: at most 8 bytes");
  require(tables.extras.empty() || version >= 3, "extra strings need version 3 or later");

  const std::uint32_t flags = tables.flags.value_or(tables.kneser_ney && version >= 2 ? kImlxFlagKneserNey : 0);
  // Where the reader finds the sections decides what is written: versions 1 never read flags.
  const bool kn_sections = version >= 2 && (flags & kImlxFlagKneserNey) != 0;
  const bool evidence_section = version == 5;
  if (kn_sections) {
    require(tables.continuation_counts.empty() || tables.continuation_counts.size() == w,
            "continuation counts: one per word");
    require(tables.bigram_stats.empty() || tables.bigram_stats.size() == tables.bigrams.size(),
            "bigram stats: one per bigram row");
    require(tables.trigram_stats.empty() || tables.trigram_stats.size() == tables.trigrams.size(),
            "trigram stats: one per trigram row");
  }
  if (evidence_section) {
    require(tables.evidence.empty() || tables.evidence.size() == tables.bigrams.size(), "evidence: one per bigram row");
  }

  ImlxImage image;
  image.version = version;
  image.header_size = header_size;
  std::vector<std::uint8_t>& out = image.bytes;
  out.assign(header_size, 0);

  std::uint64_t mass = 0;
  for (std::size_t i = 0; i < w; ++i) mass += tables.counts.empty() ? 1 : tables.counts[i];

  {
    std::uint8_t* h = out.data();
    auto put32 = [h](std::uint64_t at, std::uint32_t v) { std::memcpy(h + at, &v, 4); };
    auto put64 = [h](std::uint64_t at, std::uint64_t v) { std::memcpy(h + at, &v, 8); };
    std::memcpy(h + imlx_field::kMagic, "IMLX", 4);
    put32(imlx_field::kVersion, version);
    put32(imlx_field::kWordCount, narrow(w, "too many words"));
    put32(imlx_field::kBigramContextCount, narrow(tables.bigrams.size(), "too many bigram rows"));
    put32(imlx_field::kBigramEntryCount, entry_total(tables.bigrams));
    put32(imlx_field::kTrigramContextCount, narrow(tables.trigrams.size(), "too many trigram rows"));
    put32(imlx_field::kTrigramEntryCount, entry_total(tables.trigrams));
    put32(imlx_field::kFlags, flags);
    put64(imlx_field::kTotalCount, tables.total_count.value_or(mass));
    if (version >= 2) {
      std::memcpy(h + imlx_field::kLanguage, tables.language.data(), tables.language.size());
      put64(imlx_field::kBigramDiscount, std::bit_cast<std::uint64_t>(tables.bigram_discount));
      put64(imlx_field::kTrigramDiscount, std::bit_cast<std::uint64_t>(tables.trigram_discount));
      put64(imlx_field::kBigramTypeTotal, tables.bigram_type_total);
    }
    if (version >= 3) put32(imlx_field::kExtraStringCount, narrow(tables.extras.size(), "too many extra strings"));
    if (version == 5) {
      put32(imlx_field::kModelKind, tables.model_kind);
      put32(imlx_field::kProbabilityScale, tables.probability_scale);
      std::memcpy(h + imlx_field::kSourceIdentity, tables.source_identity.data(), tables.source_identity.size());
    }
  }

  ByteWriter body(out);
  auto begin_section = [&](ImlxSection s) {
    body.pad_to_8();
    image.section_start[static_cast<std::size_t>(s)] = out.size();
  };
  auto strings = [&](ImlxSection offsets, ImlxSection blob, auto&& text_of, std::size_t count) {
    begin_section(offsets);
    std::uint64_t offset = 0;
    body.u32(0);
    for (std::size_t i = 0; i < count; ++i) {
      offset += text_of(i).size();
      body.u32(narrow(offset, "string blob over 4 GiB"));
    }
    begin_section(blob);
    for (std::size_t i = 0; i < count; ++i) body.bytes(text_of(i));
  };
  auto row_offsets = [&](ImlxSection s, const auto& rows) {
    begin_section(s);
    std::uint32_t offset = 0;
    body.u32(0);
    for (const auto& row : rows) body.u32(offset += static_cast<std::uint32_t>(row.entries.size()));
  };
  auto entries = [&](ImlxSection s, const auto& rows) {
    begin_section(s);
    for (const auto& row : rows) {
      for (const auto& [id, value] : row.entries) {
        body.u32(id);
        body.u32(value);
      }
    }
  };
  auto stats = [&](ImlxSection s, const auto& given, std::size_t rows) {
    begin_section(s);
    for (std::size_t r = 0; r < rows; ++r) {
      body.u32(given.empty() ? 0 : given[r].first);
      body.u32(given.empty() ? 0 : given[r].second);
    }
  };

  strings(ImlxSection::WordOffsets, ImlxSection::WordBlob,
          [&](std::size_t i) -> std::string_view { return tables.words[i]; }, w);
  begin_section(ImlxSection::WordCounts);
  for (std::size_t i = 0; i < w; ++i) body.u32(tables.counts.empty() ? 1 : tables.counts[i]);
  begin_section(ImlxSection::BigramContexts);
  for (const auto& row : tables.bigrams) body.u32(row.context);
  row_offsets(ImlxSection::BigramRowOffsets, tables.bigrams);
  entries(ImlxSection::BigramEntries, tables.bigrams);
  begin_section(ImlxSection::TrigramContexts);
  for (const auto& row : tables.trigrams) {
    body.u32(row.first);
    body.u32(row.second);
  }
  row_offsets(ImlxSection::TrigramRowOffsets, tables.trigrams);
  entries(ImlxSection::TrigramEntries, tables.trigrams);
  if (kn_sections) {
    begin_section(ImlxSection::ContinuationCounts);
    for (std::size_t i = 0; i < w; ++i) body.u32(tables.continuation_counts.empty() ? 0 : tables.continuation_counts[i]);
    stats(ImlxSection::BigramContextStats, tables.bigram_stats, tables.bigrams.size());
    stats(ImlxSection::TrigramContextStats, tables.trigram_stats, tables.trigrams.size());
  }
  if (evidence_section) {
    begin_section(ImlxSection::ContextEvidence);
    for (std::size_t r = 0; r < tables.bigrams.size(); ++r) {
      const ImlxEvidence e = tables.evidence.empty() ? ImlxEvidence{1.0, 1.0} : tables.evidence[r];
      body.f64(e.context);
      body.f64(e.observed);
    }
  }
  if (!tables.extras.empty()) {
    strings(ImlxSection::ExtraStringOffsets, ImlxSection::ExtraStringBlob,
            [&](std::size_t i) -> std::string_view { return tables.extras[i].text; }, tables.extras.size());
    begin_section(ImlxSection::ExtraStringValues);
    for (const auto& extra : tables.extras) body.u32(extra.value);
  }
  out.insert(out.end(), tables.trailing.begin(), tables.trailing.end());

  image.seal();
  return image;
}

ImlxImage write_imlx(const ImlxTables& tables, const std::filesystem::path& path) {
  ImlxImage image = build_imlx(tables);
  image.write_to(path);
  return image;
}

void sort_words(ImlxTables& tables) {
  require(tables.counts.empty() || tables.counts.size() == tables.words.size(), "counts: one per word");
  std::vector<std::size_t> order(tables.words.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // std::string's order compares as unsigned bytes: the file's order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return tables.words[a] < tables.words[b]; });
  std::vector<std::string> words;
  std::vector<std::uint32_t> counts;
  words.reserve(order.size());
  for (std::size_t i : order) {
    words.push_back(std::move(tables.words[i]));
    if (!tables.counts.empty()) counts.push_back(tables.counts[i]);
  }
  tables.words = std::move(words);
  tables.counts = std::move(counts);
}

ImlxTables minimal_v5_tables(std::vector<std::string> sorted_words) {
  ImlxTables tables;
  tables.version = 5;
  tables.language = "zh";
  tables.words = std::move(sorted_words);
  tables.counts.assign(tables.words.size(), 1);
  if (!tables.words.empty()) {
    tables.bigrams.push_back({kSentenceStartWordId, {{0u, kImlxProbabilityScale / 2}}});
    tables.evidence.push_back({1.0, 1.0});
  }
  return tables;
}

}  // namespace tavn::testdata
