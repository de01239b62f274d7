// SPDX-License-Identifier: Apache-2.0
#include "log/wide_text.h"

#include "ime_core/base/utf8.h"

namespace tavn {

std::u16string to_wide(std::string_view text) {
  std::u16string units = utf16_units_next(text);
  units.push_back(u'\0');
  return units;
}

}  // namespace tavn
