// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "build_data/zh_vocabulary.h"
#include "ime_core/engine/asset_tables.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::builddata {
namespace {

class ZhS2tTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    inputs_.work = dir_ / "work";
    inputs_.versions = {{"libopencc1.1", "1.1.6+ds1-1"}, {"opencc", "1.1.6+ds1-1"}};
    std::filesystem::create_directories(inputs_.work / "opencc");
    // OpenCC's tables in the text form opencc_dict writes, in its own order.
    write("STCharacters.txt",
          "鉴\t鑑 鑒\n"
          "干\t幹 乾 干\n"
          "板\t板 闆\n"       // stays itself
          "着\t著 着\r\n"
          "后\t後 后\n"
          "\t空\n"            // no key
          "云\n");            // no candidates
    write("STPhrases.txt",
          "干涉\t干涉\n"      // stays itself, yet keeps 干 from becoming 幹
          "檀板\t檀板\n"
          "皇后\t皇后\n"
          "后\t后\n");        // the phrase table wins over the character table
  }

  void write(const std::string& name, std::string_view text) {
    std::ofstream(inputs_.work / "opencc" / name, std::ios::binary) << text;
  }

  std::string s2t_text() {
    std::ifstream in(dir_ / "zh" / "zh_s2t.tsv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  BuildInputs inputs_;
};

TEST_F(ZhS2tTest, FirstCandidatesSortedWithPhrasesThatGuardTheirCharacters) {
  write_zh_s2t(inputs_, dir_ / "zh");
  // Bytewise: 干 U+5E72, 干涉, 檀板 U+6A80, 皇后 U+7687, 着 U+7740, 鉴 U+9274; 后 became itself.
  EXPECT_EQ(s2t_text(), "干\t幹\n干涉\t干涉\n檀板\t檀板\n皇后\t皇后\n着\t著\n鉴\t鑑\n");
}

TEST_F(ZhS2tTest, TheEngineReadsTheTable) {
  write_zh_s2t(inputs_, dir_ / "zh");
  const auto tables = read_s2t_tables(s2t_text());
  ASSERT_TRUE(tables.has_value());
  EXPECT_EQ(tables->s2t_map.size(), 6u);
  EXPECT_EQ(tables->s2t_map.find("干"), "幹");
  EXPECT_EQ(tables->s2t_max_key_chars, 2u);
  EXPECT_EQ(tables->t2s_chars.at(U'鑑'), U'鉴');
}

TEST_F(ZhS2tTest, MissingTablesAndVersionsAreErrors) {
  std::filesystem::remove(inputs_.work / "opencc" / "STPhrases.txt");
  try {
    write_zh_s2t(inputs_, dir_ / "zh");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("STPhrases.txt"), std::string::npos) << e.what();
  }
  const auto sources = zh_s2t_sources(inputs_);
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].package, "libopencc1.1");
  EXPECT_EQ(sources[0].version, "1.1.6+ds1-1");
  EXPECT_EQ(sources[1].package, "opencc");
  inputs_.versions.erase("opencc");
  EXPECT_THROW(zh_s2t_sources(inputs_), std::runtime_error);
}

}  // namespace
}  // namespace tavn::builddata
