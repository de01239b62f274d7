// SPDX-License-Identifier: Apache-2.0
#include "update/update_messages.h"

#include "product/version.h"

namespace tavn::settings_update {
namespace {

// The text's own placeholders in order; a "{}" inside a filled value (a release name comes from
// the server) is text, not a placeholder.
std::string fill_in_order(std::string text, std::initializer_list<std::string_view> values) {
  std::size_t from = 0;
  for (const std::string_view value : values) {
    const std::size_t at = text.find("{}", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    from = at + value.size();
  }
  return text;
}

}  // namespace

std::string up_to_date_message(const UiTables& texts) {
  const std::string text = localized_text(texts, "msg.update.uptodate");
  if (text.find("{}") == std::string::npos) return text + " " + std::string(kProductVersion);
  return fill_in_order(text, {kProductVersion});
}

std::string available_message(const UiTables& texts, std::string_view release_version) {
  return fill_in_order(localized_text(texts, "msg.update.available"), {release_version, kProductVersion});
}

}  // namespace tavn::settings_update
