#pragma once
// Temporary folder and open helpers shared by the lexicon tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ime_core/format/imlx.h"
#include "imlx_writer/imlx_writer.h"

namespace tavn::lexicon_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavn_lexicon_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

class LexiconTest : public ::testing::Test {
 protected:
  // Writes the image under a fresh name and opens it.
  std::expected<LexiconFile, LexiconError> open(const testdata::ImlxImage& image, bool verify = true) {
    const auto path = dir_.file("lexicon" + std::to_string(serial_++) + ".imlx");
    image.write_to(path);
    return open_imlx(path, verify);
  }
  std::expected<LexiconFile, LexiconError> open(const testdata::ImlxTables& tables, bool verify = true) {
    return open(testdata::build_imlx(tables), verify);
  }
  // Opens a file that must be valid; fails the test with the reader's text otherwise.
  LexiconFile open_valid(const testdata::ImlxTables& tables) {
    auto lexicon = open(tables);
    if (!lexicon) {
      ADD_FAILURE() << describe_lexicon_error(lexicon.error());
      throw std::runtime_error("lexicon did not open");
    }
    return std::move(*lexicon);
  }

  // The error text of opening the image, or "opened" when it opened.
  std::string open_error(const testdata::ImlxImage& image, bool verify = true) {
    auto lexicon = open(image, verify);
    return lexicon ? std::string("opened") : describe_lexicon_error(lexicon.error());
  }

  TempDir dir_;
  int serial_ = 0;
};

}  // namespace tavn::lexicon_test
