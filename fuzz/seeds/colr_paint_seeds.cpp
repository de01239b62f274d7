// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "font_fixture/font_fixture.h"
#include "seeds/seed_registry.h"
#include "temp_dir/temp_dir.h"

TAVN_FUZZ_SEEDS(colr_paint) {
  return {{"fixture_colr.ttf", tavn::testdata::read_file(tavn::testdata::generated_font("fixture_colr.ttf"))},
          {"fixture_emoji.ttf", tavn::testdata::read_file(tavn::testdata::generated_font("fixture_emoji.ttf"))}};
}
