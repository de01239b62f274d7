// SPDX-License-Identifier: Apache-2.0
#include "data_files/read_json_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

class ReadJsonFile : public testdata::TempDirTest {
 protected:
  std::filesystem::path written(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(ReadJsonFile, GivesTheValueOrSaysWhereTheTextWentWrong) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;  // empty: parses
  };
  const Case cases[] = {
      {"object", "{\"a\": [1, 2.5]}\n", ""},
      {"fault on the second line", "{\"a\": 1,\n  \"b\" 2}", "syntax error at line 2 column 7"},
      {"text ends early", "[1,", "unexpected end of text at line 1 column 4"},
      {"not UTF-8", "\"\xff\"", "invalid UTF-8 at line 1 column 2"},
      {"empty file", "", "unexpected end of text at line 1 column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto value = read_json_file(written("f.json", c.bytes));
    if (c.error.empty()) {
      ASSERT_TRUE(value.has_value()) << value.error();
      EXPECT_EQ(value->kind, JsonValue::Kind::Object);
    } else {
      ASSERT_FALSE(value.has_value());
      EXPECT_EQ(value.error(), c.error);
    }
  }
}

TEST_F(ReadJsonFile, AFileThatCannotBeReadGivesTheReadError) {
  auto missing = read_json_file(dir_ / "missing.json");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  auto folder = read_json_file(dir_);
  ASSERT_FALSE(folder.has_value());
  EXPECT_NE(folder.error().find("Is a directory"), std::string::npos) << folder.error();
}

}  // namespace
}  // namespace tavn
