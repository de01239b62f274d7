// SPDX-License-Identifier: Apache-2.0
#include "model/navigation_target.h"

#include <algorithm>

#include "model/page_names.h"

namespace tavn::settings_model {

// Sorts out start requests: one function checks a phrase-editor target, the other turns a page
// name into its index.
bool is_edit_phrase_target(std::string_view text) {
  if (!text.starts_with(kEditPhrasePrefix)) return false;
  const std::string_view phrase = text.substr(kEditPhrasePrefix.size());
  if (phrase.empty() || phrase.size() > kEditPhraseTextLimit) return false;
  // Bytes of non-ASCII characters fail whether char is signed (negative) or unsigned (above 0x7E).
  return std::ranges::all_of(phrase, [](char c) { return c >= 0x21 && c <= 0x7E; });
}

std::optional<std::uint32_t> request_page_index(std::string_view request) {
  if (request == "ai" || request == "clipboard") return page_index(request);
  return page_index(normalize_page_name(request));
}

}  // namespace tavn::settings_model
