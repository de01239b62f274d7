#include "build_data/zh_source_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "ime_core/format/imlx.h"
#include "ime_core/sha256/sha256.h"

namespace tavn::builddata {
namespace {

using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

template <class Rows>
std::pair<std::uint64_t, std::uint64_t> singletons_and_doubletons(const Rows& rows) {
  std::uint64_t n1 = 0, n2 = 0;
  for (const auto& row : rows) {
    for (const auto& [word, count] : row.entries) {
      n1 += count == 1 ? 1 : 0;
      n2 += count == 2 ? 1 : 0;
    }
  }
  return {n1, n2};
}

struct DiscountedRow {
  Entries entries;  // (word id, coefficient), ascending ids
  double context = 0.0;
  double observed = 0.0;
};

// Coefficients round down, so a row's sum never passes its observed share.
DiscountedRow discount_row(Entries entries, double discount) {
  std::sort(entries.begin(), entries.end());
  double total = 0.0;
  for (const auto& [word, count] : entries) total += count;
  DiscountedRow row;
  row.context = total;
  row.observed = total - discount * static_cast<double>(entries.size());
  for (const auto& [word, count] : entries) {
    if (count == 0) continue;
    const double share = (static_cast<double>(count) - discount) / total;
    const auto coefficient = static_cast<std::uint64_t>(std::floor(share * kSourceModelScale));
    if (coefficient >= 1) row.entries.emplace_back(word, static_cast<std::uint32_t>(coefficient));
  }
  return row;
}

void hash_u32(Sha256& hash, std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  hash.update(ByteSpan(bytes, 4));
}

void hash_entries(Sha256& hash, const Entries& entries) {
  hash_u32(hash, static_cast<std::uint32_t>(entries.size()));
  for (const auto& [word, value] : entries) {
    hash_u32(hash, word);
    hash_u32(hash, value);
  }
}

// Names the model by everything it holds, so two different models never share an identity.
std::array<std::uint8_t, 32> identity_of(const testdata::ImlxTables& t) {
  Sha256 hash;
  hash.update(std::string_view("Tavn/ChineseSourceModel/1"));
  hash_u32(hash, static_cast<std::uint32_t>(t.words.size()));
  for (std::size_t i = 0; i < t.words.size(); ++i) {
    hash_u32(hash, static_cast<std::uint32_t>(t.words[i].size()));
    hash.update(std::string_view(t.words[i]));
    hash_u32(hash, t.counts[i]);
  }
  for (const auto& row : t.bigrams) {
    hash_u32(hash, row.context);
    hash_entries(hash, row.entries);
  }
  for (const auto& row : t.trigrams) {
    hash_u32(hash, row.first);
    hash_u32(hash, row.second);
    hash_entries(hash, row.entries);
  }
  return hash.finish();
}

}  // namespace

double absolute_discount(std::uint64_t singletons, std::uint64_t doubletons) {
  if (singletons == 0 || doubletons == 0) return 0.5;
  const double d = static_cast<double>(singletons) / (static_cast<double>(singletons) + 2.0 * doubletons);
  return std::clamp(d, 0.05, 0.95);
}

testdata::ImlxTables source_model_tables(const testdata::ImlxTables& counts, SourceModelStats* stats) {
  if (counts.words.size() != counts.counts.size()) throw std::invalid_argument("every word needs its count");
  testdata::ImlxTables model;
  model.version = 5;
  model.language = "zh";
  model.words = counts.words;
  model.counts = counts.counts;
  model.model_kind = 1;
  model.probability_scale = kSourceModelScale;

  const auto [b1, b2] = singletons_and_doubletons(counts.bigrams);
  const auto [t1, t2] = singletons_and_doubletons(counts.trigrams);
  const double bigram_discount = absolute_discount(b1, b2);
  const double trigram_discount = absolute_discount(t1, t2);
  if (stats) *stats = {bigram_discount, trigram_discount};

  // The sentence-start marker is the largest id, so plain unsigned order puts its row last.
  auto bigrams = counts.bigrams;
  std::sort(bigrams.begin(), bigrams.end(), [](const auto& a, const auto& b) { return a.context < b.context; });
  for (auto& source : bigrams) {
    DiscountedRow row = discount_row(std::move(source.entries), bigram_discount);
    if (row.entries.empty()) continue;
    model.bigrams.push_back({source.context, std::move(row.entries)});
    model.evidence.push_back({row.context, row.observed});
  }
  auto trigrams = counts.trigrams;
  std::sort(trigrams.begin(), trigrams.end(),
            [](const auto& a, const auto& b) { return std::pair(a.first, a.second) < std::pair(b.first, b.second); });
  for (auto& source : trigrams) {
    DiscountedRow row = discount_row(std::move(source.entries), trigram_discount);
    if (row.entries.empty()) continue;
    model.trigrams.push_back({source.first, source.second, std::move(row.entries)});
  }
  model.source_identity = identity_of(model);
  return model;
}

std::string segmentation_asset_text(const testdata::ImlxTables& tables) {
  std::string text;
  for (std::size_t i = 0; i < tables.words.size(); ++i) {
    text += tables.words[i];
    text += '\t';
    text += std::to_string(tables.counts[i]);
    text += '\n';
  }
  return text;
}

}  // namespace tavn::builddata
