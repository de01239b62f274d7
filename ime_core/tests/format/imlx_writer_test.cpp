// SPDX-License-Identifier: Apache-2.0
// The test-data writer's own contract: what later tests rely on when they build lexicons.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ime_core/format/lexicon_access.h"
#include "imlx_writer/imlx_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using testdata::ImlxImage;
using testdata::ImlxTables;

// Fills an ImlxTables, has build_imlx turn it into an ImlxImage, and checks the result by opening
// it or by the exception thrown. Valid tables must open, and tables the format cannot hold must be
// refused with invalid_argument before there is an image. Pokes change an image in place and never
// its size, so a test that wants a poked image to open must call seal afterwards.
class ImlxWriterTest : public testdata::LexiconTest {};

TEST_F(ImlxWriterTest, MinimalVersion5SpecOpensAndKeepsChangesValid) {
  ImlxTables tables = testdata::minimal_v5_tables({"a", "b", "c"});
  const LexiconFile lexicon = open_valid(tables);
  EXPECT_EQ(lexicon.version, 5u);
  EXPECT_EQ(lexicon.total_count, 3u);
  const auto start = bigram_successors(lexicon, kSentenceStartWordId).value();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->entry(0).word, 0u);

  // A second row with its own evidence, the usual next step of a test.
  tables.bigrams.insert(tables.bigrams.begin(), {1, {{2, 1000}}});
  // Evidence runs parallel to the bigram rows, so the new pair goes to the front just as the row
  // for word 1 did, ahead of the sentence start row.
  tables.evidence.insert(tables.evidence.begin(), {3.0, 2.0});
  tables.extras = {{"a b", 5}};
  EXPECT_EQ(open_error(testdata::build_imlx(tables)), "opened");
}

TEST_F(ImlxWriterTest, SortWordsKeepsCountsWithTheirWords) {
  ImlxTables tables;
  // Order is by unsigned bytes, so 0xE4 sorts after the ASCII letters. The count 3 of "ab" must
  // follow it from index 3 to index 1.
  tables.words = {"b", "\xE4\xB8\xAD", "a", "ab"};
  tables.counts = {2, 4, 1, 3};
  testdata::sort_words(tables);
  EXPECT_EQ(tables.words, (std::vector<std::string>{"a", "ab", "b", "\xE4\xB8\xAD"}));
  EXPECT_EQ(tables.counts, (std::vector<std::uint32_t>{1, 3, 2, 4}));
}

TEST_F(ImlxWriterTest, PokesStayInsideTheImageAndSealFollowsTheVersion) {
  ImlxTables tables;
  tables.version = 2;
  tables.words = {"a"};
  ImlxImage image = testdata::build_imlx(tables);
  const std::uint64_t size = image.bytes.size();
  // Three bytes are left at size - 3, one too few for a u32.
  EXPECT_THROW(image.put_u32(size - 3, 1), std::out_of_range);
  EXPECT_THROW(image.put_u64(size, 1), std::out_of_range);
  EXPECT_THROW(image.truncate(size + 1), std::out_of_range);
  // Version 2 has no extra string section, so asking for its position throws.
  EXPECT_THROW((void)image.at(ImlxSection::ExtraStringOffsets), std::out_of_range);
  image.put_u32(size - 4, 7);
  EXPECT_EQ(image.get_u32(size - 4), 7u);
  EXPECT_EQ(image.bytes.size(), size);

  // A poke breaks the checksum until the image is sealed again.
  EXPECT_NE(open_error(image), "opened");
  image.seal();
  EXPECT_EQ(open_error(image), "opened");
}

TEST_F(ImlxWriterTest, RefusesTablesItCannotWrite) {
  ImlxTables counts;
  counts.words = {"a", "b"};
  // One count for two words.
  counts.counts = {1};
  EXPECT_THROW(testdata::build_imlx(counts), std::invalid_argument);

  ImlxTables extras;
  extras.version = 2;
  extras.words = {"a"};
  extras.extras = {{"a b", 1}};
  EXPECT_THROW(testdata::build_imlx(extras), std::invalid_argument);

  ImlxTables language;
  language.words = {"a"};
  // Nine characters are too long for the language field.
  language.language = "123456789";
  EXPECT_THROW(testdata::build_imlx(language), std::invalid_argument);

  ImlxTables evidence = testdata::minimal_v5_tables({"a"});
  evidence.evidence.push_back({1.0, 1.0});
  EXPECT_THROW(testdata::build_imlx(evidence), std::invalid_argument);

  ImlxTables version;
  version.version = 6;
  EXPECT_THROW(testdata::build_imlx(version), std::invalid_argument);
}

}  // namespace
}  // namespace tavn
