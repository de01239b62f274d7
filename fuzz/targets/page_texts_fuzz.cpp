// SPDX-License-Identifier: Apache-2.0
// Any bytes as a candidate page's rows, syllables and composition texts: read straight from the
// text or through the parsed tree, they give the same records or the same error text.
#include <string>

#include "engine_mgr/engine_json.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::string_view text = fuzz::as_text(data, size);

  CHECK(parse_candidate_rows(text) == engine_json_tree::candidate_rows(text));

  auto syllables = parse_page_syllables(text);
  auto tree_syllables = engine_json_tree::page_syllables(text);
  CHECK(syllables.has_value() == tree_syllables.has_value());
  if (syllables) {
    CHECK(*syllables == *tree_syllables);
  } else {
    CHECK(json_error_text(syllables.error()) == json_error_text(tree_syllables.error()));
  }

  // The keys the composition claims, and other keys.
  for (const std::string_view keys : {std::string_view("nihao"), text}) {
    CHECK(parse_composition_spans(text, keys) == engine_json_tree::composition_spans(text, keys));
  }
  return 0;
}
