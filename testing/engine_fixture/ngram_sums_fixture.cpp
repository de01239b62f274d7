// SPDX-License-Identifier: Apache-2.0
#include "engine_fixture/ngram_sums_fixture.h"

#include <stdexcept>
#include <utility>

#include "ime_core/engine/core_indexes.h"

namespace tavn::testdata {

// Fills in the sums on the engine it is given and returns that same pointer, so other holders see
// them too.
std::shared_ptr<Engine> with_ngram_sums(std::shared_ptr<Engine> engine) {
  auto sums = build_ngram_sums(engine->lexicon);
  if (!sums) throw std::runtime_error(sums.error());
  engine->core.ngram_sums = std::move(*sums);
  return engine;
}

}  // namespace tavn::testdata
