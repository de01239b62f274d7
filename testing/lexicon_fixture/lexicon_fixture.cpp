// SPDX-License-Identifier: Apache-2.0
#include "lexicon_fixture/lexicon_fixture.h"

#include <stdexcept>
#include <utility>

namespace tavn::testdata {

// Writes lexicon images into the fixture's folder and opens them; tables are built into an image
// first and then take the same path. The serial gives each call a new file name, so files opened
// earlier in a test are not overwritten.
std::expected<LexiconFile, LexiconError> LexiconTest::open(const ImlxImage& image, bool verify) {
  const auto path = dir_.file("lexicon" + std::to_string(serial_++) + ".imlx");
  image.write_to(path);
  return open_imlx(path, verify);
}

std::expected<LexiconFile, LexiconError> LexiconTest::open(const ImlxTables& tables, bool verify) {
  return open(build_imlx(tables), verify);
}

LexiconFile LexiconTest::open_valid(const ImlxTables& tables) {
  auto lexicon = open(tables);
  if (!lexicon) {
    ADD_FAILURE() << describe_lexicon_error(lexicon.error());
    // ADD_FAILURE only records the failure; the throw stops the caller, as there is no lexicon to
    // return.
    throw std::runtime_error("lexicon did not open");
  }
  return std::move(*lexicon);
}

std::string LexiconTest::open_error(const ImlxImage& image, bool verify) {
  auto lexicon = open(image, verify);
  return lexicon ? std::string("opened") : describe_lexicon_error(lexicon.error());
}
}  // namespace tavn::testdata
