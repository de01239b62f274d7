// SPDX-License-Identifier: Apache-2.0
// The picker's pattern matcher: the filters of the file dialogs, either case, "?" as one
// character, lists with blanks and empty entries, and stars that would make a backtracking
// matcher take exponential time.
#include "platform/file_pattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tavn::settings_platform {
namespace {

TEST(FilePatternTest, Table) {
  struct Case {
    std::string name;
    std::string patterns;
    bool matches;
  };
  const Case cases[] = {
      {"TavnType-phrases.tsv", "*.tsv", true},
      {"TavnType-phrases.TSV", "*.tsv", true},
      {"phrases.tsv.bak", "*.tsv", false},
      {"phrases.tsv", "*.txt;*.tsv", true},
      {"photo.JPEG", "*.png;*.jpg;*.jpeg;*.bmp", true},
      {"photo.gif", "*.png;*.jpg;*.jpeg;*.bmp", false},
      {"a.png", " *.png ; *.jpg", true},
      {"README", "*.*", true},
      {"README", "*", true},
      {"", "*", true},
      {"README", "*.txt", false},
      {"a.txt", "?.txt", true},
      {"ab.txt", "?.txt", false},
      {"\xe4\xb8\xad.txt", "?.txt", true},  // one character of three bytes
      {"x", "", true},
      {"x", ";;", true},
      {"x", "y;;", false},
      {"aXb", "a?b", true},
      {"ab", "a*b*", true},
      {"abc", "a*c", true},
      {"abcd", "a*c", false},
      {"mississippi", "m*iss*pi", true},
      {"\xc3\x84.exe", "\xc3\xa4.exe", false},  // case folds for ASCII only
      {"setup.EXE", "*.exe", true},
  };
  for (const Case& c : cases) EXPECT_EQ(matches_file_patterns(c.name, c.patterns), c.matches) << c.name << " " << c.patterns;
}

TEST(FilePatternTest, ManyStarsStayFast) {
  const std::string name(5000, 'a');
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "*a";
  pattern += "*b";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(matches_file_pattern(name, pattern));
  EXPECT_TRUE(matches_file_pattern(name + "b", pattern));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
}  // namespace tavn::settings_platform
