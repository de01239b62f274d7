// SPDX-License-Identifier: Apache-2.0
#include "gfx/backdrop_catalog.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

// The tests read the embedded catalog as it stands or parse a copy of its text with one edit, so a
// case needs no JSON of its own. This helper makes that copy and changes only the first place
// where `from` occurs, which is why edits of "tone" or "file" land on item 0. A `from` that is
// absent fails the test but still gives back the unchanged text. The results are then checked
// through parse_backdrop_catalog and find_backdrop.
std::string edited(std::string_view from, std::string_view to) {
  std::string text(embedded_backdrop_catalog_text());
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(BackdropCatalog, TheEmbeddedCatalogHoldsElevenBackdropsAndTheSurfaces) {
  const BackdropCatalog& catalog = backdrop_catalog();
  // Addresses are compared, not values: both calls must give the same object.
  EXPECT_EQ(&backdrop_catalog(), &catalog);
  EXPECT_EQ(catalog.default_id, "grassland");
  ASSERT_EQ(catalog.items.size(), 11U);
  const std::string_view ids[] = {"grassland", "snowland", "tianshan", "desert", "starry", "aurora",
                                  "mist",      "linen",    "tide",     "dusk",   "garden"};
  for (std::size_t i = 0; i < 11; ++i) {
    const BackdropItem& item = catalog.items[i];
    EXPECT_EQ(item.id, ids[i]);
    // Positions 0 to 4 are picture files named after their id, and 5 to 10 are patterns with an
    // empty file name.
    if (i < 5) {
      EXPECT_EQ(item.file, std::string(ids[i]) + ".png");
      EXPECT_FALSE(item.vector);
    } else {
      EXPECT_EQ(item.file, "");
      ASSERT_TRUE(item.vector);
      EXPECT_EQ(item.vector->kind, ids[i]);
      EXPECT_EQ(item.vector->palette.size(), 5U);
      EXPECT_EQ(item.vector->seed, 4096U + i);  // 4101 for aurora, at position 5
    }
  }
  // The floats are compared exactly, so a parsed number must round to the same float as the
  // literal.
  const BackdropItem& dusk = catalog.items[9];
  EXPECT_EQ(dusk.vector->palette[2], "#E6B69B");
  EXPECT_EQ(dusk.focus_x, 0.56F);
  EXPECT_EQ(dusk.tone, BackdropTone::Dark);
  EXPECT_EQ(catalog.items[0].strip_y, 0.3F);
  EXPECT_EQ(catalog.status_bar.height, 38.0F);
  EXPECT_EQ(catalog.status_bar.tint_dark, 0.7F);
  EXPECT_EQ(catalog.status_bar.highlight, 0.4F);
  EXPECT_EQ(catalog.sidebar.min_band_height, 88.0F);
  EXPECT_EQ(catalog.thumbnail.width, 72.0F);
  // The lookup returns a pointer into the catalog's own items, and it matches case.
  EXPECT_EQ(find_backdrop(catalog, "linen"), &catalog.items[7]);
  EXPECT_EQ(find_backdrop(catalog, "Linen"), nullptr);
}

TEST(BackdropCatalog, WhatAnItemMayLackAndWhatItMayNotBe) {
  struct ItemCase {
    std::string_view what;
    std::string_view from;
    std::string_view to;
    bool reads;
  };
  // Absent and null differ by key: a null vector reads like none, while a null file is refused
  // although the key may be left out. The seed must fit 32 unsigned bits, so 4294967295 reads and
  // one more does not.
  const ItemCase cases[] = {
      {"neither file nor vector", "\"file\": \"grassland.png\",", "", true},
      {"a null vector", "\"id\": \"grassland\",", "\"id\": \"grassland\", \"vector\": null,", true},
      {"an unknown key", "\"tone\": \"light\"", "\"tone\": \"light\", \"rating\": {\"stars\": [5]}", true},
      {"a whole number for a fraction", "\"focusX\": 0.6", "\"focusX\": 1", true},
      {"a null file", "\"file\": \"grassland.png\"", "\"file\": null", false},
      {"a tone with a capital", "\"tone\": \"light\"", "\"tone\": \"Light\"", false},
      {"a negative seed", "\"seed\": 4101", "\"seed\": -1", false},
      {"a fractional seed", "\"seed\": 4101", "\"seed\": 1.5", false},
      {"a seed of 2^32", "\"seed\": 4101", "\"seed\": 4294967296", false},
      {"the largest seed", "\"seed\": 4101", "\"seed\": 4294967295", true},
      {"a key twice", "\"gap\": 4,", "\"gap\": 4, \"gap\": 5,", false},
      {"a required key missing", "\"gap\": 4,", "", false},
  };
  for (const ItemCase& c : cases) {
    const auto read = parse_backdrop_catalog(edited(c.from, c.to));
    EXPECT_EQ(read.has_value(), c.reads) << c.what << (read ? "" : ": " + read.error());
    if (!read) {
      EXPECT_TRUE(read.error().starts_with(kCatalogFaultPrefix)) << read.error();
      EXPECT_NE(read.error().find(" at line "), std::string::npos) << read.error();
    }
  }
  // The table checks only whether the text reads; this shows that a missing file becomes an empty
  // name.
  const auto no_file = parse_backdrop_catalog(edited("\"file\": \"grassland.png\",", ""));
  ASSERT_TRUE(no_file);
  EXPECT_EQ(no_file->items[0].file, "");
  EXPECT_EQ(parse_backdrop_catalog(edited("\"tone\": \"light\"", "\"tone\": \"light\", \"rating\": 3"))->items[0].tone,
            BackdropTone::Light);
  EXPECT_TRUE(parse_backdrop_catalog(edited("\"tone\": \"light\"", "\"tone\": \"Light\""))
                  .error()
                  .starts_with(std::string(kCatalogFaultPrefix) + "unknown variant \"Light\", expected one of \"light\" or \"dark\""));
  // The brace follows a complete document, so the parser has to look beyond the end of the first
  // value.
  EXPECT_TRUE(parse_backdrop_catalog(std::string(embedded_backdrop_catalog_text()) + "}")
                  .error()
                  .starts_with(std::string(kCatalogFaultPrefix) + "trailing characters at line"));
}

TEST(BackdropCatalog, ALookupTakesTheFirstOfTwoEntriesWithOneId) {
  // Items 0 and 1 now share an id. Parsing accepts that, and the lookup must stop at index 0.
  const auto read = parse_backdrop_catalog(edited("\"id\": \"snowland\"", "\"id\": \"grassland\""));
  ASSERT_TRUE(read);
  EXPECT_EQ(find_backdrop(*read, "grassland"), &read->items[0]);
}

}  // namespace
}  // namespace tavn
