// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_open_gram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "build_data/tests/open_gram_fixture.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::builddata {
namespace {

using ::testing::HasSubstr;

// Runs read_open_gram over a small binary dictionary and a text dump, both written into the test's
// temporary directory. One test checks the model that comes out of a good pair. The other goes
// through a table of broken dictionaries and dumps and expects a std::runtime_error whose text
// holds the given phrase. A word's place in the list that dictionary() passes is the id the dumps
// use, so reordering that list changes what the dumps mean.
class ZhOpenGramTest : public testdata::TempDirTest {
 protected:
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is handed to the reader.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dictionary() {
    return write("pydict_sc.bin", testing::open_gram_dictionary({U"", U"，", U"我们", U"𠀀", U"走"}));
  }
};

TEST_F(ZhOpenGramTest, ReadsTheWordsByIdAndTheNgramsSorted) {
  // Lines stand out of id order on purpose: 2 4 before 0 2, and 0 2 4 before 0 2 2. The
  // expectations below hold only if the reader sorts them.
  const auto dump = write("lm.txt",
                          "\\0-gram\\1\n  0.000005 0.0000001 (0,0)\n"
                          "\\1-gram\\3\n  2 0.5 0.25 (0,0)\n  4 0.25 0.5 (0,0)\n  0 0.125 1 (0,0)\n"
                          "\\2-gram\\2\n  2 4 0.75 0.5 (1,1)\n  0 2 0.5 1 (1,2)\n"
                          "\\3-gram\\2\n  0 2 4 0.875 (1,0)\n  0 2 2 0.0625 (1,0)\n");
  const OpenGramModel model = read_open_gram(dictionary(), dump);
  EXPECT_EQ(model.words, (std::vector<std::string>{"", "，", "我们", "𠀀", "走"}));
  // Ids the dump does not list have no probability and a neutral back-off.
  EXPECT_EQ(model.unigram, (std::vector<double>{0.125, 0.0, 0.5, 0.0, 0.25}));
  EXPECT_EQ(model.backoff, (std::vector<double>{1.0, 1.0, 0.25, 1.0, 0.5}));
  ASSERT_EQ(model.bigrams.size(), 2u);
  EXPECT_EQ(model.bigrams[0].context, 0u);
  EXPECT_EQ(model.bigrams[0].word, 2u);
  EXPECT_EQ(model.bigrams[1].backoff, 0.5);
  ASSERT_EQ(model.trigrams.size(), 2u);
  EXPECT_EQ(model.trigrams[0].word, 2u);
  EXPECT_EQ(model.trigrams[1].probability, 0.875);
}

TEST_F(ZhOpenGramTest, BrokenInputsAreNamed) {
  struct Case {
    std::string dictionary;  // "" for the good one
    std::string dump;
    std::string error;
  };
  std::string outside = testing::open_gram_dictionary({U"我"});
  outside[8] = '\x7f';  // the table's offset past the end
  std::string short_table = testing::open_gram_dictionary({U"我"});
  short_table[0] = 2;  // two words said, one there
  // Bytes 00 D8, low byte first, make 0xD800, a surrogate and so no character by itself.
  std::string surrogate = testing::open_gram_dictionary({U"我"});
  surrogate[32] = '\x00';
  surrogate[33] = '\xd8';
  const Case cases[] = {
      {"short", "", "shorter than its header"},
      {outside, "", "outside the file"},
      {short_table, "", "ends inside a word"},
      {surrogate, "", "no character"},
      {"", "\\1-gram\\1\n  9 0.5 1 (0,0)\n", "line 2: a word id the dictionary lacks"},
      {"", "\\2-gram\\1\n  1 2 0.5 (0,0)\n", "line 2: wrong number of fields"},
      {"", "\\1-gram\\1\n  1 1.5 1 (0,0)\n", "not a probability"},
      {"", "\\1-gram\\1\n  1 0.5 -1 (0,0)\n", "not a back-off weight"},
      {"", "\\4-gram\\1\n", "unknown section"},
  };
  // A failed case doesn't stop the loop, so one run reports each case that breaks.
  for (const Case& c : cases) {
    const auto dict = c.dictionary.empty() ? dictionary() : write("bad.bin", c.dictionary);
    const auto dump = write("lm.txt", c.dump);
    try {
      read_open_gram(dict, dump);
      ADD_FAILURE() << "no error for " << c.error;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.error));
    }
  }
}

}  // namespace
}  // namespace tavn::builddata
