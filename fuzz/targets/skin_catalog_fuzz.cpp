// SPDX-License-Identifier: Apache-2.0
// The skins document and the backdrop catalog as their readers take them: any text reads as a
// record or fails with the message the program would stop with, never reading out of bounds.
#include "gfx/backdrop_catalog.h"
#include "gfx/candidate_skins.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::string_view text = fuzz::as_text(data, size);
  if (const auto skins = parse_skin_spec(text); skins) {
    CHECK(skins->skins.size() == 13);
  } else {
    CHECK(skins.error().starts_with(kSkinsFaultPrefix) || skins.error() == kSkinOrderMessage);
  }
  if (const auto catalog = parse_backdrop_catalog(text); !catalog) {
    CHECK(catalog.error().starts_with(kCatalogFaultPrefix));
  }
  return 0;
}
