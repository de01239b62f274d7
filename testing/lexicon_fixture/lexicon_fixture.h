// SPDX-License-Identifier: Apache-2.0
#pragma once
// A gtest fixture that writes lexicon images into its own folder and opens them.
#include <gtest/gtest.h>

#include <expected>
#include <string>

#include "ime_core/format/imlx.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace tavn::testdata {

class LexiconTest : public ::testing::Test {
 protected:
  // Writes the image under a fresh name and opens it.
  std::expected<LexiconFile, LexiconError> open(const ImlxImage& image, bool verify = true);
  std::expected<LexiconFile, LexiconError> open(const ImlxTables& tables, bool verify = true);
  // Opens a file that must be valid; fails the test with the reader's text otherwise.
  LexiconFile open_valid(const ImlxTables& tables);
  // The error text of opening the image, or "opened" when it opened.
  std::string open_error(const ImlxImage& image, bool verify = true);

  TempDir dir_;
  int serial_ = 0;
};

}  // namespace tavn::testdata
