// SPDX-License-Identifier: Apache-2.0
#include "catalog_table.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn::ui_catalog {
namespace {

constexpr std::string_view kHeader = "key\tzh\ten\tbo\tmn_cyrl\tug\tkk_arab\n";

// Row a.one has a ug text but no bo text, and a.two has only zh and en, so the ug document mixes
// one text of its own with one zh fallback.
TEST(UiCatalogTable, DocumentsFallBackToZhAndEscapeWhatJsonNeeds) {
  const std::string table = std::string(kHeader) +
                            "a.one\t一\tOne\t\t\tبىر\t\n"
                            "a.two\t第 {} 行\\n\"引号\"\tLine {}\\t\\\\\t\t\t\t\n";
  const auto rows = parse_catalog_table(table);
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_EQ(rows->size(), 2u);
  // The cell holds a backslash and t, then two backslashes; they unescape to one tab and one
  // backslash.
  EXPECT_EQ(rows->at(1).texts[1], "Line {}\t\\");
  EXPECT_EQ(catalog_document(*rows, 4),
            "{\n"
            "  \"_code\": \"ug\",\n"
            "  \"_native\": \"ئۇيغۇرچە\",\n"
            "  \"_rtl\": true,\n"
            "  \"_generated_by\": \"tools/ui_catalog from texts.tsv\",\n"
            "  \"a.one\": \"بىر\",\n"
            "  \"a.two\": \"第 {} 行\\n\\\"引号\\\"\"\n"
            "}\n");
  // Here the tab and the backslash must come out escaped again, this time by the JSON writer.
  EXPECT_EQ(catalog_document(*rows, 1).substr(catalog_document(*rows, 1).find("\"a.two\"")),
            "\"a.two\": \"Line {}\\t\\\\\"\n}\n");
  const std::string report = untranslated_report(*rows);
  EXPECT_NE(report.find("[bo] 2 of 2\na.one\na.two\n"), std::string::npos) << report;
  EXPECT_NE(report.find("[ug] 1 of 2\na.two\n"), std::string::npos) << report;
}

TEST(UiCatalogTable, ATableThatWouldMakeABrokenDocumentIsRefusedWithItsLine) {
  struct Case {
    const char* rows;
    const char* error;
  };
  const Case cases[] = {
      {"a.b\t一\tOne\n", "texts.tsv:2: 3 cells, not 7"},
      {"a.b\t一\tOne\t\t\t\t\na.b\t二\tTwo\t\t\t\t\n", "texts.tsv:3: the key a.b comes twice"},
      {"a b\t一\tOne\t\t\t\t\n", "texts.tsv:2: the key \"a b\" is not dot-separated ASCII segments"},
      {"a..b\t一\tOne\t\t\t\t\n", "texts.tsv:2: the key \"a..b\" is not dot-separated ASCII segments"},
      {"a.b\t一\t\t\t\t\t\n", "texts.tsv:2: a.b lacks its zh or en text"},
      {"a.b\t{} 个\t{} items\t{} {}\t\t\t\n", "texts.tsv:2: bo of a.b has another number of {} than zh"},
      {"a.b\t一\tOne\\x\t\t\t\t\n", "texts.tsv:2: en of a.b: an unknown escape \\x"},
      {"a.b\t一\tOne\t\t\t\t\n\n", "texts.tsv:3: an empty line"},
  };
  for (const Case& c : cases) {
    const auto rows = parse_catalog_table(std::string(kHeader) + c.rows);
    ASSERT_FALSE(rows) << c.rows;
    EXPECT_EQ(rows.error(), c.error);
  }
}

}  // namespace
}  // namespace tavn::ui_catalog
