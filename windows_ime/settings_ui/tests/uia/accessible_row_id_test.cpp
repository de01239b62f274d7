// SPDX-License-Identifier: Apache-2.0
// The automation ids of rows and appearance options as the accessibility nodes carry them: data
// rows keyed by place and a SipHash-1-3 of their texts, checked against SipHash written out from
// its definition; the option keys of the three appearance groups.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/choice_options.h"
#include "model/row_ids.h"
#include "siphash_reference/siphash_reference.h"

namespace tavn::settings_model {
namespace {

PageRow data_row(std::string label, std::string sub) {
  PageRow r;
  r.id = kDataRowId;
  r.label = std::move(label);
  r.sub = std::move(sub);
  return r;
}

std::string reference_id(std::uint64_t index, const PageRow& row) {
  std::vector<std::uint8_t> bytes(row.label.begin(), row.label.end());
  bytes.push_back(0xFF);
  bytes.insert(bytes.end(), row.sub.begin(), row.sub.end());
  bytes.push_back(0xFF);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%llx",
                static_cast<unsigned long long>(siphash_reference::reference_siphash(0, 0, bytes, 1, 3)));
  return "dyn.row." + std::to_string(index) + "." + hex;
}

TEST(AccessibleRowIdKnownAnswers, DataRowsHashTheirTextsAsTheReferenceDoes) {
  // Texts whose bytes end on and across the eight-byte blocks, non-ASCII texts and a long one.
  const PageRow rows[] = {
      data_row("", ""),          data_row("a", ""),           data_row("abcdef", ""),
      data_row("abcdefg", "h"),  data_row("你好世界", "nhsj"), data_row(std::string(300, 'x'), "y"),
      data_row("192.168.0.1", "Windows · 2024-05-01"),
  };
  for (std::uint64_t index : {0ULL, 7ULL, 123456ULL}) {
    for (const PageRow& row : rows) {
      SCOPED_TRACE(row.label.substr(0, 16) + " / " + row.sub + " at " + std::to_string(index));
      EXPECT_EQ(accessible_row_id(row, index), reference_id(index, row));
    }
  }
}

TEST(AccessibleRowIdKnownAnswers, StableAcrossRebuildsApartAtOtherPlaces) {
  const auto page = [] {
    return std::vector<PageRow>{data_row("hello", "hl"), data_row("hello", "hl"), data_row("bye", "")};
  };
  const std::vector<PageRow> first = page();
  const std::vector<PageRow> second = page();
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(accessible_row_id(first[i], i), accessible_row_id(second[i], i)) << i;
  }
  EXPECT_NE(accessible_row_id(first[0], 0), accessible_row_id(first[1], 1)) << "equal texts, other places";
  PageRow edited = first[0];
  edited.sub = "hl2";
  EXPECT_NE(accessible_row_id(edited, 0), accessible_row_id(first[0], 0)) << "the sub text is part of the id";
}

TEST(ChoiceOptionTextEdges, NothingPastTheTableOrForANearName) {
  EXPECT_EQ(choice_option_text("skin", 13), std::nullopt);
  EXPECT_EQ(choice_option_text("skins", 0), std::nullopt);
  EXPECT_EQ(choice_option_text("Skin", 0), std::nullopt);
  EXPECT_EQ(choice_option_text("backdrop", 7), "backdrop.mist");
  EXPECT_EQ(choice_option_text("app_theme", 2), "choice.apptheme.indigo");
}

}  // namespace
}  // namespace tavn::settings_model
