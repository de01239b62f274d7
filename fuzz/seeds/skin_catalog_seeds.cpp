#include <string>

#include "gfx/backdrop_catalog.h"
#include "gfx/skin_spec.h"
#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(skin_catalog) {
  return {{"candidate-skins", std::string(tavn::embedded_skin_spec_text())},
          {"backdrop-catalog", std::string(tavn::embedded_backdrop_catalog_text())}};
}
