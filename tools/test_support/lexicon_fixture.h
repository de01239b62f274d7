#pragma once
// A gtest fixture that writes lexicon images into its own folder and opens them.
#include <gtest/gtest.h>

#include <expected>
#include <memory>
#include <string>

#include "ime_core/engine/engine.h"
#include "ime_core/format/imlx.h"
#include "imlx_writer/imlx_writer.h"
#include "test_support/temp_dir.h"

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

// A new, unshared engine over a lexicon written from the tables; throws with the reader's text
// when the tables do not make a valid lexicon.
std::shared_ptr<Engine> engine_from_tables(const ImlxTables& tables);

}  // namespace tavn::testdata
