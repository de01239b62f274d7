// SPDX-License-Identifier: Apache-2.0
#include "engine_fixture/engine_from_tables.h"

#include <stdexcept>
#include <utility>

#include "ime_core/format/imlx.h"
#include "temp_dir/temp_dir.h"

namespace tavn::testdata {

std::shared_ptr<Engine> engine_from_tables(const ImlxTables& tables) {
  TempDir dir;
  const auto path = dir.file("lexicon.imlx");
  build_imlx(tables).write_to(path);
  // The map keeps the lexicon's pages after the folder is removed.
  auto lexicon = open_imlx(path, true);
  if (!lexicon) throw std::runtime_error(describe_lexicon_error(lexicon.error()));
  return make_engine(std::move(*lexicon));
}

}  // namespace tavn::testdata
