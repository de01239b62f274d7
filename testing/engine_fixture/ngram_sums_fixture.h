// SPDX-License-Identifier: Apache-2.0
#pragma once
// Engines for tests and benchmarks that read n-gram rows: the row sums that loading would build.
#include <memory>

#include "ime_core/engine/engine.h"

namespace tavn::testdata {

// Builds the engine's n-gram sums from its lexicon; throws std::runtime_error with the builder's
// text when the lexicon cannot give them.
std::shared_ptr<Engine> with_ngram_sums(std::shared_ptr<Engine> engine);

}  // namespace tavn::testdata
