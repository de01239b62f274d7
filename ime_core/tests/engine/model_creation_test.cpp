// SPDX-License-Identifier: Apache-2.0
// A new user model with the block lists of its language's block file.
#include "ime_core/engine/model_creation.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using ModelCreation = testdata::TempDirTest;

// Binary mode writes the "\r\n" and the malformed bytes of the tests unchanged, and the stream
// closes on return, so the rows are on disk before a model is created from them.
void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TEST_F(ModelCreation, BlockFileRows) {
  const auto path = dir_ / "mn_cyrl_block.tsv";
  write_file(path,
             "  # a note\n"
             "word one\tblock_word \r\n"
             "x y  z\tblock_assoc\textra\n"
             "\u3000solo\u3000\tblock_assoc\n"  // only the line ends are trimmed
             "caps\tBLOCK_WORD\n"
             "no tab here\n"
             "other\tsomething\n"
             "\n"
             "#hidden\tblock_word\n"
             "last\tblock_word");  // no final line feed
  auto model = create_user_model("mn_cyrl", path, true, true);
  EXPECT_EQ(model->language, "mn_cyrl");
  EXPECT_TRUE(model->read_only);
  EXPECT_TRUE(model->case_fold);
  // The kind must match exactly: "BLOCK_WORD", "something" and the row with no tab add nothing.
  // The "\r\n" after the first row's kind is trimmed.
  EXPECT_EQ(model->blocked_words, (TextSet{"word one", "last"}));
  // A block_word row lands in this list too, while block_assoc rows land only here. "solo" loses
  // the wide space at the line start but keeps the one before the tab.
  EXPECT_EQ(model->blocked_associations, (TextSet{"word one", "last", "x y  z", "solo\u3000"}));
  // Neighbouring tokens form the pairs, so "x y  z" gives x-y and y-z, and the double space makes
  // no empty token. One-token rows such as "last" give none.
  const TextMap<TextSet> pairs{{"word", {"one"}}, {"x", {"y"}}, {"y", {"z"}}};
  EXPECT_EQ(model->blocked_association_pairs, pairs);
  EXPECT_TRUE(model->unigrams.empty());
  EXPECT_FALSE(model->attachment.has_value());
}

TEST_F(ModelCreation, PairsOfAPhraseGatherUnderTheirLeftToken) {
  const auto path = dir_ / "block.tsv";
  write_file(path, "a b\tblock_word\na c\tblock_assoc\nb\tblock_word\n");
  auto model = create_user_model("kk", path, false, false);
  const TextMap<TextSet> pairs{{"a", {"b", "c"}}};
  EXPECT_EQ(model->blocked_association_pairs, pairs);
  EXPECT_EQ(model->blocked_words, (TextSet{"a b", "b"}));
}

TEST_F(ModelCreation, UnusableBlockFileGivesEmptyLists) {
  const auto bad = dir_ / "bad.tsv";
  // The first row is well formed, yet the invalid UTF-8 in the second empties the lists for the
  // whole file.
  write_file(bad, "w\tblock_word\n\xFF\xFE\tblock_word\n");
  const std::optional<std::filesystem::path> paths[] = {bad, dir_ / "absent.tsv", dir_, std::nullopt};
  for (const auto& path : paths) {
    auto model = create_user_model("ug", path, false, false);
    EXPECT_TRUE(model->blocked_words.empty());
    EXPECT_TRUE(model->blocked_associations.empty());
    EXPECT_TRUE(model->blocked_association_pairs.empty());
    EXPECT_EQ(model->language, "ug");
    EXPECT_FALSE(model->read_only);
    EXPECT_FALSE(model->case_fold);
  }
}

}  // namespace
}  // namespace tavn
