// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "font_fixture/font_fixture.h"
#include "seeds/seed_registry.h"
#include "temp_dir/temp_dir.h"

TAVN_FUZZ_SEEDS(font_face) {
  std::vector<std::pair<std::string, std::string>> seeds;
  for (const char* name : {"fixture_latin.ttf", "fixture_cjk.ttf", "fixture_tibetan.ttf", "fixture_tibetan_patch.ttf",
                           "fixture_mongol.ttf", "fixture_arabic.ttf", "fixture_emoji.ttf", "fixture_upem_zero.ttf",
                           "fixture_two_cmaps.ttf"}) {
    seeds.emplace_back(name, tavn::testdata::read_file(tavn::testdata::generated_font(name)));
  }
  return seeds;
}
