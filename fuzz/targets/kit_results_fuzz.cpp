// SPDX-License-Identifier: Apache-2.0
// Any bytes as the texts the OCR kit hands to its result callback (split at 0x1E, each cut at its
// first NUL as the callback reads it): the one text made of them is well-formed UTF-8, trimmed,
// no longer than the texts with a separator each, and the same when made again.
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "offline/kit_results.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  std::vector<std::string> results;
  std::size_t delivered = 0;
  for (const std::string_view part : fuzz::split_input(fuzz::as_text(data, size), "\x1e", 64)) {
    const std::string text(part);
    kit_result_callback(&results, text.c_str());
    delivered += results.back().size() + 1;
  }
  const std::string joined = kit_results_text(results);
  CHECK(is_valid_utf8(joined));
  CHECK(trim_unicode_white_space(joined) == joined);
  CHECK(joined.size() <= delivered);
  CHECK(kit_results_text(results) == joined);
  return 0;
}
