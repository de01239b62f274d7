// SPDX-License-Identifier: Apache-2.0
// quirks.json text as the quirks loader takes it: any text reads as a table or fails with the
// loader's words, a table merged over the built-in one keeps every built-in flag, and the same
// bytes as a process name look up a rule without reading out of bounds.
#include <string>

#include "quirks/quirks.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::string_view text = tavn::fuzz::as_text(data, size);
  static const QuirkTable builtin = load_quirks(kBuiltinQuirksJson).value();

  Result<QuirkTable> table = load_quirks(text);
  if (table) {
    for (const auto& [key, rule] : table->apps) {
      // Exact keys are kept lower-case, as lookups ask for them.
      if (key.find('*') == std::string::npos) CHECK(key.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos);
      (void)rule;
    }
    const QuirkTable merged = merge_quirk_tables(builtin, *table);
    for (const auto& [key, rule] : builtin.apps) {
      const Quirk& kept = merged.apps.at(key);
      CHECK(kept.passthrough >= rule.passthrough && kept.no_learning >= rule.no_learning &&
            kept.no_clipboard >= rule.no_clipboard && kept.caret_fallback >= rule.caret_fallback &&
            kept.no_composition >= rule.no_composition);
    }
    (void)quirk_for_process(merged, text);
  } else {
    CHECK(std::string_view(table.error()).starts_with(kQuirksParseFailed));
  }
  (void)quirk_for_process(builtin, text);
  return 0;
}
