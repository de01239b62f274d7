// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "image_writer/image_writer.h"
#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(exif_orientation) {
  using tavn::testdata::exif_block;
  const auto text_of = [](const tavn::testdata::FileBytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
  return {
      {"little-6", text_of(exif_block(6))},
      {"big-8", text_of(exif_block(8, true))},
      {"no-tag", text_of(exif_block(0))},
      {"segment-3", "Exif" + std::string(2, '\0') + text_of(exif_block(3))},
  };
}
