// SPDX-License-Identifier: Apache-2.0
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

// Counts, over all rows, the entries seen exactly once and exactly twice, the two numbers
// absolute_discount works from.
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

// Coefficients round down, so a row's sum never passes its observed share. `context_total` is
// the context's full count (0: the row's own sum).
DiscountedRow discount_row(Entries entries, double discount, double context_total) {
  // Works on its own copy, so the caller's entries keep their order. With counts 3 and 1, a
  // discount of 0.5 and no context total, the total is 4, the shares are 0.625 and 0.125, and
  // observed is 3.
  std::sort(entries.begin(), entries.end());
  double kept = 0.0;
  for (const auto& [word, count] : entries) kept += count;
  // A context total smaller than the entries' sum is ignored, since the shares could otherwise add
  // up to more than 1.
  const double total = std::max(kept, context_total);
  DiscountedRow row;
  row.context = total;
  for (const auto& [word, count] : entries) {
    // Besides dropping empty entries, this keeps a row of zeros from dividing by a total of 0.
    if (count == 0) continue;
    row.observed += static_cast<double>(count) - discount;
    const double share = (static_cast<double>(count) - discount) / total;
    const auto coefficient = static_cast<std::uint64_t>(std::floor(share * kSourceModelScale));
    // A word too rare for one unit of the scale gets no entry, though its discounted count has
    // already gone into observed.
    if (coefficient >= 1) row.entries.emplace_back(word, static_cast<std::uint32_t>(coefficient));
  }
  return row;
}

// The bytes are laid out by shifts, lowest first, so the hash does not depend on the machine's
// byte order.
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
    // The length goes in ahead of the text, so the words "ab", "c" and "a", "bc" do not feed the
    // same bytes.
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

// 60 singletons and 20 doubletons give 60 / (60 + 40) = 0.6. If either number is 0 the formula
// would yield 0 or 1 and say nothing useful, so 0.5 is used; the clamp keeps extreme ratios off
// both ends, as 1 and 100 give about 0.005 and become 0.05.
double absolute_discount(std::uint64_t singletons, std::uint64_t doubletons) {
  if (singletons == 0 || doubletons == 0) return 0.5;
  const double d = static_cast<double>(singletons) / (static_cast<double>(singletons) + 2.0 * doubletons);
  return std::clamp(d, 0.05, 0.95);
}

// Turns counted rows into rows of scaled coefficients: choose the discounts, visit the rows in
// context order, discount each one, and hash the result last. `counts` is left unchanged;
// bigram_evidence and stats may both be null.
testdata::ImlxTables source_model_tables(const testdata::ImlxTables& counts,
                                         const std::vector<std::uint64_t>* bigram_evidence, SourceModelStats* stats) {
  if (counts.words.size() != counts.counts.size()) throw std::invalid_argument("every word needs its count");
  if (bigram_evidence && bigram_evidence->size() != counts.bigrams.size()) {
    throw std::invalid_argument("every bigram row needs its evidence");
  }
  testdata::ImlxTables model;
  model.version = 5;
  model.language = "zh";
  model.words = counts.words;
  model.counts = counts.counts;
  model.model_kind = 1;
  model.probability_scale = kSourceModelScale;

  double bigram_discount = counts.bigram_discount;
  double trigram_discount = counts.trigram_discount;
  // Tables marked kneser_ney bring their own discounts; for others they are estimated from the
  // counts, separately for each order.
  if (!counts.kneser_ney) {
    const auto [b1, b2] = singletons_and_doubletons(counts.bigrams);
    const auto [t1, t2] = singletons_and_doubletons(counts.trigrams);
    bigram_discount = absolute_discount(b1, b2);
    trigram_discount = absolute_discount(t1, t2);
  }
  if (stats) *stats = {bigram_discount, trigram_discount};
  // A total of 0 makes discount_row fall back to the sum of the row's entries.
  const auto row_total = [&](const auto& row_stats, std::size_t r) {
    return counts.kneser_ney && r < row_stats.size() ? static_cast<double>(row_stats[r].first) : 0.0;
  };

  // The sentence-start marker is the largest id, so plain unsigned order puts its row last.
  std::vector<std::size_t> order(counts.bigrams.size());
  // Indices are sorted instead of rows, because bigram_stats and bigram_evidence are looked up by
  // a row's original position.
  for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return counts.bigrams[a].context < counts.bigrams[b].context; });
  for (std::size_t r : order) {
    const auto& source = counts.bigrams[r];
    DiscountedRow row = discount_row(source.entries, bigram_discount, row_total(counts.bigram_stats, r));
    // An emptied row is left out of both bigrams and evidence, which are filled side by side and
    // must stay aligned.
    if (row.entries.empty()) continue;
    if (bigram_evidence) {
      const double seen = static_cast<double>(std::max<std::uint64_t>((*bigram_evidence)[r], 1));
      // The observed share is kept and only its scale changes: 150 observed of 200 with an
      // evidence of 50 becomes 37.5 of 50. Evidence of 0 is raised to 1, so the context never
      // becomes 0.
      row.observed = seen * (row.observed / row.context);
      row.context = seen;
    }
    model.bigrams.push_back({source.context, std::move(row.entries)});
    model.evidence.push_back({row.context, row.observed});
  }
  order.resize(counts.trigrams.size());
  for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto& x = counts.trigrams[a];
    const auto& y = counts.trigrams[b];
    return std::pair(x.first, x.second) < std::pair(y.first, y.second);
  });
  for (std::size_t r : order) {
    const auto& source = counts.trigrams[r];
    DiscountedRow row = discount_row(source.entries, trigram_discount, row_total(counts.trigram_stats, r));
    if (row.entries.empty()) continue;
    model.trigrams.push_back({source.first, source.second, std::move(row.entries)});
  }
  // Must come after the words, counts and rows are all in place, since the hash is taken over
  // them.
  model.source_identity = identity_of(model);
  return model;
}

// One line per word with its count, in the order of the table; it expects `counts` to be at least
// as long as `words`.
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
