// SPDX-License-Identifier: Apache-2.0
#pragma once
// A small unshared engine of a language for the learning tests; its tables are filled by the test.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ime_core/engine/engine.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace tavn::testdata {

inline std::shared_ptr<Engine> learning_engine(const std::string& language, std::vector<std::string> words = {"a"}) {
  std::ranges::sort(words);
  TempDir dir;
  const std::filesystem::path path = dir.file(language + ".imlx");
  ImlxTables tables;
  tables.language = language;
  tables.words = std::move(words);
  write_imlx(tables, path);
  auto lexicon = open_imlx(path, true);
  if (!lexicon) throw std::runtime_error("test lexicon did not open");
  return make_engine(std::move(*lexicon));
}

}  // namespace tavn::testdata
