// SPDX-License-Identifier: Apache-2.0
#include "model/filled_text.h"

namespace tavn::settings_model {

// Fills "{}" marks from left to right, searching only the part of the text not yet copied;
// ui_text_format does the same for a catalog text.
std::string fill_in_order(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  std::string_view rest = text;
  for (const std::string_view value : values) {
    const std::size_t at = rest.find("{}");
    if (at == std::string_view::npos) {
      out.append(rest);
      // Emptied so the tail is not copied twice: "a {} b" with x, y, z gives "a x b y z".
      rest = {};
      out.push_back(' ');
      out.append(value);
      continue;
    }
    out.append(rest.substr(0, at));
    out.append(value);
    rest.remove_prefix(at + 2);
  }
  out.append(rest);
  return out;
}

std::string ui_text_format(const UiTables& tables, std::string_view key, std::initializer_list<std::string_view> values) {
  return fill_in_order(localized_text(tables, key), values);
}

}  // namespace tavn::settings_model
