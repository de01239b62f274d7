// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "gfx/backdrop_catalog.h"
#include "gfx/candidate_skins.h"
#include "seeds/seed_registry.h"

// Passes on the two embedded catalogue texts unchanged, so the seeds follow the catalogues built
// into the program.
TAVN_FUZZ_SEEDS(skin_catalog) {
  return {{"candidate-skins", std::string(tavn::embedded_candidate_skins_text())},
          {"backdrop-catalog", std::string(tavn::embedded_backdrop_catalog_text())}};
}
