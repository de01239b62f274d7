// SPDX-License-Identifier: Apache-2.0
#pragma once
// The version 5 source model of a Chinese count model: every bigram and trigram row absolutely
// discounted into probability coefficients (in units of 1/1,000,000,000), the discounted mass
// left to the lower order, each bigram row carrying its evidence (context count, observed count
// after discounting), and a source identity that names exactly these tables.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "imlx_writer/imlx_writer.h"

namespace tavn::builddata {

inline constexpr std::uint32_t kSourceModelScale = 1000000000;

struct SourceModelStats {
  double bigram_discount = 0.0;
  double trigram_discount = 0.0;
};

// The discount of one order from its count-of-counts: n1 / (n1 + 2 n2), or 0.5 when the rows
// hold no singletons or no doubletons (pruned tables), kept within [0.05, 0.95].
double absolute_discount(std::uint64_t singletons, std::uint64_t doubletons);

// `counts` holds sorted words, their counts and raw-count rows (any order). When it carries
// Kneser-Ney tables, their discounts and per-row totals are used: a row pruned of rare n-grams
// still divides by its full context count, so what was pruned goes to the lower order. Without
// them the discounts come from the rows' own count-of-counts. `bigram_evidence`, when given,
// holds each bigram row's context count as seen, for rows kept in other units (scaled counts):
// the row's evidence is then that count, its observed part the row's stored share of it. The
// result is a valid version 5 table set over the same words and counts.
testdata::ImlxTables source_model_tables(const testdata::ImlxTables& counts,
                                         const std::vector<std::uint64_t>* bigram_evidence = nullptr,
                                         SourceModelStats* stats = nullptr);

// "<word>\t<count>" for every word: what the segmentation of a version 5 engine reads.
std::string segmentation_asset_text(const testdata::ImlxTables& tables);

}  // namespace tavn::builddata
